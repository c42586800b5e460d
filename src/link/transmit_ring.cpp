/*
 * Implements the transmit ring as a byte queue with one writer and one reader. Append copies a
 * whole frame in and publishes it with a release store of the write index. The consumer reads
 * contiguous blocks up to the write index or the buffer's end, and advances the read index with
 * Consume. WriteOut repeats NextBlock, the writer and Consume until the ring is empty or the
 * writer stops taking bytes.
 */
#include "link/transmit_ring.h"

#include <algorithm>
#include <cerrno>

namespace seriallink {
namespace {

// Adding kSize before subtracting keeps the unsigned result right after the write index has
// wrapped below read: write 10 and read 1000 give (10 + 1024 - 1000) % 1024 = 34.
std::size_t UsedBetween(unsigned write, unsigned read) {
  return (write + TransmitRing::kSize - read) % TransmitRing::kSize;
}

}  // namespace

bool TransmitRing::Append(std::span<const std::uint8_t> bytes) {
  const std::uint16_t w = write_.load(std::memory_order_relaxed);
  const std::uint16_t r = read_.load(std::memory_order_acquire);
  // Refusing at equality keeps one slot free, so equal indexes always mean empty, never full.
  if (UsedBetween(w, r) + bytes.size() >= kSize) return false;
  // With w at 1020 and a 10-byte frame, first is 4; the other 6 bytes go to the start of the
  // buffer.
  const std::size_t first = std::min<std::size_t>(bytes.size(), kSize - w);
  std::copy_n(bytes.begin(), first, buffer_.begin() + w);
  std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.end(), buffer_.begin());
  write_.store(static_cast<std::uint16_t>((w + bytes.size()) % kSize), std::memory_order_release);
  return true;
}

std::size_t TransmitRing::Used() const {
  return UsedBetween(write_.load(std::memory_order_acquire), read_.load(std::memory_order_acquire));
}

std::span<const std::uint8_t> TransmitRing::NextBlock() const {
  const std::uint16_t r = read_.load(std::memory_order_relaxed);
  const std::size_t used = UsedBetween(write_.load(std::memory_order_acquire), r);
  return {buffer_.data() + r, std::min<std::size_t>(used, kSize - r)};
}

void TransmitRing::Consume(std::size_t count) {
  const std::uint16_t r = read_.load(std::memory_order_relaxed);
  read_.store(static_cast<std::uint16_t>((r + count) % kSize), std::memory_order_release);
}

TransmitRing::Drain TransmitRing::WriteOut(const Writer& write) {
  for (;;) {
    const std::span<const std::uint8_t> block = NextBlock();
    if (block.empty()) return Drain::kEmpty;
    const ssize_t taken = write(block.data(), block.size());
    if (taken < 0) return errno == EAGAIN || errno == EINTR ? Drain::kBlocked : Drain::kFailed;
    Consume(static_cast<std::size_t>(taken));
    if (static_cast<std::size_t>(taken) < block.size()) return Drain::kBlocked;
  }
}

}  // namespace seriallink
