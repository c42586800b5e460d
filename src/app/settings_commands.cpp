// The settings dialog's command and what it changes of the running program: the serial
// port, the power switch of the delegate units.

#include "app/console_app.h"
#include "app/operator_settings.h"
#include "configure/settings_dialog.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "platform/port_text.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace app {
namespace {

settings::SettingsStore& Store() { return settings::Store(); }

}  // namespace

QString ConsoleApp::ChangePort(const QString& name) {
  if (!serialLink_.IsSuspended()) {
    serialLink_.SetLinkOpen(false);
    serialLink_.Suspend();
  }
  port_.Close();
  if (!port_.Open(name.toStdString())) {
    portInvalid_ = true;
    form_->SetStatusText(MainWindow::kLinkPanel, porttext::OpenError(port_));
    return porttext::OpenErrorWithHint(port_);
  }
  serialLink_.Resume(port_.Fd());
  serialLink_.SetLinkOpen(true);
  portName_ = name;
  portInvalid_ = false;
  return {};
}

bool ConsoleApp::SendPowerSwitch(bool unitsMaySwitchOff) {
  return controller::SendCommand(link_, controller::kCentralUnit,
                                 {40, 1, static_cast<std::uint8_t>(unitsMaySwitchOff ? 1 : 0)});
}

void ConsoleApp::ConfigureMenuClick() {
  if (!AskPassword()) return;
  if (meetingState_ != 0 && !meetingQuestionAsked_) {
    meetingQuestionAsked_ = true;  // asked once a run, whatever the answer
    if (dialogs::AskWarningQuestion(QStr(135), 1) != modal::kYes) return;
  }
  // The central unit gets its own settings back while the dialog is open.
  DisableUnitControls();
  if (connectionState_ == controller::kConnected)
    controller::RestoreCentralUnit(link_, mirror_, Store().Read(settings::kRestoreCentralUnitAtQuit));
  if (!configure_) configure_ = std::make_unique<SettingsDialog>(*this, form_.get());
  configure_->exec();
  // Taken over again, on the port now in force.
  StoreOperatorSettings operatorSettings;
  connectionState_ = controller::ConnectCentralUnit(link_, mirror_, operatorSettings,
                                                    Store().Read(settings::kDelegateUnitPowerOffEnabled));
  if (connectionState_ == controller::kConnected) {
    ShowCentralUnitAnswers(true);
    EnableUnitControls();
  } else {
    if (!portInvalid_) ShowCentralUnitAnswers(false);
    DisableUnitControls();
  }
}

}  // namespace app
