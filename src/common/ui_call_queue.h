#pragma once
// The UI callback queue without the toolkit: a ring of 1024 calls (1023 can wait) filled
// by one producer thread, a count of periodic ticks, and the queue's own thread, which
// asks the user-interface thread to drain whenever calls or ticks wait and waits until
// that drain has run. The toolkit side supplies only the way to reach the
// user-interface thread (see uiqueue/ui_call_thread.h).

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "common/ui_queue.h"

namespace uiqueue {

// The periodic handler, run once per counted tick.
using TickHandler = void (*)(void* target);

class UiCallQueue final : public UiCallbackPoster {
 public:
  static constexpr std::uint32_t kEntries = 1024;

  UiCallQueue() = default;
  // Ends the thread as Stop does.
  ~UiCallQueue() override;
  UiCallQueue(const UiCallQueue&) = delete;
  UiCallQueue& operator=(const UiCallQueue&) = delete;

  // Producer thread.
  bool Post(Handler handler, void* target, std::int32_t first, std::int32_t second) override;

  // User-interface thread.
  void SetPeriodicHandler(TickHandler handler, void* target);
  void CountTick();
  // Runs every waiting call in posting order (calls posted meanwhile included), then the
  // periodic handler once per counted tick.
  void Drain();

  // Starts the queue's thread. requestDrain is called on that thread whenever work waits;
  // it must make the user-interface thread call ServeDrain, and the thread waits until it
  // has. Called once.
  void Start(std::function<void()> requestDrain);
  // User-interface thread: runs the drain the queue's thread is waiting for, if any.
  void ServeDrain();
  // User-interface thread: tells the thread to end and waits until it has, serving a
  // drain it waits for. Calls posted from now on are dropped.
  void Stop();

 private:
  struct Call {
    Handler handler = nullptr;
    void* target = nullptr;
    std::int32_t first = 0;
    std::int32_t second = 0;
  };
  enum DrainState : int { kIdle, kRequested, kServed, kFinished };

  bool Pending() const;
  void Run();
  void Wake();
  void SetDrainState(DrainState state);

  std::array<Call, kEntries> entries_{};
  std::atomic<std::uint32_t> writeIndex_{0};  // written by the producer only
  std::atomic<std::uint32_t> readIndex_{0};   // written by the drain only
  std::atomic<std::uint32_t> ticks_{0};       // raised and lowered on the user-interface thread
  TickHandler periodic_ = nullptr;
  void* periodicTarget_ = nullptr;

  std::atomic<bool> ending_{false};
  std::atomic<std::uint32_t> wake_{0};  // changes whenever the thread has something to do
  std::atomic<int> drainState_{kIdle};
  std::function<void()> requestDrain_;
  std::thread thread_;
};

}  // namespace uiqueue
