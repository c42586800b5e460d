#pragma once
// The link's one-byte error latch: holds the first error since it was last taken;
// code 6 replaces whatever is held. Shared between the link thread and its callers.

#include <atomic>
#include <cstdint>

namespace seriallink {

enum LinkErrorCode : std::uint8_t {
  kNoLinkError = 0,
  kSynchronisationError = 1,  // not set by this system
  kCharacterError = 2,        // not set by this system
  kBufferError = 3,           // a good frame arrived while the receive ring was full
  kMessageLengthError = 4,    // a length byte outside 7..38
  kChecksumError = 5,         // a frame whose bytes do not sum to 0xFF
  kMessageTypeError = 6,      // an exchange got no reply or one of the wrong type (the controller)
};

class ErrorLatch {
 public:
  // Codes 3, 4 and 5: stored only when the latch is empty.
  void Latch(std::uint8_t code) {
    std::uint8_t empty = kNoLinkError;
    value_.compare_exchange_strong(empty, code, std::memory_order_acq_rel,
                                   std::memory_order_acquire);
  }
  // Stores the code whatever is held (used with code 6).
  void Set(std::uint8_t code) { value_.store(code, std::memory_order_release); }
  // Returns the held code and clears the latch.
  std::uint8_t Take() { return value_.exchange(kNoLinkError, std::memory_order_acq_rel); }
  std::uint8_t Peek() const { return value_.load(std::memory_order_acquire); }

 private:
  std::atomic<std::uint8_t> value_{kNoLinkError};
};

}  // namespace seriallink
