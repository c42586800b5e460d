#include "uiqueue/ui_call_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <thread>
#include <vector>

namespace {

// Records what ran on the user-interface thread and ends the event loop at a count.
struct Recorder {
  QEventLoop loop;
  std::vector<std::int32_t> seen;
  std::size_t quitAt = 0;
  bool offThread = false;

  void Note(std::int32_t value) {
    offThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
    seen.push_back(value);
    if (seen.size() == quitAt) loop.quit();
  }
  void Record(std::int32_t first, std::int32_t /*second*/) { Note(first); }
  static void Tick(void* target) { static_cast<Recorder*>(target)->Note(-1); }
};

constexpr uiqueue::Handler kRecord = &uiqueue::MemberHandler<&Recorder::Record>;

TEST(UiCallThread, CallsFromTheProducerRunOnTheUiThreadInOrder) {
  constexpr std::int32_t kCalls = 5000;
  Recorder recorder;
  recorder.quitAt = kCalls;
  UiCallThread synch;
  synch.Resume();
  std::thread producer([&] {
    for (std::int32_t i = 0; i < kCalls; ++i)
      while (!synch.Post(kRecord, &recorder, i, 0)) std::this_thread::yield();
  });
  recorder.loop.exec();
  producer.join();
  ASSERT_EQ(recorder.seen.size(), static_cast<std::size_t>(kCalls));
  for (std::int32_t i = 0; i < kCalls; ++i)
    ASSERT_EQ(recorder.seen[static_cast<std::size_t>(i)], i);
  EXPECT_FALSE(recorder.offThread);

  // Ending while the thread may be waiting for a drain returns; nothing posted after
  // the end runs, and nothing runs twice.
  synch.Post(kRecord, &recorder, kCalls, 0);
  synch.Terminate();
  EXPECT_TRUE(synch.Post(kRecord, &recorder, kCalls + 1, 0));
  QCoreApplication::processEvents();
  EXPECT_LE(recorder.seen.size(), static_cast<std::size_t>(kCalls + 1));
  EXPECT_NE(recorder.seen.back(), kCalls + 1);
}

TEST(UiCallThread, TicksCountedWhileTheUiThreadIsBusyRunAfterTheCallsInOneDrain) {
  Recorder recorder;
  recorder.quitAt = 5;
  UiCallThread synch;
  synch.SetPeriodicHandler(&Recorder::Tick, &recorder);
  synch.Resume();
  // This thread stays busy (out of the event loop) while the calls and ticks arrive.
  synch.Post(kRecord, &recorder, 1, 0);
  synch.CountTick();
  synch.CountTick();
  synch.CountTick();
  synch.Post(kRecord, &recorder, 2, 0);
  recorder.loop.exec();
  EXPECT_EQ(recorder.seen, (std::vector<std::int32_t>{1, 2, -1, -1, -1}));
}

}  // namespace
