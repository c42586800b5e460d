// The console's automatic connect: while the central unit is not connected (no port at
// start, a silent central unit, a connect after the settings dialog that was not answered),
// the connect handshake is tried again with a growing wait between the tries, whatever the
// meeting is doing; the status bar says that it tries and when the next try is.

#include <QCoreApplication>
#include <QTime>
#include <QTimer>

#include "app/console_app.h"
#include "app/operator_settings.h"
#include "dialogs/message_box.h"
#include "platform/port_text.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace app {
namespace {

settings::SettingsStore& Store() { return settings::Store(); }

constexpr int kTakeOverPollMs = 20;

}  // namespace

bool ConsoleApp::ConnectRetryPending() const {
  return (retryTimer_ && retryTimer_->isActive()) || (takeOverTimer_ && takeOverTimer_->isActive());
}

void ConsoleApp::ScheduleConnectRetry() {
  if (closing_ || destroyed_ || connectionState_ != controller::kNotConnected) return;
  if (!retryTimer_) {
    retryTimer_ = new QTimer(this);
    retryTimer_->setSingleShot(true);
    connect(retryTimer_, &QTimer::timeout, this, &ConsoleApp::TryConnect);
    takeOverTimer_ = new QTimer(this);
    takeOverTimer_->setInterval(kTakeOverPollMs);
    connect(takeOverTimer_, &QTimer::timeout, this, &ConsoleApp::PollTakeOver);
    auto& s = Store();
    backOff_.SetLimits(std::chrono::seconds(s.Read(settings::kConnectRetryFirstDelay)),
                       std::chrono::seconds(s.Read(settings::kConnectRetryLongestDelay)));
  }
  takeOverTimer_->stop();
  const auto wait = backOff_.Next();
  const QString at = QTime::currentTime()
                         .addMSecs(static_cast<int>(wait.count()))
                         .toString(QStringLiteral("HH:mm:ss"));
  form_->SetStatusText(MainWindow::kLinkPanel, porttext::Filled(18870, {linkProblem_, at}));
  retryTimer_->start(static_cast<int>(wait.count()));
}

void ConsoleApp::StopConnectRetry() {
  if (retryTimer_) retryTimer_->stop();
  if (takeOverTimer_) takeOverTimer_->stop();
}

void ConsoleApp::ClosePort() {
  if (!serialLink_.IsSuspended()) {
    serialLink_.SetLinkOpen(false);
    serialLink_.Suspend();
  }
  port_.Close();
}

bool ConsoleApp::OpenPortInForce() {
  if (port_.IsOpen()) return true;
  if (!port_.Open(portName_.toStdString())) {
    portInvalid_ = true;
    linkProblem_ = porttext::OpenError(port_);
    form_->SetStatusText(MainWindow::kLinkPanel, linkProblem_);
    return false;
  }
  serialLink_.Resume(port_.Fd());
  serialLink_.SetLinkOpen(true, [] { QCoreApplication::processEvents(); });
  portInvalid_ = false;
  return true;
}

void ConsoleApp::TryConnect() {
  if (closing_ || connectionState_ != controller::kNotConnected) return;
  if (!OpenPortInForce()) return ScheduleConnectRetry();
  form_->SetStatusText(MainWindow::kLinkPanel, porttext::Filled(18871, {linkProblem_}));
  if (!controller::BeginConnect(link_, mirror_,
                                Store().Read(settings::kDelegateUnitPowerOffEnabled)))
    return ScheduleConnectRetry();
  takeOverDeadline_ =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(controller::kReplyTimeoutMs);
  takeOverTimer_->start();
}

void ConsoleApp::PollTakeOver() {
  if (!controller::TakeOverAcknowledged(link_)) {
    if (std::chrono::steady_clock::now() < takeOverDeadline_) return;
    // The next try opens the port afresh: a device that went away and came back (an adapter
    // plugged in again) is found under its name again.
    ClosePort();
    ScheduleConnectRetry();
    return;
  }
  takeOverTimer_->stop();
  StoreUnitWindowValues();
  StoreOperatorSettings operatorSettings;
  connectionState_ = controller::FinishConnect(link_, mirror_, operatorSettings);
  if (connectionState_ == controller::kConnected) {
    backOff_.Reset();
    // The start-up's connect completed late is taken up as at start; a reconnect goes on
    // as after the settings dialog.
    if (connectedOnce_) {
      ShowCentralUnitAnswers(true);
      ShowMirrorInUnitWindows();
      EnableUnitControls();
    } else {
      TakeUpConnection();
    }
  } else if (connectionState_ == controller::kFirmwareTooOld) {
    // Its software has to be updated first: trying again would not help.
    form_->SetStatusText(MainWindow::kLinkPanel, QString());
    dialogs::ShowError(QString::fromStdString(controller::ConnectMessage(connectionState_)));
  } else {
    ScheduleConnectRetry();  // it stopped answering half way
  }
}

}  // namespace app
