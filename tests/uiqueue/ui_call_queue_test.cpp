#include "common/ui_call_queue.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace {

using uiqueue::UiCallQueue;

// What the drains ran: the first argument of each call, -1 for each periodic tick.
struct Recorder {
  std::vector<std::int32_t> seen;
  void Record(std::int32_t first, std::int32_t /*second*/) { seen.push_back(first); }
  static void Tick(void* target) { static_cast<Recorder*>(target)->seen.push_back(-1); }
};

constexpr uiqueue::Handler kRecord = &uiqueue::MemberHandler<&Recorder::Record>;

std::vector<std::int32_t> Sequence(std::int32_t count) {
  std::vector<std::int32_t> values(static_cast<std::size_t>(count));
  std::iota(values.begin(), values.end(), 0);
  return values;
}

// Stands in for the user-interface thread: the test's own thread serves each drain the
// queue's thread asks for.
struct FakeUiThread {
  std::atomic<std::uint32_t> requests{0};
  std::uint32_t served = 0;

  std::function<void()> Requester() {
    return [this] {
      requests.fetch_add(1, std::memory_order_release);
      requests.notify_one();
    };
  }
  void WaitForRequest() { requests.wait(served, std::memory_order_acquire); }
  void ServeOne(UiCallQueue& queue) {
    WaitForRequest();
    ++served;
    queue.ServeDrain();
  }
};

TEST(UiCallQueue, HoldsAtMost1023CallsUntilADrainRunsThemInOrderOnce) {
  UiCallQueue queue;
  Recorder recorder;
  std::int32_t next = 0;
  for (int round = 0; round < 2; ++round) {  // the second round wraps around the ring
    for (int i = 0; i < 1023; ++i) ASSERT_TRUE(queue.Post(kRecord, &recorder, next++, 0));
    EXPECT_FALSE(queue.Post(kRecord, &recorder, 9999, 0));
    queue.Drain();
    queue.Drain();  // nothing runs twice
  }
  EXPECT_EQ(recorder.seen, Sequence(2046));
  EXPECT_TRUE(queue.Post(kRecord, &recorder, 2046, 0));
}

TEST(UiCallQueue, DrainRunsCallsThenOneHandlerCallPerTick) {
  UiCallQueue queue;
  Recorder recorder;
  queue.SetPeriodicHandler(&Recorder::Tick, &recorder);
  queue.Post(kRecord, &recorder, 1, 0);
  queue.CountTick();
  queue.CountTick();
  queue.CountTick();
  queue.Post(kRecord, &recorder, 2, 0);
  queue.Drain();
  EXPECT_EQ(recorder.seen, (std::vector<std::int32_t>{1, 2, -1, -1, -1}));

  // Without a periodic handler ticks are counted down and nothing runs.
  UiCallQueue bare;
  Recorder none;
  bare.CountTick();
  bare.CountTick();
  bare.Drain();
  bare.SetPeriodicHandler(&Recorder::Tick, &none);
  bare.Drain();
  EXPECT_TRUE(none.seen.empty());
}

TEST(UiCallQueueThread, TicksCountedWhileTheUiThreadIsBusyRunInOneDrain) {
  UiCallQueue queue;
  Recorder recorder;
  FakeUiThread ui;
  queue.SetPeriodicHandler(&Recorder::Tick, &recorder);
  queue.Start(ui.Requester());
  queue.CountTick();  // the thread asks for a drain here, but the user-interface
  queue.CountTick();  // thread is busy until it serves it below
  queue.CountTick();
  ui.ServeOne(queue);
  EXPECT_EQ(recorder.seen, (std::vector<std::int32_t>{-1, -1, -1}));
  queue.Stop();
}

TEST(UiCallQueueThread, StopServesAWaitingDrainAndLaterPostsAreDropped) {
  UiCallQueue queue;
  Recorder recorder;
  FakeUiThread ui;
  queue.Start(ui.Requester());
  ASSERT_TRUE(queue.Post(kRecord, &recorder, 7, 0));
  ui.WaitForRequest();
  queue.Stop();  // the thread is blocked waiting for this drain: must not hang
  EXPECT_EQ(recorder.seen, (std::vector<std::int32_t>{7}));

  EXPECT_TRUE(queue.Post(kRecord, &recorder, 8, 0));
  queue.Drain();
  EXPECT_EQ(recorder.seen, (std::vector<std::int32_t>{7}));
}

// A call that stops the queue from inside the drain, as a quit does while a notice handler
// shows a message box: the stop serves the drain the thread waits for, which runs the
// remaining calls and the tick; the outer drain must not run them again.
struct StoppingRecorder : Recorder {
  UiCallQueue* queue = nullptr;
  void RecordAndStop(std::int32_t first, std::int32_t second) {
    Record(first, second);
    if (first == 1) queue->Stop();
  }
};

TEST(UiCallQueueThread, AStopInsideACallRunsEveryWaitingCallAndTickOnce) {
  UiCallQueue queue;
  StoppingRecorder recorder;
  recorder.queue = &queue;
  FakeUiThread ui;
  queue.SetPeriodicHandler(&Recorder::Tick, &recorder);
  for (std::int32_t i = 1; i <= 3; ++i)
    ASSERT_TRUE(queue.Post(&uiqueue::MemberHandler<&StoppingRecorder::RecordAndStop>, &recorder,
                           i, 0));
  queue.CountTick();
  queue.Start(ui.Requester());
  ui.ServeOne(queue);
  EXPECT_EQ(recorder.seen, (std::vector<std::int32_t>{1, 2, 3, -1}));
  queue.Drain();
  EXPECT_EQ(recorder.seen, (std::vector<std::int32_t>{1, 2, 3, -1}));
}

TEST(UiCallQueueThread, ProducerThreadPostsWhileDrainsRun) {
  constexpr std::int32_t kCalls = 50000;
  UiCallQueue queue;
  Recorder recorder;
  FakeUiThread ui;
  queue.Start(ui.Requester());
  std::thread producer([&] {
    for (std::int32_t i = 0; i < kCalls; ++i)
      while (!queue.Post(kRecord, &recorder, i, 0)) std::this_thread::yield();
  });
  while (recorder.seen.size() < static_cast<std::size_t>(kCalls)) ui.ServeOne(queue);
  producer.join();
  queue.Stop();
  EXPECT_EQ(recorder.seen, Sequence(kCalls));
}

}  // namespace
