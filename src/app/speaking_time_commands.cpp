// The speaking-time count in the program: fed the controller's notices through the main
// window, started and ended with the meeting, told each agenda item, kept in the open set's
// speech table (switched with the set) and marked alive on the window's periodic tick; the
// meeting's quota watched, the lists' and the display's figures given, and the report
// written at the meeting's end.

#include <QDateTime>
#include <QMessageBox>
#include <algorithm>

#include "app/console_app.h"
#include "dialogs/message_box.h"
#include "display/audience_display.h"
#include "editors/delegate_list_editor.h"
#include "meeting/meeting_dashboard.h"
#include "meeting/speech_notices.h"
#include "meeting/speaking_time_sheet.h"
#include "meeting/speaking_time_window.h"
#include "meeting/speech_table.h"
#include "platform/port_text.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace app {
namespace {

std::int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// The meeting that began at start today (yesterday when that is still to come).
std::int64_t MeetingAt(QTime start) {
  QDateTime at(QDate::currentDate(), start);
  if (at.toMSecsSinceEpoch() > NowMs() + 60'000) at = at.addDays(-1);
  return at.toMSecsSinceEpoch();
}

}  // namespace

void ConsoleApp::CreateSpeakingTime() {
  speechTable_ = std::make_unique<meeting::SpeechTable>();
  speakingTime_ = std::make_unique<meeting::SpeakingTimeCounter>(*speechTable_, &NowMs);
  speechReader_ = std::make_unique<meeting::SpeechNoticeReader>(
      *speakingTime_, seats_, [this] { return controller_->MsSinceLastAnswer(); });
  AttachSpeechTable();
  speakingTimeWindow_ = std::make_unique<SpeakingTimeWindow>(
      *meetingServices_, *speechTable_, *speakingTime_, [this](std::uint32_t unit) {
        if (unit == controller_->GetChairmanUnit()) return strings::Str(140);
        if (unit == controller_->GetPriorityUnit()) return strings::Str(141);
        return QStringLiteral("%1").arg(unit, 8, 10, QLatin1Char('0')).toStdString();
      });
  speakingTimeWindow_->setAttribute(Qt::WA_QuitOnClose, false);
  form_->noticeWatchers.push_back([this](controller::Notice notice, std::int32_t first, std::int32_t second) {
    CountSpeech([&] { speechReader_->OnNotice(notice, first, second); });
  });
  form_->periodicHooks.push_back([this] {
    CountSpeech([this] { speakingTime_->KeepAlive(); });
    spokenTotals_ = meeting::AddUp(speakingTime_->Speeches(), speakingTime_->Now());
    speakingQuotaMs_ = std::int64_t{settings::Store().Read(settings::kSpeakingTimeQuota)} * 60'000;
    if (speakingTime_->InMeeting())
      for (const auto& who : quotaWatch_.NewlyOver(speakingTime_->Meeting(), spokenTotals_, speakingQuotaMs_))
        WarnOverQuota(who);
    // The display shows the speaker's time when its look asks for it (its configuration's
    // preview too); the audience sees no quota mark.
    if (display_ && display_->Properties().speakerList.showSpeakingTime)
      form_->SetDisplaySpokenTime(
          [this](std::uint32_t unit) { return SpokenTimeText(meeting::SpeechNoticeReader::WhoIs(seats_, unit).Key(), false); });
    else
      form_->SetDisplaySpokenTime(nullptr);
    form_->SpokenTimesChanged();
    delegateEditor_->SpokenTimesChanged();
  });
  form_->SetSpokenTime(
      [this](std::uint32_t unit) { return SpokenTimeText(meeting::SpeechNoticeReader::WhoIs(seats_, unit).Key()); });
  delegateEditor_->SetSpokenTime([this](std::int64_t delegateId) { return SpokenTimeText({delegateId, 0u}); });
  MeetingDashboard* dash = conferenceDash_.get();
  const auto item = [dash] {
    const QString order = dash->MatterOrderText(), matter = dash->MatterText();
    return (order.isEmpty() ? matter : order + QStringLiteral(". ") + matter).toStdString();
  };
  connect(dash, &MeetingDashboard::meetingStarted, this, [this, dash, item] {
    std::int64_t meeting = MeetingAt(dash->StartTime());
    // Taken up again after the program ended without closing it: the speeches go on in the
    // stored meeting that began then.
    const auto last = speechTable_->LastMeeting();
    if (dash->Resuming() && last && QDateTime::fromMSecsSinceEpoch(*last).time() == dash->StartTime() &&
        NowMs() - *last < 86'400'000) {
      meeting = *last;
    } else {
      // A new meeting starts from zero, also when an earlier one today was given the same
      // start: it is kept a millisecond later.
      try {
        const std::vector<std::int64_t> earlier = speechTable_->Meetings();
        while (std::find(earlier.begin(), earlier.end(), meeting) != earlier.end()) ++meeting;
      } catch (const std::exception&) {
        // An unreadable table is told by the count's own first write.
      }
    }
    CountSpeech([&] { speakingTime_->BeginMeeting(meeting, item()); });
  });
  connect(dash, &MeetingDashboard::meetingEnded, this, [this] {
    const bool counted = speakingTime_->InMeeting();
    CountSpeech([this] { speakingTime_->EndMeeting(); });
    if (counted) WriteSpeakingTimeReport();
  });
  connect(dash, &MeetingDashboard::matterForDisplay, this,
          [this, item] { CountSpeech([&] { speakingTime_->SetAgendaItem(item()); }); });
}

QString ConsoleApp::SpokenTimeText(const meeting::QuotaWatch::Person& who, bool quotaMark) const {
  const auto it = spokenTotals_.find(who);
  if (it == spokenTotals_.end()) return QString::fromStdString(meeting::DurationText(0));
  const QString text = QString::fromStdString(meeting::DurationText(it->second.All()));
  // Marked in words, not by colour alone.
  return quotaMark && who.first != 0 && meeting::OverQuota(it->second, speakingQuotaMs_) ? porttext::Filled(19222, {text})
                                                                                         : text;
}

void ConsoleApp::WarnOverQuota(const meeting::QuotaWatch::Person& who) {
  std::string name = "#" + std::to_string(who.first);
  try {
    const auto people = meeting::SheetPeople(*dm_);
    if (const auto it = people.find(who.first); it != people.end()) name = it->second.name;
  } catch (const std::exception&) {
    // The warning goes out under the delegate's number.
  }
  const meeting::SpeakingTotals& sum = spokenTotals_[who];
  const QString text = porttext::Filled(
      19224, {QString::number(speakingQuotaMs_ / 60'000), QString::fromStdString(name),
              QString::fromStdString(meeting::DurationText(sum[meeting::SpeechRole::kSpeaker] +
                                                           sum[meeting::SpeechRole::kReply]))});
  form_->SetStatusText(4, text);
  // One notice gathers the meeting's warnings; it takes no focus and holds nothing up.
  if (!quotaNotice_) {
    quotaNotice_ = new QMessageBox(QMessageBox::Information, QStr(19225), QString(), QMessageBox::Ok, form_.get());
    quotaNotice_->setObjectName(QStringLiteral("SpeakingQuotaNotice"));
    quotaNotice_->setWindowModality(Qt::NonModal);
    quotaNotice_->setAttribute(Qt::WA_ShowWithoutActivating);
    quotaNotice_->setAttribute(Qt::WA_DeleteOnClose);
  }
  const QString before = quotaNotice_->isVisible() ? quotaNotice_->text() : QString();
  quotaNotice_->setText(before.isEmpty() ? text : before + QLatin1Char('\n') + text);
  quotaNotice_->show();
}

void ConsoleApp::WriteSpeakingTimeReport() {
  const QString folder = settings::ExportFolder(settings::Store());
  QString file;
  try {
    file = speakingTimeWindow_->WriteMeetingReport(folder);
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromUtf8(e.what()));
  }
  form_->SetStatusText(4, file.isEmpty() ? porttext::Filled(19227, {folder}) : porttext::Filled(19226, {file}));
}

void ConsoleApp::AttachSpeechTable() {
  CountSpeech([this] { speechTable_->Attach(sets_.currentFolder); });
}

void ConsoleApp::CountSpeech(const std::function<void()>& step) {
  try {
    step();
    speechFailureShown_ = false;
  } catch (const std::exception& e) {
    // Told once until a write succeeds again; the count goes on in memory.
    const QString text = porttext::Filled(19320, {QString::fromUtf8(e.what())});
    form_->SetStatusText(4, text);
    if (!speechFailureShown_) dialogs::ShowError(text);
    speechFailureShown_ = true;
  }
}

}  // namespace app
