#pragma once
// Ending the program by a signal (SIGTERM, SIGINT, SIGHUP) at any moment: during start-up,
// with a message box or another modal window up, or in the main loop. Every modal window is
// closed as its Cancel would (without its close questions), and once the program is back in
// its main loop the quit runs in order.

#include <QObject>
#include <QTimer>
#include <functional>

class QSocketNotifier;

namespace app {

class SignalQuit : public QObject {
  Q_OBJECT

 public:
  // Watches the signals from now on (one object per process).
  SignalQuit();
  ~SignalQuit() override;

  // True once a signal came, also before the event loop has seen it.
  static bool Requested();

  // Called just before the main loop: from its start the quit is handed to `quit` once no
  // modal window is left.
  void MainLoopStarted(std::function<void()> quit);

 private:
  void OnSignal();
  void CloseModalWindows();

  QSocketNotifier* notifier_ = nullptr;
  QTimer sweep_;  // from the signal on: closes modal windows that are (still) up
  std::function<void()> quit_;
  bool mainLoop_ = false;
  bool quitHandedOn_ = false;
};

}  // namespace app
