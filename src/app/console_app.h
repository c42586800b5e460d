#pragma once
// The running console: the long-lived objects the main window's creation sets up (the
// UI callback queue, the link thread on the serial port, the controller thread, the
// participant tables and the seat snapshot), the connection to the central unit, and
// the orderly quit that gives the central unit back.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/connect_retry.h"
#include "common/seat_snapshot.h"
#include "configure/settings_dialog_host.h"
#include "controller/central_unit.h"
#include "controller/conference_controller.h"
#include "controller/queued_notices.h"
#include "database/participant_data.h"
#include "database/set_list.h"
#include "link/serial_link.h"
#include "meeting/speaking_time.h"
#include "mainwindow/main_window.h"
#include "platform/serial_port.h"
#include "uiqueue/ui_call_thread.h"

class QAction;
class QMenu;
class QMessageBox;
class QTimer;
class MeetingDashboard;
class AudienceDisplay;
class RollCallDashboard;
class VoteDashboard;
class BatteryStatusWindow;
class UnitSettingsWindow;
class UnitTestWindow;
class AudioControlWindow;
class SystemStatusWindow;
class EditorWindow;
class AgendaEditor;
class DelegateListEditor;
class SeatingListEditor;
class MessageBoxDialog;
class SplashScreen;
class SettingsDialog;
class SpeakingTimeWindow;

namespace db {
class QtDataModuleHost;
}
namespace meeting {
struct MeetingServices;
class SpeechTable;
class SpeakingTimeCounter;
class SpeechNoticeReader;
}
namespace unittest {
class UnitTestTable;
}
namespace api {
class ApiServer;
class ConsoleBackend;
}
namespace seatviews {
class SeatViewStore;
struct ViewEntry;
}

namespace app {

class ConsoleApp : public QObject, public ConfigureHost {
  Q_OBJECT

 public:
  ConsoleApp();
  ~ConsoleApp() override;

  // The main window's create sequence; advances the splash as it goes.
  void FormCreate(SplashScreen* splash);
  MainWindow& Form() { return *form_; }

  // The quit sequence: the question, the window state, then the goodbye to the
  // central unit after the window has closed.
  bool FormCloseQuery();
  void FormClose();
  void FormDestroy();
  // Closes the program in the same order without asking and without switching the
  // units off (for SIGTERM, SIGINT and SIGHUP).
  void QuitWithoutQuestions();

  std::uint8_t ConnectionState() const { return connectionState_; }
  // While the central unit is not connected the console tries the connect again by itself,
  // with a growing wait between the tries (ConnectRetryFirstDelay, ConnectRetryLongestDelay):
  // whether a try is waiting for its turn or for the central unit's answer now.
  bool ConnectRetryPending() const;
  bool PortInvalid() const { return portInvalid_; }
  void EnableUnitControls();
  void DisableUnitControls();
  int MeetingState() const { return meetingState_; }
  void SetMeetingState(int state);

  db::ParticipantData& Tables() { return *dm_; }
  seatviews::SeatViewStore& SeatViews() { return *seatViews_; }
  // The seat views in name order, as the view choices list them.
  std::vector<seatviews::ViewEntry>& Views() { return views_; }
  MeetingDashboard& ConferenceDash() { return *conferenceDash_; }
  AudienceDisplay& Display() { return *display_; }
  RollCallDashboard& RollCallDash() { return *rollCallDash_; }
  VoteDashboard& VoteDash() { return *voteDash_; }
  // The vote dashboard opens (true) or closes: with OnlyShowMainDisplayDuringVote the
  // display is shown for the vote when its menu entry is marked, and hidden after it.
  void ShowDisplayForVote(bool voting);
  SeatingListEditor& SeatingEditor() { return *seatingEditor_; }
  DelegateListEditor& DelegateEditor() { return *delegateEditor_; }
  seats::SeatSnapshot& Seats() { return seats_; }
  controller::ConferenceController& Controller() override { return *controller_; }

  // What the settings dialog changes.
  MainWindow& MainForm() override { return *form_; }
  int WaveDevices() const override { return waveDevices_; }
  QString PortName() const override { return portName_; }
  bool PortOpen() const override { return port_.IsOpen(); }
  QString ChangePort(const QString& name) override;
  bool SendPowerSwitch(bool unitsMaySwitchOff) override;
  void SetShutDownMode(int mode) override { shutDownMode_ = mode; }
  void SetProtection(bool on) override { protectionOn_ = on; }
  void ApiSettingsChanged() override { StartApi(); }
  // The local API as the settings have it: stopped, or listening with the tokens kept in the
  // settings store; the system status tells which, or why it did not start. Never stops the
  // console's own start.
  void StartApi();
  api::ApiServer* Api() const { return api_.get(); }
  // The settings dialog behind the password, with the central unit let go of while it is
  // open and taken over again after.
  void ConfigureMenuClick();
  const db::StartupSets& DatabaseSets() const { return sets_; }
  // Rebuilds the seat snapshot from the seating table.
  void RebuildSeatSnapshot();

  // The access password check before a guarded action: true when allowed. Three wrong
  // answers in a row make the next try wait `passwordLockout`.
  bool AskPassword();
  std::chrono::milliseconds passwordLockout{std::chrono::seconds(5)};
  // Enables the menu entries and toolbar buttons as the rules allow now.
  void UpdateCommands();
  // Gives a menu entry its command (a window's own code does so when the window exists);
  // an entry without one stays disabled.
  void SetCommand(const char* name, std::function<void()> handler);
  bool ProtectionOn() const { return protectionOn_; }

 private:
  void HandSettingsOn();
  void OpenPortAndConnect();
  // After a connect that was answered: pending requests to speak cancelled, the units out of
  // vote mode, the unit controls enabled.
  void TakeUpConnection();
  // A connect that was not answered (or refused the firmware): the message, the link panel,
  // the unit controls off, and the next try.
  void ConnectFailed();
  // The automatic connect: the next try after the back-off's wait (the status bar says when);
  // stopped while the settings dialog owns the port and at quit.
  void ScheduleConnectRetry();
  void StopConnectRetry();
  // A try: the port in force opened when it is closed, the take-over sent, and its answer
  // looked for on a short timer, so that the window stays live while the central unit is
  // silent; the rest of the handshake runs once it answers.
  void TryConnect();
  void PollTakeOver();
  // Opens the port in force and the link on it; false (the link panel says why) when the
  // port does not open.
  bool OpenPortInForce();
  // Stops the link on the port and closes it.
  void ClosePort();
  // The link panel of the status bar: the central unit answers, or since when it does not.
  void ShowCentralUnitAnswers(bool answers);
  void PrepareDatabase();
  // The open set's vote record against the head stored in that set, at start and after each
  // set switch: a record cut short, emptied or replaced is told (message box and system
  // status), set aside and not continued.
  void CheckVoteRecordHead();
  void BuildMenus();
  void CreateWindows();
  // The audience display: created after the meeting dashboard, whose signals feed it; its
  // menu command once the menus exist; its shown state kept at quit.
  void CreateDisplay();
  void SetDisplayCommand();
  // The main-display configuration dialog's menu command.
  void SetDisplayConfigCommand();
  // The seat-view editor, shown modally from the display configuration; the view list is
  // read again after it closes.
  void EditSeatViews();
  // The roll-call dashboard: fed the units' key presses and the periodic tick, opened
  // modally from its menu entry.
  void CreateRollCall();
  void SetRollCallCommand();
  // The vote dashboard: fed the voting job's notices and the blinking tick, opened modally
  // from its menu entry when the seating list allows a vote.
  void CreateVoteDash();
  void SetVoteCommand();
  void ControlVoteMenuClick();
  // Votes left running by the program's last run: marked interrupted, each one told.
  void ReportInterruptedVotes();
  // The database manager: its menu command, and the set change it makes.
  void SetDatabaseCommand();
  void ManageDatabaseMenuClick();
  // The audio and unit windows: created with the other windows, their View-menu entries,
  // and hidden for good at quit (their shown state kept for the next start).
  void CreateUnitWindows();
  void SetUnitWindowCommands();
  void CloseUnitWindows();
  // Around a connect, which reads the operator's audio values from the settings into the
  // mirror: what the open audio and unit windows hold is written there first, and the open
  // windows show the mirror after.
  void StoreUnitWindowValues();
  void ShowMirrorInUnitWindows();
  // The delegate-unit test: its table made at start, fed key presses and the tick while
  // its window is open (modally, from its menu entry).
  void CreateUnitTest();
  // The speaking-time count: fed and kept as the meeting goes.
  void CreateSpeakingTime();
  // The open set's speech table (at start and after a set switch).
  void AttachSpeechTable();
  // Runs a step of the count; a failed write is shown (once until one succeeds again).
  void CountSpeech(const std::function<void()>& step);
  // Tells the operator in the status bar and a notice beside the live meeting (never in
  // the way of it) that a delegate went over the meeting's quota.
  void WarnOverQuota(const meeting::QuotaWatch::Person& who);
  // A person's time in the meeting as the lists show it, with quotaMark marked when over the
  // quota.
  QString SpokenTimeText(const meeting::QuotaWatch::Person& who, bool quotaMark = true) const;
  // The ended meeting's speaking times, written into the export folder with its lists.
  void WriteSpeakingTimeReport();
  void SetUnitTestCommand();
  void CloseDisplay();
  // OnlyShowMainDisplayDuringVote holds the display back while no vote runs.
  bool DisplayWaitsForVote() const;
  // Shows an editor or hides it again, behind its password switch; an editor that cannot
  // save what it holds stays open.
  void ToggleEditor(EditorWindow& editor, bool guarded);
  void ControlConferenceMenuClick();
  QAction* MenuAction(const char* name) const;
  void BuildToolbar();
  // Whether the entry may be used now: it has a command, and the meeting state, the
  // connection, vote mode and the seating list allow it.
  bool CommandAllowed(const QString& name) const;
  // Posts what the editors still hold; false when a post was refused.
  bool PostEditors(bool showRefused);
  // The window buttons' pop-up menu: the button last pressed names its window, which the
  // menu's one entry moves to the screen's top-left corner.
  void AddWindowButton(QAction* button, QWidget* window);
  void ComeToViewPopupMenuClick();
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::unique_ptr<MessageBoxDialog> messageBox_;
  std::unique_ptr<MainWindow> form_;
  UiCallThread queue_;
  seriallink::SerialLink serialLink_;
  serialport::SerialPort port_;
  controller::SerialLinkPort link_{serialLink_};
  controller::central_unit_information mirror_;
  seats::SeatSnapshot seats_;
  std::unique_ptr<controller::QueuedNoticeSink> notices_;
  std::unique_ptr<controller::ConferenceController> controller_;
  std::unique_ptr<db::QtDataModuleHost> host_;
  std::unique_ptr<db::ParticipantData> dm_;
  std::unique_ptr<seatviews::SeatViewStore> seatViews_;
  std::vector<seatviews::ViewEntry> views_;
  std::unique_ptr<DelegateListEditor> delegateEditor_;
  std::unique_ptr<SeatingListEditor> seatingEditor_;
  std::unique_ptr<meeting::MeetingServices> meetingServices_;
  std::unique_ptr<AgendaEditor> agendaEditor_;
  std::unique_ptr<MeetingDashboard> conferenceDash_;
  std::unique_ptr<meeting::SpeechTable> speechTable_;
  std::unique_ptr<meeting::SpeakingTimeCounter> speakingTime_;
  std::unique_ptr<meeting::SpeechNoticeReader> speechReader_;
  std::unique_ptr<SpeakingTimeWindow> speakingTimeWindow_;
  bool speechFailureShown_ = false;
  // The meeting's speaking times by person, as the lists' column shows them.
  std::map<std::pair<std::int64_t, std::uint32_t>, meeting::SpeakingTotals> spokenTotals_;
  // The meeting's quota (ms, 0: none), who was told over it, and the notice that tells.
  std::int64_t speakingQuotaMs_ = 0;
  meeting::QuotaWatch quotaWatch_;
  QPointer<QMessageBox> quotaNotice_;
  std::unique_ptr<SettingsDialog> configure_;
  std::unique_ptr<AudienceDisplay> display_;
  std::unique_ptr<RollCallDashboard> rollCallDash_;
  std::unique_ptr<VoteDashboard> voteDash_;
  std::unique_ptr<AudioControlWindow> soundControl_;
  std::unique_ptr<SystemStatusWindow> statusBox_;
  std::unique_ptr<UnitSettingsWindow> delegateSetting_;
  std::unique_ptr<BatteryStatusWindow> battStat_;
  std::unique_ptr<api::ConsoleBackend> apiBackend_;
  std::unique_ptr<api::ApiServer> api_;
  std::unique_ptr<unittest::UnitTestTable> unitTestTables_;
  UnitTestWindow* unitTest_ = nullptr;  // while its window is open
  db::StartupSets sets_;
  QMenu* showWindowPopupMenu_ = nullptr;
  QPointer<QWidget> rememberedWindow_;

  QString portName_;
  bool portInvalid_ = false;
  QTimer* retryTimer_ = nullptr;     // the wait before the next try
  QTimer* takeOverTimer_ = nullptr;  // looks for the take-over's answer
  std::chrono::steady_clock::time_point takeOverDeadline_{};
  ConnectBackOff backOff_;
  QString linkProblem_;
  QString recordWarning_;  // the last check of the open set's vote record against its stored head
  bool connectedOnce_ = false;  // a connect of this run was answered  // what the link panel says is wrong while not connected
  std::uint8_t connectionState_ = controller::kNotConnected;
  int meetingState_ = 0;
  int shutDownMode_ = 2;
  bool meetingQuestionAsked_ = false;  // the settings' question during a meeting, once a run
  bool closing_ = false;
  bool askOnClose_ = true;
  bool destroyed_ = false;
  bool protectionOn_ = false;
  bool unitControlsEnabled_ = false;
  QSet<QString> commands_;  // the entries that have a command
  int wrongPasswords_ = 0;
  std::chrono::steady_clock::time_point passwordLockedUntil_{};
  int waveDevices_ = 0;
  int printers_ = 0;
};

}  // namespace app
