#include "common/ui_call_queue.h"

#include <utility>

namespace uiqueue {

UiCallQueue::~UiCallQueue() { Stop(); }

bool UiCallQueue::Post(Handler handler, void* target, std::int32_t first, std::int32_t second) {
  if (ending_.load(std::memory_order_acquire)) return true;
  const std::uint32_t next = (writeIndex_.load(std::memory_order_relaxed) + 1) % kEntries;
  // The slot at the read index may still be running in the drain, so the ring is full
  // one entry early.
  if (next == readIndex_.load(std::memory_order_acquire)) return false;
  entries_[next] = Call{handler, target, first, second};
  writeIndex_.store(next, std::memory_order_release);
  Wake();
  return true;
}

void UiCallQueue::SetPeriodicHandler(TickHandler handler, void* target) {
  periodic_ = handler;
  periodicTarget_ = target;
}

void UiCallQueue::CountTick() {
  ticks_.fetch_add(1, std::memory_order_release);
  Wake();
}

void UiCallQueue::Drain() {
  // A call may stop the queue from a nested event loop (a quit while it shows a message),
  // and that stop drains the rest itself: the read index is read afresh for every call and
  // each tick is taken before its handler runs, so nothing runs twice.
  for (;;) {
    const std::uint32_t read = readIndex_.load(std::memory_order_relaxed);
    if (read == writeIndex_.load(std::memory_order_acquire)) break;
    const std::uint32_t next = (read + 1) % kEntries;
    readIndex_.store(next, std::memory_order_release);
    const Call call = entries_[next];
    call.handler(call.target, call.first, call.second);
  }
  for (std::uint32_t ticks = ticks_.load(std::memory_order_acquire); ticks > 0;) {
    if (!ticks_.compare_exchange_weak(ticks, ticks - 1, std::memory_order_acq_rel)) continue;
    if (periodic_ != nullptr) periodic_(periodicTarget_);
    ticks = ticks_.load(std::memory_order_acquire);
  }
}

void UiCallQueue::Start(std::function<void()> requestDrain) {
  requestDrain_ = std::move(requestDrain);
  thread_ = std::thread([this] { Run(); });
}

void UiCallQueue::ServeDrain() {
  if (drainState_.load(std::memory_order_acquire) != kRequested) return;
  Drain();
  // A stop inside one of the calls may have served this drain already and let the thread
  // end: only a drain still asked for is answered.
  int requested = kRequested;
  if (drainState_.compare_exchange_strong(requested, kServed, std::memory_order_acq_rel))
    drainState_.notify_all();
}

void UiCallQueue::Stop() {
  ending_.store(true, std::memory_order_release);
  Wake();
  if (!thread_.joinable()) return;
  // The thread may be waiting for a drain that the event loop will not reach now.
  for (;;) {
    const int state = drainState_.load(std::memory_order_acquire);
    if (state == kFinished) break;
    if (state == kRequested)
      ServeDrain();
    else
      drainState_.wait(state, std::memory_order_acquire);
  }
  thread_.join();
}

bool UiCallQueue::Pending() const {
  return readIndex_.load(std::memory_order_acquire) !=
             writeIndex_.load(std::memory_order_acquire) ||
         ticks_.load(std::memory_order_acquire) > 0;
}

void UiCallQueue::Run() {
  for (;;) {
    // Read before looking for work, so that work arriving after the look changes it and
    // the wait below returns at once.
    const std::uint32_t seen = wake_.load(std::memory_order_acquire);
    if (ending_.load(std::memory_order_acquire)) break;
    if (!Pending()) {
      wake_.wait(seen, std::memory_order_acquire);
      continue;
    }
    SetDrainState(kRequested);
    requestDrain_();
    for (int state = kRequested; state == kRequested;) {
      drainState_.wait(state, std::memory_order_acquire);
      state = drainState_.load(std::memory_order_acquire);
    }
    SetDrainState(kIdle);
  }
  SetDrainState(kFinished);
}

void UiCallQueue::Wake() {
  wake_.fetch_add(1, std::memory_order_release);
  wake_.notify_one();
}

void UiCallQueue::SetDrainState(DrainState state) {
  drainState_.store(state, std::memory_order_release);
  drainState_.notify_all();
}

}  // namespace uiqueue
