#include "app/signal_quit.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace app {
namespace {

int signalPipe[2] = {-1, -1};
std::atomic<bool> signalled{false};

void OnTerminationSignal(int) {
  signalled.store(true);
  const char byte = 1;
  [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

constexpr int kSweepMs = 20;

}  // namespace

SignalQuit::SignalQuit() {
  sweep_.setInterval(kSweepMs);
  connect(&sweep_, &QTimer::timeout, this, &SignalQuit::CloseModalWindows);
  if (signalPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SignalQuit::OnSignal);
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}

SignalQuit::~SignalQuit() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  for (int number : {SIGTERM, SIGINT, SIGHUP}) sigaction(number, &action, nullptr);
}

bool SignalQuit::Requested() { return signalled.load(); }

void SignalQuit::MainLoopStarted(std::function<void()> quit) {
  quit_ = std::move(quit);
  // Runs first thing in the loop: a signal that came during start-up quits from there.
  QTimer::singleShot(0, this, [this] {
    mainLoop_ = true;
    if (Requested()) OnSignal();
  });
}

void SignalQuit::OnSignal() {
  char bytes[16];
  [[maybe_unused]] const auto got = read(signalPipe[0], bytes, sizeof bytes);
  CloseModalWindows();
  sweep_.start();
}

void SignalQuit::CloseModalWindows() {
  // Hiding a modal dialog ends its own event loop without its close questions; the code
  // that opened it goes on as after a Cancel.
  while (QWidget* modal = QApplication::activeModalWidget()) {
    if (qobject_cast<QDialog*>(modal) == nullptr) break;
    modal->hide();
  }
  // The quit runs from the main loop itself, not from inside a modal window's loop that is
  // still unwinding.
  if (!mainLoop_ || quitHandedOn_ || QThread::currentThread()->loopLevel() > 1) return;
  quitHandedOn_ = true;
  if (quit_) quit_();
}

}  // namespace app
