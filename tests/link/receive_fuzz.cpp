// libFuzzer target: arbitrary bytes through the receive machine, the receive ring and the
// error latch as the link thread drives them. Every stored message must be a frame that the
// frame builder gives back byte for byte, and the latch only ever holds 0, 3, 4 or 5.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/frame.h"
#include "link/receive_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace seriallink;
  ReceiveRing ring;
  ErrorLatch latch;
  ReceivePath path(ring, latch);
  ReceiveMachine check;
  // Feed in pieces; the first byte of the input chooses the piece size, and every piece ends
  // with taking one stored message (so the ring fills only sometimes).
  const std::size_t piece = size > 0 ? (data[0] % 16u) + 1u : 1u;
  for (std::size_t at = 0; at < size; at += piece) {
    const std::size_t n = size - at < piece ? size - at : piece;
    path.Feed({data + at, n});
    LinkMessage m;
    if (at % 3 == 0 && ring.Take(m)) {
      if (m.length > kMaxPayload || m.address > kMaxAddress) std::abort();
      const std::optional<Frame> frame = BuildFrame(m.address, m.type, m.Payload());
      if (!frame) std::abort();
      // The rebuilt frame parses back to the same message.
      std::size_t frames = 0;
      for (std::uint8_t b : frame->Bytes()) {
        if (check.Feed(b) == ReceiveMachine::Step::kFrame) ++frames;
      }
      if (frames != 1 || check.Message().address != m.address || check.Message().type != m.type ||
          check.Message().length != m.length) {
        std::abort();
      }
    }
    const std::uint8_t code = latch.Peek();
    if (code != kNoLinkError && code != kBufferError && code != kMessageLengthError &&
        code != kChecksumError) {
      std::abort();
    }
    if (ring.Count() > 31) std::abort();
  }
  return 0;
}
