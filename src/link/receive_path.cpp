/*
 * Runs received bytes through the receive machine and sorts its results. Good frames go to the
 * ring, and each error kind goes to the latch under its own code.
 */
#include "link/receive_path.h"

namespace seriallink {

std::size_t ReceivePath::Feed(std::span<const std::uint8_t> bytes) {
  std::size_t stored = 0;
  for (std::uint8_t b : bytes) {
    switch (machine_.Feed(b)) {
      case ReceiveMachine::Step::kPending:
        break;
      case ReceiveMachine::Step::kFrame:
        if (ring_.Store(machine_.Message())) {
          ++stored;
        } else {
          // On a full ring the frame is lost. Code 3 is latched only if the latch holds nothing
          // yet.
          latch_.Latch(kBufferError);
        }
        break;
      case ReceiveMachine::Step::kLengthError:
        latch_.Latch(kMessageLengthError);
        break;
      case ReceiveMachine::Step::kChecksumError:
        latch_.Latch(kChecksumError);
        break;
    }
  }
  return stored;
}

}  // namespace seriallink
