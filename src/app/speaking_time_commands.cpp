// The speaking-time count in the program: fed the controller's notices through the main
// window, started and ended with the meeting, told each agenda item, kept in the open set's
// speech table (switched with the set) and marked alive on the window's periodic tick.

#include <QDateTime>

#include "app/console_app.h"
#include "dialogs/message_box.h"
#include "meeting/meeting_dashboard.h"
#include "meeting/speech_notices.h"
#include "meeting/speaking_time_sheet.h"
#include "meeting/speaking_time_window.h"
#include "meeting/speech_table.h"
#include "platform/port_text.h"
#include "platform/qt_strings.h"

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
    form_->SpokenTimesChanged();
  });
  form_->SetSpokenTime([this](std::uint32_t unit) {
    const auto it = spokenTotals_.find(meeting::SpeechNoticeReader::WhoIs(seats_, unit).Key());
    return QString::fromStdString(meeting::DurationText(it == spokenTotals_.end() ? 0 : it->second.All()));
  });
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
        NowMs() - *last < 86'400'000)
      meeting = *last;
    CountSpeech([&] { speakingTime_->BeginMeeting(meeting, item()); });
  });
  connect(dash, &MeetingDashboard::meetingEnded, this, [this] { CountSpeech([this] { speakingTime_->EndMeeting(); }); });
  connect(dash, &MeetingDashboard::matterForDisplay, this,
          [this, item] { CountSpeech([&] { speakingTime_->SetAgendaItem(item()); }); });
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
