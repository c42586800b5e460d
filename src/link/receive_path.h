#pragma once
// The receive side of the link thread without the port: bytes in arrival order through the
// receive machine; good frames into the receive ring, errors into the latch.

#include <cstddef>
#include <cstdint>
#include <span>

#include "link/error_latch.h"
#include "link/receive_machine.h"
#include "link/receive_ring.h"

namespace seriallink {

class ReceivePath {
 public:
  ReceivePath(ReceiveRing& ring, ErrorLatch& latch) : ring_(ring), latch_(latch) {}

  // Feeds the bytes one by one; returns how many messages were stored. A good frame that finds
  // the ring full is dropped and latches 3; a bad length latches 4, a bad checksum 5 (each only
  // into an empty latch).
  std::size_t Feed(std::span<const std::uint8_t> bytes);

  // Back to waiting for a start byte (the link is opened again).
  void Reset() { machine_.Reset(); }

  const ReceiveMachine& Machine() const { return machine_; }

 private:
  ReceiveRing& ring_;
  ErrorLatch& latch_;
  ReceiveMachine machine_;
};

}  // namespace seriallink
