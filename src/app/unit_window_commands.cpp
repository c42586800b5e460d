// The audio and unit windows in the program: the central unit's audio levels, the system
// status, the delegate units' settings and their battery levels. Created at start-up, each
// is shown and hidden by its View-menu entry, whose mark follows the window; a window open
// at the last quit comes back when the console controls the central unit and no access
// password guards the program.

#include <QAction>
#include <map>

#include "app/console_app.h"
#include "diagnostics/battery_status_window.h"
#include "diagnostics/unit_settings_window.h"
#include "diagnostics/audio_control_window.h"
#include "diagnostics/system_status_window.h"
#include "meeting/meeting_dashboard.h"
#include "settings/settings_store.h"

namespace app {

void ConsoleApp::CreateUnitWindows() {
  auto& s = settings::Store();
  QWidget* main = form_.get();
  soundControl_ = std::make_unique<AudioControlWindow>(s, mirror_, main);
  SystemStatusWindow::LinkView link{[this] { return serialLink_.TakeLinkError(); }, [this] { return serialLink_.FramesSent(); },
                            [this] { return serialLink_.MessagesReceived(); }};
  statusBox_ = std::make_unique<SystemStatusWindow>(s, *controller_, mirror_, std::move(link), main);
  statusBox_->SetRecordWarning(recordWarning_);
  delegateSetting_ = std::make_unique<UnitSettingsWindow>(s, mirror_, main);
  battStat_ = std::make_unique<BatteryStatusWindow>(s, controller_->Batteries(), [this] { controller_->ResetBatteryList(); },
                                              main);
  connect(form_.get(), &MainWindow::batteryRowChanged, battStat_.get(), &BatteryStatusWindow::BatteryRowChanged);
  MeetingDashboard* dash = conferenceDash_.get();
  BatteryStatusWindow* batteries = battStat_.get();
  connect(dash, &MeetingDashboard::meetingStarted, batteries, &BatteryStatusWindow::ResetTable);
  connect(dash, &MeetingDashboard::meetingEnded, batteries, &BatteryStatusWindow::ResetTable);
}

void ConsoleApp::SetUnitWindowCommands() {
  const std::pair<const char*, ToolWindow*> windows[] = {{"SoftwareStatusMenu", statusBox_.get()},
                                                        {"CentralUnitSettingsMenu", soundControl_.get()},
                                                        {"DelegateUnitSettingsMenu", delegateSetting_.get()},
                                                        {"DelegateBattStatusMenu", battStat_.get()}};
  // The audio windows of the delegate units and of the central unit are behind their
  // password switches: a refused password leaves the window as it was.
  const std::map<ToolWindow*, const settings::BoolSetting*> guards = {
      {delegateSetting_.get(), &settings::kMVDB_1a}, {soundControl_.get(), &settings::kMVDB_1b}};
  for (auto [name, window] : windows) {
    QAction* entry = MenuAction(name);
    if (!entry || !window) continue;
    const auto guard = guards.find(window);
    const settings::BoolSetting* areaSwitch = guard == guards.end() ? nullptr : guard->second;
    SetCommand(name, [this, entry, window, areaSwitch] {
      if (areaSwitch && settings::Store().Read(*areaSwitch) && !AskPassword()) {
        entry->setChecked(window->isVisible());
        return;
      }
      if (entry->isChecked()) {
        window->show();
        window->raise();
      } else {
        window->hide();
      }
    });
    connect(window, &ToolWindow::shownChanged, entry, &QAction::setChecked);
    // The battery window does not talk to the central unit: it may come back whenever;
    // the others only while the console controls the central unit.
    const bool reachable = unitControlsEnabled_ || window == battStat_.get();
    if (window->WasShown() && reachable && !protectionOn_) window->show();
  }
}

void ConsoleApp::StoreUnitWindowValues() {
  if (soundControl_) soundControl_->StoreTouched();
  if (delegateSetting_) delegateSetting_->StoreTouched();
}

void ConsoleApp::ShowMirrorInUnitWindows() {
  if (soundControl_) soundControl_->ShowMirror();
  if (delegateSetting_) delegateSetting_->ShowMirror();
}

void ConsoleApp::CloseUnitWindows() {
  for (ToolWindow* window : std::initializer_list<ToolWindow*>{statusBox_.get(), soundControl_.get(),
                                                               delegateSetting_.get(), battStat_.get()}) {
    if (!window) continue;
    window->SetProgramClosing(true);
    window->hide();
  }
}

}  // namespace app
