#pragma once
// Watches whether the central unit answers: every exchange goes through it on its way to the
// link. An answer of any kind means it answers; a wait for the central unit's own answer that
// runs out means it has stopped (a delegate unit that is switched off says nothing of the
// central unit). Each change is told once.

#include <atomic>
#include <chrono>
#include <functional>

#include "controller/link_port.h"

namespace controller {

class AnswerWatch : public LinkPort {
 public:
  AnswerWatch(LinkPort& link, std::function<void(bool answering)> changed)
      : link_(link), changed_(std::move(changed)) {}

  bool SendFrame(std::uint32_t address, const std::uint8_t* data, std::uint8_t count) override {
    lastAddress_ = address;
    return link_.SendFrame(address, data, count);
  }
  bool ReceiveMessage(std::uint32_t timeoutMs, std::uint8_t expectedType, LinkMessage& message) override {
    const bool got = link_.ReceiveMessage(timeoutMs, expectedType, message);
    if (got) {
      lastAnswer_.store(SteadyMs(), std::memory_order_release);
      Set(true);
    } else if (lastAddress_ == 0 && expectedType == kAnyTypeReply) {
      Set(false);  // with any type accepted, false is a wait that ran out
    }
    return got;
  }
  void FlushReceived() override { link_.FlushReceived(); }
  void SetLinkError(std::uint8_t code) override { link_.SetLinkError(code); }

  // Any thread.
  bool Answering() const { return answering_.load(std::memory_order_acquire); }
  // Milliseconds since the last answer of any kind (since the start when none came yet).
  std::int64_t MsSinceAnswer() const { return SteadyMs() - lastAnswer_.load(std::memory_order_acquire); }

 private:
  void Set(bool answering) {
    if (answering_.exchange(answering, std::memory_order_acq_rel) == answering) return;
    if (changed_) changed_(answering);
  }

  static std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  LinkPort& link_;
  std::function<void(bool)> changed_;
  std::atomic<std::int64_t> lastAnswer_{SteadyMs()};
  std::uint32_t lastAddress_ = 0;
  // The controller polls only after a connect that was answered.
  std::atomic<bool> answering_{true};
};

}  // namespace controller
