#pragma once
// The far end of a pseudo-terminal pair for the link tests: raw bytes in and out of the master
// side, and frames parsed with the link's own receive machine.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <vector>

#include "link/frame.h"
#include "link/receive_machine.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes FrameBytes(std::uint32_t address, std::uint8_t type, const Bytes& payload) {
  const std::optional<seriallink::Frame> frame = seriallink::BuildFrame(address, type, payload);
  return {frame->Bytes().begin(), frame->Bytes().end()};
}

// Writes all bytes to a non-blocking descriptor, waiting for room when needed.
inline bool WriteAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 2000) <= 0) return false;
  }
  return true;
}

// Reads from a non-blocking descriptor until the machine completes a good frame or `limit`
// passes without one.
inline std::optional<seriallink::LinkMessage> ReadFrame(int fd, seriallink::ReceiveMachine& machine,
                                                        std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::uint8_t byte = 0;
    const ssize_t n = read(fd, &byte, 1);
    if (n == 1) {
      if (machine.Feed(byte) == seriallink::ReceiveMachine::Step::kFrame) return machine.Message();
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
  }
}

}  // namespace linktest
