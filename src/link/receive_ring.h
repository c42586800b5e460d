#pragma once
// The receive ring: 32 message slots, single producer (the link thread) and
// single consumer (the caller of ReceiveMessage). Empty when the indexes are equal, full when
// the slot after the write index is the read index, so at most 31 messages are held.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "link/link_message.h"

namespace seriallink {

class ReceiveRing {
 public:
  static constexpr std::uint16_t kSlots = 32;

  // Producer: stores a copy of the message; false (nothing stored) when the ring is full.
  bool Store(const LinkMessage& message);

  // Consumer: moves the oldest message out; false when the ring is empty.
  bool Take(LinkMessage& message);

  // Consumer: forgets every stored message.
  void Forget();

  std::size_t Count() const;

 private:
  std::array<LinkMessage, kSlots> slots_{};
  // Written by the producer only; published with release after the slot it covers.
  std::atomic<std::uint16_t> write_{0};
  // Written by the consumer only.
  std::atomic<std::uint16_t> read_{0};
};

}  // namespace seriallink
