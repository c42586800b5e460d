#pragma once
// A scripted central unit for the controller's tests: records every frame the console
// sends and answers it at once through a replaceable responder.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "controller/link_port.h"
#include "controller/notices.h"

namespace testlink {

struct Frame {
  std::uint32_t address = 0;
  std::vector<std::uint8_t> data;  // type first
  bool operator==(const Frame&) const = default;
};

// "address:type,p0,p1..." in test messages.
inline std::ostream& operator<<(std::ostream& os, const Frame& f) {
  os << f.address << ':';
  for (std::size_t i = 0; i < f.data.size(); ++i) os << (i ? "," : "") << int{f.data[i]};
  return os;
}

inline controller::LinkMessage Reply(std::uint8_t type, std::vector<std::uint8_t> payload = {},
                                     std::uint32_t address = 0) {
  controller::LinkMessage m;
  m.address = address;
  m.type = type;
  m.length = static_cast<std::uint8_t>(payload.size());
  for (std::size_t i = 0; i < payload.size(); ++i) m.payload[i] = payload[i];
  return m;
}

class FakeLink : public controller::LinkPort {
 public:
  using Responder = std::function<std::optional<controller::LinkMessage>(const Frame&)>;

  // By default every message is acknowledged with type 2.
  Responder responder = [](const Frame&) { return Reply(2); };
  // Written by whoever sends (the controller thread in threaded tests): read it through
  // OfType and Types there, which hold the lock.
  std::vector<Frame> sent;
  int flushes = 0;
  std::uint8_t latch = 0;

  bool SendFrame(std::uint32_t address, const std::uint8_t* data, std::uint8_t count) override {
    Frame f{address, std::vector<std::uint8_t>(data, data + count)};
    {
      std::lock_guard lock(sentMutex_);
      sent.push_back(f);
    }
    if (auto reply = responder(f)) pending_.push_back(*reply);
    return true;
  }
  bool ReceiveMessage(std::uint32_t, std::uint8_t expected, controller::LinkMessage& m) override {
    if (pending_.empty()) return false;
    m = pending_.front();
    pending_.pop_front();
    return expected == controller::kAnyTypeReply || m.type == expected;
  }
  void FlushReceived() override {
    ++flushes;
    pending_.clear();
  }
  void SetLinkError(std::uint8_t code) override { latch = code; }

  // The frames sent of one type, in order.
  std::vector<Frame> OfType(std::uint8_t type) const {
    std::lock_guard lock(sentMutex_);
    std::vector<Frame> out;
    for (const auto& f : sent)
      if (!f.data.empty() && f.data[0] == type) out.push_back(f);
    return out;
  }
  std::vector<std::uint8_t> Types() const {
    std::lock_guard lock(sentMutex_);
    std::vector<std::uint8_t> out;
    for (const auto& f : sent) out.push_back(f.data.at(0));
    return out;
  }

 private:
  std::deque<controller::LinkMessage> pending_;
  mutable std::mutex sentMutex_;
};

struct RecordedNotice {
  controller::Notice notice;
  std::int32_t first, second;
  bool operator==(const RecordedNotice&) const = default;
};

class NoticeRecorder : public controller::NoticeSink {
 public:
  std::vector<RecordedNotice> notices;
  void Post(controller::Notice n, std::int32_t a, std::int32_t b) override { notices.push_back({n, a, b}); }
  int Count(controller::Notice n) const {
    int c = 0;
    for (const auto& r : notices) c += r.notice == n;
    return c;
  }
};

}  // namespace testlink
