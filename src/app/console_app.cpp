#include "app/console_app.h"

#include <QApplication>
#include <QThread>
#include <QTime>

#include "api/api_server.h"
#include "api/console_backend.h"
#include "app/operator_settings.h"
#include "app/program_entry.h"
#include "configure/settings_dialog.h"
#include "app/splash_screen.h"
#include "dialogs/qt_data_module_host.h"
#include "display/audience_display.h"
#include "editors/delegate_list_editor.h"
#include "editors/seating_list_editor.h"
#include "meeting/meeting_dashboard.h"
#include "meeting/agenda_editor.h"
#include "meeting/meeting_services.h"
#include "meeting/speaking_time_window.h"
#include "meeting/speech_notices.h"
#include "meeting/speech_table.h"
#include "diagnostics/battery_status_window.h"
#include "diagnostics/unit_settings_window.h"
#include "diagnostics/unit_test_table.h"
#include "diagnostics/audio_control_window.h"
#include "diagnostics/system_status_window.h"
#include "dialogs/message_box.h"
#include "dialogs/input_string_dialog.h"
#include "dialogs/message_box_dialog.h"
#include "dialogs/modal.h"
#include "platform/devices.h"
#include "platform/paths.h"
#include "platform/port_text.h"
#include "platform/qt_strings.h"
#include "record/record_head.h"
#include "record/record_key.h"
#include "rollcall/roll_call_dashboard.h"
#include "vote/vote_dashboard.h"
#include "seatviews/seat_view_store.h"
#include "settings/password.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace app {
namespace {

settings::SettingsStore& Store() { return settings::Store(); }

}  // namespace

ConsoleApp::ConsoleApp() = default;

ConsoleApp::~ConsoleApp() { FormDestroy(); }

void ConsoleApp::FormCreate(SplashScreen* splashForm) {
  // The splash closes itself on its own timer, which can run inside a message shown during
  // start-up (a port that does not open, say): it is only used while it still exists.
  const QPointer<SplashScreen> splash(splashForm);
  const auto advance = [&splash] {
    if (splash) splash->Advance();
  };
  // The program's message box lives as long as the main window.
  messageBox_ = std::make_unique<MessageBoxDialog>();
  // The vote record's entries are signed with the installation's key, kept in the data folder.
  record::SetInstallationKeyFolder(paths::DatabaseRoot().toStdString());
  form_ = std::make_unique<MainWindow>();
  form_->setWindowTitle(kApplicationTitle);
  advance();

  waveDevices_ = devices::WaveOutputCount();
  printers_ = devices::PrinterCount();

  queue_.SetPeriodicHandler([](void* target) { static_cast<MainWindow*>(target)->PeriodicTick(); }, form_.get());
  queue_.Resume();

  notices_ = std::make_unique<controller::QueuedNoticeSink>(queue_, *form_);
  const std::array<bool, 3> blocked = {settings::ChannelBlocked(Store(), 1), settings::ChannelBlocked(Store(), 2),
                                       settings::ChannelBlocked(Store(), 3)};
  controller_ = std::make_unique<controller::ConferenceController>(link_, *notices_, seats_, mirror_, blocked);
  controller_->statusPanelText = [this](int panel, int text) { form_->SetStatusText(panel, QStr(text)); };
  form_->AttachController(controller_.get(), &seats_);
  controller_->StartTicking();
  HandSettingsOn();
  advance();

  OpenPortAndConnect();
  controller_->Resume();
  advance();

  PrepareDatabase();
  BuildMenus();
  // A meeting the program did not close last time is taken up again before anything else.
  conferenceDash_->ResumeLoggedMeeting();
  ReportInterruptedVotes();
  StartApi();
  form_->closeQuery = [this] { return FormCloseQuery(); };
  form_->closeAccepted = [this] { FormClose(); };
  // The main window is ready: its periodic handler runs from now on.
  queue_.TickTimer().start();
  // The bar counts every long-lived window; those this program does not have yet count as made.
  if (splash) splash->Complete();
}

void ConsoleApp::HandSettingsOn() {
  using namespace settings;
  auto& s = Store();
  auto& c = *controller_;
  portName_ = s.Read(kComPort);
  c.SetChairmanUnit(static_cast<std::uint32_t>(s.Read(kChairmanUnit)));
  c.SetPriorityUnit(static_cast<std::uint32_t>(s.Read(kPriorityUnit)));
  const int listControl = s.Read(kSpeakerListControl);
  c.SetSpeakerListControl(static_cast<std::uint8_t>(listControl), s.Read(kPriviligedSpeakersAutomatic));
  form_->SetSpeakerListManual(listControl == 1);
  c.SetChairmanMode(static_cast<std::uint8_t>(s.Read(kChairmanMode)));
  c.SetVoteMode(static_cast<std::uint8_t>(s.Read(kVoteMode)));
  c.SetVoteType(static_cast<std::uint8_t>(s.Read(kVoteType)));
  c.SetSpeakerListSize(static_cast<std::uint16_t>(s.Read(kSpeakerListSize)));
  c.SetVoteTime(s.Read(kDelegateVoteTime));
  s.Read(kVoteResultDisplayDelayTime);
  s.Read(kNonVotingVotersAreAbsent);
  s.Read(kEmphasizeManualVoteResult);
  bool useWarning = s.Read(kUseSpeakerTimeWarning);
  if (waveDevices_ > 0) {
    const QString file = s.Read(kSpeakerTimeWarningSound);
    if (!form_->SetWarningSound(file, waveDevices_)) useWarning = false;
  }
  c.SetUseWarningSound(useWarning);
  c.SetWaveDevices(waveDevices_);
  c.SetInterruptSpeaker(s.Read(kInterruptSpeakerAutomatically));
  c.SetForewarningTime(s.Read(kSpeakerTimeForewarning));
  c.SetLimitReplyTime(s.Read(kLimitReplyTime));
  shutDownMode_ = s.Read(kShutDownMode);
  s.Read(kShowReplyList);
  const int replyFunction = s.Read(kReplyFunction);
  c.SetReplyFunction(static_cast<std::uint8_t>(replyFunction));
  form_->SetReplyListShown(replyFunction != 1);
  c.SetReplyListSize(static_cast<std::uint16_t>(s.Read(kReplyListSize)));
  c.SetConcurrentSpeakers(static_cast<std::uint8_t>(s.Read(kNumberOfConcSpeakers)));
  windowplace::Restore(s, kMainFormPlace, *form_);
  for (const auto* value : {&kDisplayFormShown, &kStatusFormShown, &kCentralUnitFormShown, &kDelegateUnitFormShown,
                            &kBattStatFormShown, &kRestoreCentralUnitAtQuit, &kDelegateUnitPowerOffEnabled,
                            &kShowNamesAtFreeArrival, &kOnlyShowMainDisplayDuringVote, &kShowMatterOrder})
    s.Read(*value);
  s.Read(kReportHeader);
  s.Read(kFeeMethod);
  protectionOn_ = password::AccessPasswordSet(s);
  for (const auto* value : {&kBasicSDAFData_22a, &kMVDB_1a, &kMVDB_1b, &kMVDB_2a, &kMVDB_3a, &kMVDB_4a, &kMVDB_4b})
    s.Read(*value);
  s.Read(kSelectedViewID);
}

namespace {

QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

void ConsoleApp::OpenPortAndConnect() {
  connect(form_.get(), &MainWindow::centralUnitAnswersChanged, this, &ConsoleApp::ShowCentralUnitAnswers);
  if (!OpenPortInForce()) qWarning("serial port: %s", port_.LastError().c_str());
  StoreOperatorSettings operatorSettings;
  connectionState_ = controller::ConnectCentralUnit(link_, mirror_, operatorSettings,
                                                    Store().Read(settings::kDelegateUnitPowerOffEnabled));
  if (connectionState_ != controller::kConnected) return ConnectFailed();
  TakeUpConnection();
}

void ConsoleApp::ConnectFailed() {
  // One message, naming the port and what is wrong with it (and how to get the right to open
  // it); the status bar keeps the short form.
  const QString portError = porttext::OpenError(port_);
  const QString reason = portInvalid_ ? porttext::OpenErrorWithHint(port_) : QString::fromStdString(port_.Path());
  dialogs::ShowError(QString::fromStdString(controller::ConnectMessage(connectionState_)) +
                     (connectionState_ == controller::kNotConnected ? QStringLiteral("\r\n") + reason : QString()));
  linkProblem_ = portInvalid_ ? portError : porttext::Filled(122, {Now()});
  form_->SetStatusText(MainWindow::kLinkPanel, linkProblem_);
  DisableUnitControls();
  ScheduleConnectRetry();
}

void ConsoleApp::TakeUpConnection() {
  connectedOnce_ = true;
  ShowCentralUnitAnswers(true);
  controller::SendCommand(link_, controller::kCentralUnit, {9});
  controller::SendCommand(link_, controller::kCentralUnit, {16, 0});
  EnableUnitControls();
}

void ConsoleApp::ShowCentralUnitAnswers(bool answers) {
  form_->SetStatusText(MainWindow::kLinkPanel, porttext::Filled(answers ? 121 : 122, {Now()}));
}

void ConsoleApp::PrepareDatabase() {
  host_ = std::make_unique<db::QtDataModuleHost>();
  host_->SetMeetingStateSource([this] { return meetingState_; });
  host_->SetTimeOfDaySource([] { return MeetingDashboard::CurrentTimeText(); });
  try {
    sets_ = db::PrepareDatabaseSets(paths::DatabaseRoot().toStdString(), Store().Read(settings::kSelectedDatabase),
                                    strings::Str(15000));
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
  if (sets_.refused) dialogs::ShowError(QString::fromStdString(db::RefusedEntryText(*sets_.refused)));
  if (!sets_.list.sets.empty()) Store().Write(settings::kSelectedDatabase, sets_.selected);
  dm_ = std::make_unique<db::ParticipantData>(*host_);
  dm_->DataModuleCreate(sets_.currentFolder);
  if (!dm_->InUseMessage().empty()) dialogs::ShowError(QString::fromStdString(dm_->InUseMessage()));
  CheckVoteRecordHead();
  seatViews_ = std::make_unique<seatviews::SeatViewStore>(*host_);
  seatViews_->DataModuleCreate(paths::DatabaseRoot().toStdString(), strings::Str(6220),
                               Store().Read(settings::kSelectedViewID), views_);
  CreateWindows();  // the seating editor gives new seats their texts and builds the snapshot
  if (!sets_.list.sets.empty())
    form_->SetStatusText(3, QString::fromStdString(sets_.list.sets[static_cast<std::size_t>(sets_.selected)].name));
}

void ConsoleApp::CheckVoteRecordHead() {
  // A record cut short, emptied or replaced since its last entry is told, and not continued.
  try {
    recordWarning_ = QString::fromStdString(record::CheckAgainstHead(sets_.currentFolder));
  } catch (const std::exception& e) {
    recordWarning_ = QString::fromUtf8(e.what());
  }
  if (!recordWarning_.isEmpty()) dialogs::ShowError(recordWarning_);
  if (statusBox_) statusBox_->SetRecordWarning(recordWarning_);
}

void ConsoleApp::CreateWindows() {
  delegateEditor_ = std::make_unique<DelegateListEditor>(*dm_, *host_);
  seatingEditor_ = std::make_unique<SeatingListEditor>(*dm_, *host_, nullptr, &seats_);
  for (auto* editor : {static_cast<QWidget*>(delegateEditor_.get()), static_cast<QWidget*>(seatingEditor_.get())})
    editor->setAttribute(Qt::WA_QuitOnClose, false);
  meetingServices_ = std::make_unique<meeting::MeetingServices>(
      meeting::MeetingServices{*dm_, *host_, Store(), meeting::DefaultPrintDialog(), {}});
  agendaEditor_ = std::make_unique<AgendaEditor>(*meetingServices_);
  agendaEditor_->setAttribute(Qt::WA_QuitOnClose, false);
  conferenceDash_ = std::make_unique<MeetingDashboard>(*meetingServices_, *agendaEditor_, form_.get());
  connect(conferenceDash_.get(), &MeetingDashboard::meetingStateChanged, this,
          [this](int state) { SetMeetingState(state); });
  connect(conferenceDash_.get(), &MeetingDashboard::statusTextChanged, this,
          [this](const QString& text) { form_->SetStatusText(4, text); });
  CreateDisplay();
  CreateRollCall();
  CreateVoteDash();
  CreateUnitWindows();
  CreateUnitTest();
  CreateSpeakingTime();
}

void ConsoleApp::RebuildSeatSnapshot() { seatingEditor_->RebuildSeatSnapshot(); }

void ConsoleApp::SetMeetingState(int state) {
  meetingState_ = state;
  controller_->SetMeetingState(state);
  UpdateCommands();
  if (seatingEditor_) seatingEditor_->UpdateSeatMenus();
}

void ConsoleApp::EnableUnitControls() {
  unitControlsEnabled_ = true;
  UpdateCommands();
  if (controller_) controller_->StartPolling();
}

void ConsoleApp::DisableUnitControls() {
  unitControlsEnabled_ = false;
  UpdateCommands();
  if (controller_) controller_->StopPolling();
}

bool ConsoleApp::FormCloseQuery() {
  if (!askOnClose_) {
    // Closing for the system: what the editors can still save is saved, without a word on
    // screen; a refusal goes to the log instead.
    dialogs::MessageBoxSeam quiet;
    PostEditors(false);
    for (const auto& message : quiet.Shown()) qWarning("not saved at quit: %s", qPrintable(message.text));
    if (voteDash_ && voteDash_->UnstoredVoteCount() > 0)
      qWarning("not saved at quit: %zu votes the vote journal or record could not take", voteDash_->UnstoredVoteCount());
    return true;
  }
  // A running meeting keeps the program open; an ended one does not: its log stays, and
  // the next start offers its lists again.
  if (meetingState_ == 1) {
    dialogs::ShowNotice(QStr(157));
    return false;
  }
  if (!PostEditors(true)) return false;
  // Votes the journal or the record could not take live only in memory until now.
  if (voteDash_ && !voteDash_->UnstoredVotesLetQuit()) return false;
  return dialogs::AskQuestion(QStr(156), 1) == modal::kYes;
}

bool ConsoleApp::PostEditors(bool showRefused) {
  // A record left half typed in an editor is posted before the tables close; a refused one
  // keeps the program open with that editor in front, so nothing is lost unseen.
  const auto refused = [showRefused](QWidget& editor) {
    if (showRefused) {
      editor.show();
      editor.raise();
      editor.activateWindow();
    }
    return false;
  };
  for (EditorWindow* editor : {static_cast<EditorWindow*>(delegateEditor_.get()),
                               static_cast<EditorWindow*>(seatingEditor_.get())})
    if (editor && !editor->PostAll()) return refused(*editor);
  // The agenda is modal, so only a shutdown by signal finds it open.
  if (agendaEditor_ && agendaEditor_->isVisible() && !agendaEditor_->PostAll()) return refused(*agendaEditor_);
  return true;
}

void ConsoleApp::FormClose() {
  if (closing_) return;
  if (askOnClose_ && connectionState_ != controller::kNotConnected && shutDownMode_ == 2)
    shutDownMode_ = dialogs::AskWarningQuestion(QStr(150), 1) == modal::kYes ? 0 : 1;
  closing_ = true;
  StopConnectRetry();
  // What the editors hold was posted by the close query.
  if (delegateEditor_) delegateEditor_->hide();
  if (seatingEditor_) seatingEditor_->hide();
  if (agendaEditor_) agendaEditor_->hide();
  CloseDisplay();
  CloseUnitWindows();
  if (dm_) dm_->CloseTables();
  if (seatViews_) seatViews_->CloseSeatViewTables();
  auto& s = Store();
  windowplace::Save(s, settings::kMainFormPlace, *form_);
  s.Write(settings::kSelectedDatabase, sets_.selected);
  s.Sync();
  queue_.TickTimer().stop();
  queue_.Terminate();
}

void ConsoleApp::FormDestroy() {
  if (destroyed_ || !controller_) return;
  destroyed_ = true;
  StopConnectRetry();
  // The API's clients go first: nothing they ask reaches a controller that is closing.
  api_.reset();
  apiBackend_.reset();
  // Notices posted from now on are dropped, so the controller never waits on a queue that
  // nobody drains.
  queue_.Terminate();
  // The speeches of a meeting left running end now; its next start takes them up again.
  if (speakingTime_) {
    try {
      speakingTime_->EndMeeting();
    } catch (const std::exception& e) {
      qWarning("speaking times not stored at quit: %s", e.what());
    }
  }
  // Whether the central unit answered its last exchange, before that exchange is cut short.
  const bool answering = connectionState_ != controller::kNotConnected && controller_->CentralUnitAnswers();
  // The controller's exchange in flight ends at once instead of waiting out its limit; the
  // rest of its pass is skipped.
  serialLink_.InterruptWaits(true);
  controller_->StopPolling();
  controller_->Terminate();
  serialLink_.InterruptWaits(false);
  controller::QuitCentralUnit(link_, mirror_, connectionState_, shutDownMode_ == 0,
                              Store().Read(settings::kRestoreCentralUnitAtQuit), answering);
  connectionState_ = controller::kNotConnected;
  QThread::msleep(500);
  ClosePort();
}

void ConsoleApp::QuitWithoutQuestions() {
  askOnClose_ = false;
  shutDownMode_ = 1;  // a logout never switches the units off
  if (form_) form_->close();
}

}  // namespace app
