#pragma once
// The UI callback queue's thread: carries calls posted by the controller onto the
// user-interface thread and delivers the 500 ms periodic tick there. Each drain runs on
// the user-interface thread as a queued call that the queue's thread waits for.

#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>

#include "common/ui_call_queue.h"

class UiCallThread : public QObject, public uiqueue::UiCallbackPoster {
  Q_OBJECT

 public:
  static constexpr int kTickIntervalMs = 500;

  // Created suspended: calls can be posted, nothing runs until Resume. Lives on the
  // user-interface thread.
  explicit UiCallThread(QObject* parent = nullptr);
  // Ends the thread as Terminate does.
  ~UiCallThread() override;

  // Any thread (one at a time); see UiCallbackPoster.
  bool Post(uiqueue::Handler handler, void* target, std::int32_t first,
            std::int32_t second) override;

  // The handler run once per counted tick (the main window's periodic handler).
  void SetPeriodicHandler(uiqueue::TickHandler handler, void* target);
  // Starts the thread.
  void Resume();
  // Tells the thread to end and waits for it; the tick timer no longer counts ticks, and
  // calls posted from now on are dropped.
  void Terminate();

  // Created with a 500 ms interval and stopped; each timeout counts one tick.
  QTimer& TickTimer() { return tickTimer_; }

 public slots:
  // Counts one tick (the tick timer's handler).
  void CountTick();

 protected:
  void customEvent(QEvent* event) override;

 private:
  uiqueue::UiCallQueue queue_;
  QTimer tickTimer_;
  bool started_ = false;
  std::atomic<std::uint32_t> drainEventsPosted_{0};
};
