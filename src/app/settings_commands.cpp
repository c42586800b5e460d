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
  ClosePort();
  if (!port_.Open(name.toStdString())) {
    portInvalid_ = true;
    linkProblem_ = porttext::OpenError(port_);
    form_->SetStatusText(MainWindow::kLinkPanel, linkProblem_);
    return porttext::OpenErrorWithHint(port_);
  }
  serialLink_.Resume(port_.Fd());
  serialLink_.SetLinkOpen(true);
  portName_ = name;
  portInvalid_ = false;
  form_->SetStatusText(MainWindow::kLinkPanel, QStr(18873));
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
  // The central unit gets its own settings back while the dialog is open; the automatic
  // connect waits until it closes.
  DisableUnitControls();
  StopConnectRetry();
  if (connectionState_ == controller::kConnected) {
    controller::RestoreCentralUnit(link_, mirror_, Store().Read(settings::kRestoreCentralUnitAtQuit));
    connectionState_ = controller::kNotConnected;
  }
  // While the dialog is open the link panel says what holds: the central unit let go of, or
  // what is wrong with the port.
  form_->SetStatusText(MainWindow::kLinkPanel, port_.IsOpen() ? QStr(18873) : linkProblem_);
  if (!configure_) configure_ = std::make_unique<SettingsDialog>(*this, form_.get());
  configure_->exec();
  // Taken over again, on the port now in force: a port that is closed (it never opened, or
  // a change failed) is tried again at once.
  OpenPortInForce();
  StoreUnitWindowValues();
  StoreOperatorSettings operatorSettings;
  connectionState_ = controller::ConnectCentralUnit(link_, mirror_, operatorSettings,
                                                    Store().Read(settings::kDelegateUnitPowerOffEnabled));
  if (connectionState_ != controller::kConnected) return ConnectFailed();
  backOff_.Reset();
  connectedOnce_ = true;
  ShowCentralUnitAnswers(true);
  ShowMirrorInUnitWindows();
  EnableUnitControls();
}

}  // namespace app
