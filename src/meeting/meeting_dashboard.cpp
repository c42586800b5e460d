/*
 * Drives a meeting through state 0 (Reset), 1 (EnterRunning) and 3 (EnterEnded), keeping the
 * buttons, the start and stop edits and the signals for other windows in step. Starting and
 * stopping write the delegate log through meeting::LogMeetingStart and LogMeetingEnd, and the
 * state moves on only after that write succeeds. ResumeLoggedMeeting rebuilds the state from a log
 * that already holds a meeting: it offers to carry on an open one, or ends it at its last entry.
 * The current agenda item is written to the settings store, keyed by database folder and start
 * time, so a resumed meeting can return to it.
 */
#include "meeting/meeting_dashboard.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include "database/participant_data.h"
#include "database/seat_flags.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/time_prompt_dialog.h"
#include "meeting/agenda_editor.h"
#include "meeting/fee_rules.h"
#include "meeting/meeting_log.h"
#include "reports/qt_render.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

QString Time24(QTime time, const char* format) {
  return time.toString(QString::fromLatin1(format));
}

void ShowFailure(const std::exception& e) { dialogs::ShowError(QString::fromStdString(e.what())); }

// What failed, after the text that says what did not happen.
void ShowFailure(int text, const std::exception& e) {
  // The message is the given text, a line break, then the exception's text.
  dialogs::ShowError(QStr(text) + QStringLiteral("\n") + QString::fromStdString(e.what()));
}

// The text with each "%s" replaced by the next value.
QString WithValues(QString text, std::initializer_list<QString> values) {
  for (const QString& value : values) {
    // Values fill the "%s" marks in order: extra values are ignored, extra marks stay as they are.
    const auto at = text.indexOf(QStringLiteral("%s"));
    if (at < 0) break;
    text.replace(at, 2, value);
  }
  return text;
}

// A text in any other shape gives an invalid QTime.
QTime TimeOf(const std::string& text) { return QTime::fromString(QString::fromStdString(text), QStringLiteral("HH:mm:ss")); }

}  // namespace

MeetingDashboard::MeetingDashboard(const meeting::MeetingServices& services,
                                         AgendaEditor& agenda, QWidget* owner)
    : QDialog(owner), services_(services), agenda_(agenda) {
  BuildControls();
  windowplace::Restore(services_.store, settings::kConferenceDashFormPlace, *this);
  // Reset(false) keeps the log, so ResumeLoggedMeeting can still find a meeting in it; closing
  // uses Reset(true).
  Reset(false);
}

MeetingDashboard::~MeetingDashboard() {
  // The program ends while the delegate table still shows the participants: give it back.
  if (delegatesHeld_) services_.dm.DelegateTable.EnableControls();
}

QTime MeetingDashboard::WholeSecond(QTime time) {
  const QTime whole(time.hour(), time.minute(), time.second());
  return time.msec() >= 500 ? whole.addSecs(1) : whole;
}

std::string MeetingDashboard::CurrentTimeText() {
  return Time24(WholeSecond(QTime::currentTime()), "HH:mm:ss").toStdString();
}

QString MeetingDashboard::MatterText() const { return matterEdit_->text(); }
QString MeetingDashboard::MatterOrderText() const { return matterOrderEdit_->text(); }

void MeetingDashboard::SetMeetingState(int state) {
  meetingState_ = state;
  emit meetingStateChanged(state);
}

void MeetingDashboard::Reset(bool emptyLog) {
  SetMeetingState(0);
  if (emptyLog && services_.dm.DelegateLogTable.Active()) services_.dm.EmptyDelegateLog();
  editAgendaButton_->setEnabled(true);
  startConferenceButton_->setEnabled(true);
  nextMatterButton_->setEnabled(false);
  stopConferenceButton_->setEnabled(false);
  printRzMenuButton_->setEnabled(false);
  exportRzMenuButton_->setEnabled(false);
  matterEdit_->setEnabled(false);
  startTimeEdit_->clear();
  stopTimeEdit_->clear();
  attendanceSaved_ = feeSaved_ = false;
  participants_.clear();
  // Text 1020 is empty by design: the panel is cleared.
  emit statusTextChanged(strings::Has(1020) ? QStr(1020) : QString());
  emit meetingReset();
}

void MeetingDashboard::ResumeLoggedMeeting() {
  db::ParticipantData& dm = services_.dm;
  // Only an idle dashboard with an active log can take over a logged meeting.
  if (meetingState_ != 0 || !dm.DelegateLogTable.Active()) return;
  const std::optional<meeting::LoggedMeeting> logged = meeting::FindLoggedMeeting(dm);
  if (!logged) return;
  const QTime start = TimeOf(logged->startText), last = TimeOf(logged->lastText);
  startTime_ = start;
  startTimeEdit_->setText(Time24(startTime_, "HH:mm"));
  // For a meeting that has not ended, the user may choose to carry on with it.
  if (!logged->Ended()) {
    const QString question = WithValues(QStr(1041), {Time24(start, "HH:mm:ss"), Time24(last, "HH:mm:ss")});
    if (dialogs::AskQuestion(question, 0) == modal::kYes) {
      // ShowCurrentMatter writes nothing here because the state is still 0; RememberMatter after
      // EnterRunning, in state 1, does.
      ReturnToRememberedMatter(logged->startText);
      ShowCurrentMatter();
      // resuming_ is true only while this EnterRunning call runs.
      resuming_ = true;
      EnterRunning();
      resuming_ = false;
      RememberMatter();
      return;
    }
  }
  // A declined or already ended meeting stops at its last log entry.
  stopTime_ = last;
  stopTimeEdit_->setText(Time24(stopTime_, "HH:mm"));
  // Start 10:00:00 with last entry 12:15:40 gives 600 and 736, a duration of 136 minutes.
  duration_ = fees::Span(fees::MinutesOfDay(logged->startText).value_or(0),
                         fees::MinutesOfDay(logged->lastText).value_or(0));
  try {
    // Ended at its last entry: who is still in leaves then. An ended meeting's marks are
    // made again from its log (the program may have ended before they were written).
    participants_ = meeting::LogMeetingEnd(dm, logged->stillPresent, logged->lastText);
  } catch (const std::exception& e) {
    ShowFailure(1044, e);
    // When the end cannot be logged, the meeting is shown as running, so it can be stopped again.
    EnterRunning();
    return;
  }
  // The notice is only for a meeting that had already ended; a declined one goes straight to
  // ended.
  if (logged->Ended())
    dialogs::ShowNotice(WithValues(QStr(1042), {Time24(start, "HH:mm:ss"), Time24(last, "HH:mm:ss")}));
  EnterEnded();
}

void MeetingDashboard::EnterRunning() {
  SetMeetingState(1);
  startConferenceButton_->setEnabled(false);
  nextMatterButton_->setEnabled(true);
  stopConferenceButton_->setEnabled(true);
  matterEdit_->setEnabled(true);
  matterOrderEdit_->setEnabled(true);
  emit statusTextChanged(QStr(1021));
  emit meetingStarted();
}

void MeetingDashboard::StartConferenceButtonClick() {
  const std::optional<QTime> chosen = dialogs::PromptTime(this, QStr(1017));
  if (!chosen) return;
  const QTime start = WholeSecond(*chosen);
  try {
    // All arrivals or none: a failed start leaves no meeting and the log as it was.
    meeting::LogMeetingStart(services_.dm, meeting::PresentSeats(services_.dm, db::SeatFlagYes()),
                             Time24(start, "HH:mm:ss").toStdString());
  } catch (const std::exception& e) {
    // The dashboard stays idle, and startTime_ keeps its old value.
    ShowFailure(1043, e);
    return;
  }
  // The start time is kept only after the arrivals are logged.
  startTime_ = start;
  startTimeEdit_->setText(Time24(startTime_, "HH:mm"));
  try {
    services_.dm.AgendaTable.First();
  } catch (const std::exception& e) {
    // The meeting still runs even if only the agenda could not be read.
    ShowFailure(e);  // the meeting runs; only the agenda could not be read
  }
  ShowCurrentMatter();
  EnterRunning();
  // Runs after EnterRunning, because RememberMatter writes only in state 1.
  RememberMatter();
}

void MeetingDashboard::NextMatterButtonClick() {
  db::Table& agenda = services_.dm.AgendaTable;
  if (!agenda.Active() || agenda.Eof()) {
    nextMatterButton_->setEnabled(false);
    return;
  }
  agenda.Next();  // the last item stays current when there is none after it
  ShowCurrentMatter();
}

void MeetingDashboard::EditAgendaButtonClick() {
  nextMatterButton_->setEnabled(true);
  const int result = agenda_.exec();
  if (result == modal::kYes || meetingState_ != 1) ShowCurrentMatter();
}

QString MeetingDashboard::MatterKey(const QString& startText) const {
  // Folder "/data" and start "10:00:00" give "/data\n10:00:00\n", to which RememberMatter adds the
  // item's MatterID.
  return QString::fromStdString(services_.dm.DatabaseFolder().string()) + QLatin1Char('\n') + startText +
         QLatin1Char('\n');
}

void MeetingDashboard::RememberMatter() {
  const db::Table& agenda = services_.dm.AgendaTable;
  // Only a running meeting with a current item is remembered.
  if (meetingState_ != 1 || !agenda.Active() || agenda.IsEmpty()) return;
  services_.store.Write(settings::kCurrentMatter, MatterKey(Time24(startTime_, "HH:mm:ss")) +
                                                      QString::number(agenda.AsInteger("MatterID")));
}

void MeetingDashboard::ReturnToRememberedMatter(const std::string& startText) {
  const QString remembered = services_.store.Read(settings::kCurrentMatter);
  const QString key = MatterKey(QString::fromStdString(startText));
  // A key for another database folder or another start time leaves the agenda where it is.
  if (!remembered.startsWith(key) || !services_.dm.AgendaTable.Active()) return;
  bool ok = false;
  // The text after the key is the id; a non-number leaves ok false, and the agenda goes to its
  // first item.
  const std::int64_t matterId = remembered.mid(key.size()).toLongLong(&ok);
  try {
    db::Table& agenda = services_.dm.AgendaTable;
    if (ok) services_.dm.GoToMatter(matterId);
    if (!ok || agenda.IsEmpty() || agenda.AsInteger("MatterID") != matterId) agenda.First();  // deleted since
  } catch (const std::exception& e) {
    ShowFailure(e);  // the meeting goes on at the item the agenda shows
  }
}

void MeetingDashboard::ShowCurrentMatter() {
  const db::Table& agenda = services_.dm.AgendaTable;
  if (!agenda.Active() || agenda.IsEmpty()) {
    ShowMatter({}, {});
    return;
  }
  ShowMatter(QString::fromStdString(agenda.AsString("MatterOrderNumber")),
             QString::fromStdString(agenda.AsString("Matter")));
  // Each item shown is remembered, so a resume returns to it.
  RememberMatter();
}

void MeetingDashboard::ShowMatter(const QString& order, const QString& matter) {
  matterOrderEdit_->setText(order);
  matterEdit_->setText(matter);
  const bool withOrder = services_.store.Read(settings::kShowMatterOrder) && !order.isEmpty();
  emit matterForDisplay(withOrder ? order + QStringLiteral(". ") + matter : matter);
}

void MeetingDashboard::MatterEditKeyDown() {
  matterOrderEdit_->clear();
  matterTyped_ = true;
}

void MeetingDashboard::MatterEditEnter() { emit matterForDisplay(matterEdit_->text()); }

void MeetingDashboard::StopConferenceButtonClick() {
  // The end of the meeting reads the delegates and the seats: a record still being typed in
  // an editor is saved first, and one that cannot be saved keeps the meeting running.
  for (db::Table* table : {&services_.dm.DelegateTable, &services_.dm.SeatingTable}) {
    try {
      // A table that refuses its post keeps the meeting running, with no prompt.
      if (!table->Post()) return;
    } catch (const std::exception& e) {
      ShowFailure(e);
      return;
    }
  }
  const std::optional<QTime> chosen =
      dialogs::PromptTime(this, QStr(1014), [this](QTime time) { return AcceptStopTime(time); });
  if (!chosen) return;
  const QTime stop = WholeSecond(*chosen);
  const std::string stopText = Time24(stop, "HH:mm:ss").toStdString();
  db::ParticipantData& dm = services_.dm;
  db::DataModuleHost& host = services_.host;
  try {
    // The departures and the marks, or nothing: a failed end keeps the meeting running
    // with the log as it was.
    host.ProgressStart(strings::Str(66), dm.SeatCount());
    participants_ = meeting::LogMeetingEnd(dm, meeting::PresentSeats(dm, db::SeatFlagYes()), stopText,
                                           [&host] { host.ProgressStep(); });
    host.ProgressClose();
  } catch (const std::exception& e) {
    host.ProgressClose();
    ShowFailure(1044, e);
    return;
  }
  // The stop time and the duration change only after the end is logged.
  stopTime_ = stop;
  stopTimeEdit_->setText(Time24(stopTime_, "HH:mm"));
  duration_ = fees::Span(fees::MinutesOfDay(Time24(startTime_, "HH:mm:ss").toStdString()).value_or(0),
                         fees::MinutesOfDay(stopText).value_or(0));
  EnterEnded();
}

bool MeetingDashboard::AcceptStopTime(QTime chosen) const {
  // Rounded just as the final stop is, so the check sees the same time that will be logged.
  const QTime stop = WholeSecond(chosen);
  std::vector<std::string> entries;
  try {
    for (const auto& record : services_.dm.ReadLog()) entries.push_back(record.eventTime);
  } catch (const std::exception& e) {
    // When the log cannot be read, no stop time is taken.
    ShowFailure(e);
    return false;
  }
  const fees::StopFit fit = fees::FitStop(Time24(startTime_, "HH:mm:ss").toStdString(), entries,
                                          Time24(stop, "HH:mm:ss").toStdString());
  if (fit.beforeEntry) {
    // No attendance may end before it began.
    dialogs::ShowError(WithValues(QStr(19200), {Time24(stop, "HH:mm"), QString::fromStdString(*fit.beforeEntry)}));
    return false;
  }
  // A stop earlier in the day than the start needs the user to confirm it crosses midnight.
  if (!fit.pastMidnight) return true;
  const QString question = WithValues(
      QStr(19201), {Time24(stop, "HH:mm"), Time24(startTime_, "HH:mm"), QString::fromStdString(fees::HoursMinutes(fit.duration))});
  return dialogs::AskQuestion(question, 0) == modal::kYes;
}

void MeetingDashboard::ShowParticipantsOnly() {
  db::Table& delegates = services_.dm.DelegateTable;
  // The filter and index are saved only once, so FormCloseQuery gives back the delegate table's
  // own view.
  if (!delegatesHeld_) {
    delegates.DisableControls();
    delegatesHeld_ = true;
    savedDelegateFilter_ = delegates.Filtered();
    savedDelegateIndex_ = delegates.IndexName();
  }
  delegates.SetIndexName("byLastName");
  services_.dm.ParticipantFilterActive = true;
  delegates.SetFiltered(true);
}

void MeetingDashboard::EnterEnded() {
  try {
    ShowParticipantsOnly();
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  // Printing is always offered: without a printer a PDF file can be written.
  printRzMenuButton_->setEnabled(true);  // a printer, or a PDF file
  exportRzMenuButton_->setEnabled(true);
  // The start button is turned off here too, since a resumed meeting reaches this from state 0,
  // where Reset had enabled it.
  startConferenceButton_->setEnabled(false);
  stopConferenceButton_->setEnabled(false);
  nextMatterButton_->setEnabled(false);
  matterEdit_->setEnabled(false);
  editAgendaButton_->setEnabled(false);
  ShowMatter({}, {});
  emit statusTextChanged(QStr(1023));
  SetMeetingState(3);
  emit meetingEnded();
}

report::Report MeetingDashboard::BuildList(bool fee) const {
  const meeting::MeetingTimes times{Time24(startTime_, "HH:mm:ss").toStdString(),
                                    Time24(stopTime_, "HH:mm:ss").toStdString(), duration_};
  const meeting::ReportContext context = services_.Context();
  if (!fee) return meeting::AttendanceReport(services_.dm, context, times);
  return meeting::FeeReport(services_.dm, context, times, meeting::BuildFeeCache(services_.dm),
                            services_.store.Read(settings::kFeeMethod));
}

void MeetingDashboard::PrintList(bool fee) {
  QPrinter* printer = services_.printDialog(this);
  if (printer == nullptr) return;
  try {
    meeting::PrintWithProgress(BuildList(fee), *printer, this);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

void MeetingDashboard::PreviewList(bool fee) {
  try {
    report::PreviewReport(BuildList(fee), this);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

void MeetingDashboard::ExportList(bool fee, meeting::ExportFormat format) {
  const QString file =
      meeting::ChooseExportFile(this, services_.store, QStr(fee ? 12706 : 12506), format);
  if (file.isEmpty()) return;
  try {
    // Only a successful export sets the flag; printing and previewing never do.
    if (meeting::ExportWithProgress(BuildList(fee), format, file, services_.store, this))
      (fee ? feeSaved_ : attendanceSaved_) = true;
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

void MeetingDashboard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void MeetingDashboard::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) FormHide();
}

void MeetingDashboard::FormShow() {
  matterTyped_ = false;
  for (QAction* item : listItems_) item->setEnabled(true);
}

void MeetingDashboard::FormHide() {
  windowplace::Save(services_.store, settings::kConferenceDashFormPlace, *this);
  if (matterTyped_) emit matterForDisplay(matterEdit_->text());
  for (db::Table* table :
       {&services_.dm.DelegateTable, &services_.dm.DelegateLogTable, &services_.dm.SeatingTable})
    table->FlushBuffers();
}

bool MeetingDashboard::FormCloseQuery() {
  // Only an ended meeting has marks and a delegate view to undo.
  if (meetingState_ != 3) return true;
  if (!attendanceSaved_ && !feeSaved_ && dialogs::AskWarningQuestion(QStr(1037), 0) != modal::kYes)
    return false;
  db::ParticipantData& dm = services_.dm;
  try {
    dm.ClearParticipationMarks();
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
  dm.ParticipantFilterActive = false;
  dm.DelegateTable.SetFiltered(savedDelegateFilter_);
  dm.DelegateTable.SetIndexName(savedDelegateIndex_);
  if (delegatesHeld_) {
    delegatesHeld_ = false;
    dm.DelegateTable.EnableControls();
  }
  // Reset(true) empties the log, so the next ResumeLoggedMeeting finds no meeting.
  Reset(true);
  return true;
}

void MeetingDashboard::CloseButtonClick() { reject(); }

void MeetingDashboard::done(int result) {
  if (!FormCloseQuery()) return;
  QDialog::done(result);
}
