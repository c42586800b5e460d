// The API's view of the meeting, the vote, the roll call and the audience display, read from
// their windows, and the vote commands, done through the vote dashboard's own operations.
//
// Of a vote no seat's choice is sent, open or closed. A closed vote's running totals are not
// sent either, only how many have voted: totals that change as each seat is read would tell,
// next to the seats' "has voted", how each one voted. Its totals come with its result.

#include <QJsonArray>

#include "api/console_backend.h"
#include "api/display_state.h"
#include "api/recorded_votes.h"
#include "api/speaking_time_state.h"
#include "display/audience_display.h"
#include "mainwindow/main_window.h"
#include "meeting/meeting_dashboard.h"
#include "platform/qt_strings.h"
#include "rollcall/roll_call_dashboard.h"
#include "vote/vote_dashboard.h"

namespace api {
namespace {

// Maps the dashboard's phase to the API's name; the trailing return covers a value outside the
// listed cases.
const char* PhaseName(vote::DashPhase phase) {
  switch (phase) {
    case vote::DashPhase::Preparing:
      return "preparing";
    case vote::DashPhase::Waiting:
      return "waiting";
    case vote::DashPhase::Running:
      return "running";
    case vote::DashPhase::FinalReading:
      return "final_reading";
    case vote::DashPhase::Ending:
      return "ending";
    case vote::DashPhase::Done:
      return "done";
    case vote::DashPhase::ArmingFailed:
      return "arming_failed";
  }
  return "waiting";
}

// The trailing return covers an outcome value outside the listed cases.
const char* OutcomeName(vote::Outcome outcome) {
  switch (outcome) {
    case vote::Outcome::Carried:
      return "carried";
    case vote::Outcome::Rejected:
      return "rejected";
    case vote::Outcome::NoQuorum:
      return "no_quorum";
  }
  return "rejected";
}

// The trailing return covers a mode outside the listed cases.
const char* RollCallModeName(rollcall::Mode mode) {
  switch (mode) {
    case rollcall::Mode::Idle:
      return "idle";
    case rollcall::Mode::ConnectUnitId:
      return "connect_unit_ids";
    case rollcall::Mode::VerifyUnitId:
      return "verify_unit_ids";
    case rollcall::Mode::FreeArrival:
      return "free_arrival";
  }
  return "idle";
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

// An invalid time is sent as JSON null, not as text.
QJsonValue TimeOrNull(const QTime& time) {
  return time.isValid() ? QJsonValue(time.toString(QStringLiteral("HH:mm:ss"))) : QJsonValue();
}

// A counted vote's totals as the journal keeps them (absent as the display shows it).
QJsonObject Totals(const db::JournalVote& v) {
  // Used only once a vote is counted (Ending or Done), when the recorded totals may be sent
  // whatever the vote's type.
  return {{QStringLiteral("votes_made"), v.votesMade},   {QStringLiteral("yes"), v.yes},
          {QStringLiteral("no"), v.no},                  {QStringLiteral("abstain"), v.abstain},
          {QStringLiteral("not_voted"), v.notVoted},     {QStringLiteral("absent"), v.absent},
          {QStringLiteral("yes_weight"), v.yesWeight},   {QStringLiteral("no_weight"), v.noWeight},
          {QStringLiteral("abstain_weight"), v.abstainWeight}, {QStringLiteral("total_weight"), v.totalWeight}};
}

// While a closed vote runs, only votes_made is sent; the per-choice counts and weights are left
// out until its result. Weights are sent as doubles.
QJsonObject RunningTotals(const controller::VoteTally& t, bool closed) {
  QJsonObject totals{{QStringLiteral("votes_made"), static_cast<qint64>(t.votesMade)}};
  if (closed) return totals;
  totals.insert(QStringLiteral("yes"), static_cast<qint64>(t.yesCount));
  totals.insert(QStringLiteral("no"), t.noCount);
  totals.insert(QStringLiteral("abstain"), t.abstainCount);
  totals.insert(QStringLiteral("not_voted"), t.notVoted);
  totals.insert(QStringLiteral("yes_weight"), static_cast<double>(t.yesWeight));
  totals.insert(QStringLiteral("no_weight"), static_cast<double>(t.noWeight));
  totals.insert(QStringLiteral("abstain_weight"), static_cast<double>(t.abstainWeight));
  return totals;
}

}  // namespace

void ConsoleBackend::AttachWindows(const ConsoleWindows& windows) {
  // The windows are stored before connecting because the handlers read them back through Vote,
  // Meeting and the other readers.
  windows_ = windows;
  // Vote events come from the dashboard's own state change and from the window's vote notices; of
  // the notices, only count and time changes resend the vote.
  const auto sendVote = [this] { emit changed(QStringLiteral("vote"), Vote()); };
  if (windows_.vote) {
    connect(windows_.vote, &VoteDashboard::voteStateChanged, this, sendVote);
    connect(&form_, &MainWindow::voteNotice, this, [sendVote](controller::Notice notice, int, int) {
      using controller::Notice;
      if (notice == Notice::VoteCountsChanged || notice == Notice::VoteTimeChanged) sendVote();
    });
  }
  if (windows_.meeting) {
    const auto sendMeeting = [this] { emit changed(QStringLiteral("meeting"), Meeting()); };
    connect(windows_.meeting, &MeetingDashboard::meetingStateChanged, this, sendMeeting);
    connect(windows_.meeting, &MeetingDashboard::matterForDisplay, this, sendMeeting);
  }
  if (windows_.display)
    connect(windows_.display, &AudienceDisplay::contentChanged, this,
            [this] { emit changed(QStringLiteral("display"), Display()); });
  if (windows_.speakingTime) {
    // A speech begins or ends with a channel's occupant; the meeting and its items split them.
    const auto sendSpeakingTime = [this] { emit changed(QStringLiteral("speaking_time"), SpeakingTime()); };
    // The speaking time is resent whenever a channel's occupant changes.
    connect(&form_, &MainWindow::channelOccupantChanged, this, sendSpeakingTime);
    if (windows_.meeting) {
      // Queued: told after the count has taken the meeting's start, end or item, whichever
      // of the dashboard's listeners was connected first.
      for (const auto signal : {&MeetingDashboard::meetingStarted, &MeetingDashboard::meetingEnded})
        connect(windows_.meeting, signal, this, sendSpeakingTime, Qt::QueuedConnection);
      connect(windows_.meeting, &MeetingDashboard::matterForDisplay, this, sendSpeakingTime, Qt::QueuedConnection);
    }
  }
  // The roll call as it is now becomes the baseline, so the next tick sends nothing unless it has
  // changed since attaching.
  rollCallShown_ = RollCall();
}

QByteArray ConsoleBackend::SeatViewPicture() {
  // With no display attached, the picture is empty.
  if (!windows_.display) return {};
  return SeatViewPng(*windows_.display);
}

QJsonObject ConsoleBackend::SpeakingTime() const {
  // With no speaking-time counter attached, this part is an empty object.
  if (!windows_.speakingTime) return {};
  return SpeakingTimeState(*windows_.speakingTime, seats_);
}

QJsonObject ConsoleBackend::Display() const {
  // With no display attached, this part is an empty object.
  if (!windows_.display) return {};
  return DisplayState(*windows_.display);
}

void ConsoleBackend::PeriodicTick() {
  const QJsonObject now = RollCall();
  // Whole objects are compared, so a change in any field, the result included, sends one event,
  // and an unchanged roll call sends none.
  if (now == rollCallShown_) return;
  rollCallShown_ = now;
  emit changed(QStringLiteral("roll_call"), now);
}

QJsonObject ConsoleBackend::Meeting() const {
  const MeetingDashboard* m = windows_.meeting;
  if (!m) return {{QStringLiteral("state"), QStringLiteral("none")}};
  // States 1 and 3 have their own names; 0, 2 and anything outside 0 to 3 are all reported as
  // "none".
  static const char* const kStates[] = {"none", "running", "none", "ended"};
  const int state = m->MeetingState();
  QJsonObject meeting{{QStringLiteral("state"), QLatin1String(state >= 0 && state <= 3 ? kStates[state] : "none")},
                      {QStringLiteral("started"), TimeOrNull(m->StartTime())},
                      {QStringLiteral("agenda_item"), m->MatterOrderText()},
                      {QStringLiteral("subject"), m->MatterText()}};
  // The end time and duration are added only in state 3, reported as "ended".
  if (state == 3) {
    meeting.insert(QStringLiteral("ended"), TimeOrNull(m->StopTime()));
    meeting.insert(QStringLiteral("duration_minutes"), m->DurationMinutes());
  }
  return meeting;
}

QJsonObject ConsoleBackend::Vote() const {
  const VoteDashboard* d = windows_.vote;
  // A hidden dashboard is reported the same as an absent one: only window_open false.
  if (!d || !d->isVisible()) return {{QStringLiteral("window_open"), false}};
  const vote::DashPhase phase = d->Phase();
  QJsonObject vote{{QStringLiteral("window_open"), true}, {QStringLiteral("phase"), QLatin1String(PhaseName(phase))}};
  // under means counting is in progress and counted means it has finished. The other phases report
  // only the type set in the controller and the meeting's current subject.
  const bool under = phase == vote::DashPhase::Running || phase == vote::DashPhase::FinalReading;
  const bool counted = phase == vote::DashPhase::Ending || phase == vote::DashPhase::Done;
  if (!under && !counted) {
    // A type of 1 is reported as closed, as with the record's type below.
    vote.insert(QStringLiteral("vote_type"), controller_.GetVoteType() == 1 ? "closed" : "open");
    if (windows_.meeting) vote.insert(QStringLiteral("subject"), windows_.meeting->MatterText());
    return vote;
  }
  // Once a vote is under way or counted, its details come from the dashboard's current record, not
  // from the controller's settings.
  const db::JournalVote& v = d->CurrentVote();
  const bool closed = v.type == 1;
  vote.insert(QStringLiteral("serial"), v.serial);
  vote.insert(QStringLiteral("vote_type"), closed ? "closed" : "open");
  vote.insert(QStringLiteral("subject"), Text(v.matter));
  vote.insert(QStringLiteral("yes_text"), Text(v.yesText));
  vote.insert(QStringLiteral("no_text"), Text(v.noText));
  vote.insert(QStringLiteral("started"), Text(v.started));
  if (under) {
    // The time left and running totals come from the controller's live tally.
    const controller::VoteTally tally = controller_.Vote().GetVoteTally();
    vote.insert(QStringLiteral("time_left"), tally.timeLeft);
    vote.insert(QStringLiteral("totals"), RunningTotals(tally, closed));
    return vote;
  }
  vote.insert(QStringLiteral("ended"), Text(v.ended));
  vote.insert(QStringLiteral("totals"), Totals(v));
  // The rule, outcome and reasoning are added only when the record names a rule. The outcome's
  // name comes from the dashboard's rule outcome and its text from the record.
  if (!v.rule.empty()) {
    vote.insert(QStringLiteral("rule"), Text(v.rule));
    vote.insert(QStringLiteral("outcome"), QLatin1String(OutcomeName(d->RuleOutcome().outcome)));
    vote.insert(QStringLiteral("outcome_text"), Text(v.outcome));
    vote.insert(QStringLiteral("reasoning"), Text(v.reasoning));
  }
  // entry_hash is added only when the dashboard has one.
  if (!d->RecordEntryHash().empty()) vote.insert(QStringLiteral("entry_hash"), Text(d->RecordEntryHash()));
  return vote;
}

QJsonObject ConsoleBackend::RollCall() const {
  const RollCallDashboard* r = windows_.rollCall;
  if (!r || !r->isVisible()) return {{QStringLiteral("window_open"), false}};
  // The last result's present and absent counts are sent alongside the live present count.
  const rollcall::RollCallResult& result = r->Result();
  return {{QStringLiteral("window_open"), true},
          {QStringLiteral("mode"), QLatin1String(RollCallModeName(r->Mode()))},
          {QStringLiteral("present"), r->PresentCount()},
          {QStringLiteral("result"), QJsonObject{{QStringLiteral("present"), result.present},
                                                 {QStringLiteral("absent"), result.absent},
                                                 {QStringLiteral("quorum"), Text(result.quorum)}}}};
}

std::optional<QJsonArray> ConsoleBackend::RecordedVotes() {
  // Without a way to find the record file, the answer is an empty list rather than no value.
  if (!windows_.recordFile) return QJsonArray{};
  return ReadRecordedVotes(windows_.recordFile());
}

ApiBackend::Outcome ConsoleBackend::FromRefusal(const RemoteRefusal& refused, const QString& told) {
  // An empty refusal code means the dashboard accepted, so the outcome is done with the given
  // text; otherwise the dashboard's own code and message are passed on.
  if (refused.code.isEmpty()) return {{}, told};
  return {refused.code, refused.message};
}

ApiBackend::Outcome ConsoleBackend::StartVote(const QJsonObject& command) {
  RemoteVoteSetup setup;
  // An absent field gives nullopt, so the setup keeps that field's default; a present value that
  // is not a string reads as an empty text.
  const auto text = [&command](const char* field) -> std::optional<QString> {
    const QJsonValue value = command.value(QLatin1String(field));
    if (value.isUndefined()) return std::nullopt;
    return value.toString();
  };
  // Any vote_type other than "closed", when given, selects the open type (0).
  if (const auto type = text("vote_type")) setup.type = *type == QLatin1String("closed") ? 1 : 0;
  // The duration is set only when present; a non-numeric value reads as 0.
  if (command.contains(QStringLiteral("duration"))) setup.seconds = command.value(QStringLiteral("duration")).toInt();
  setup.matter = text("subject");
  setup.rule = text("rule");
  setup.yesText = text("yes_text");
  setup.noText = text("no_text");
  // windows_.vote is not checked here; ExecuteVote has already checked it before calling.
  return FromRefusal(windows_.vote->StartFromRemote(setup), QStr(18636));
}

ApiBackend::Outcome ConsoleBackend::ExecuteVote(const QString& type, const QJsonObject& command) {
  // With no vote dashboard attached, all the vote commands are refused.
  if (!windows_.vote) return Refused("vote_window_closed", QStr(18628));
  if (type == QLatin1String("start_vote")) return StartVote(command);
  if (type == QLatin1String("end_vote")) return FromRefusal(windows_.vote->EndFromRemote(), QStr(18637));
  // Every type that reaches this line, cancel_vote or any other, cancels the vote.
  return FromRefusal(windows_.vote->CancelFromRemote(), QStr(18638));
}

}  // namespace api
