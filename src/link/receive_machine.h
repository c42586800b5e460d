#pragma once
// The receive state machine: one step per received byte; checks the length and
// the checksum and assembles the message. Resynchronises by skipping to the next 0x01.

#include <array>
#include <cstdint>

#include "link/link_message.h"

namespace seriallink {

class ReceiveMachine {
 public:
  // The machine's states, numbered as in the Part.
  enum State : std::uint8_t { kWaitStart = 1, kLength = 2, kAddress = 3, kData = 4, kChecksum = 5 };

  enum class Step : std::uint8_t {
    kPending,        // the byte was taken; no frame has ended
    kFrame,          // a good frame ended; `Message()` holds it
    kLengthError,    // a length byte outside 7..38 (link error 4)
    kChecksumError,  // a frame whose bytes do not sum to 0xFF (link error 5)
  };

  Step Feed(std::uint8_t byte);

  // The last good frame, valid after `Feed` returned kFrame and until the next kFrame.
  const LinkMessage& Message() const { return message_; }

  State CurrentState() const { return state_; }
  void Reset() { state_ = kWaitStart; }

 private:
  State state_ = kWaitStart;
  std::uint8_t sum_ = 0;
  std::uint8_t length_ = 0;
  std::uint8_t remaining_ = 0;
  std::uint8_t addressBytes_ = 0;
  std::uint32_t address_ = 0;
  std::array<std::uint8_t, 32> data_{};
  std::uint8_t dataIndex_ = 0;
  LinkMessage message_;
};

}  // namespace seriallink
