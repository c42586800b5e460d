#pragma once
// The transmit ring: 1024 bytes, single producer (the caller of SendFrame) and
// single consumer (the link thread). Used bytes = (write - read) modulo 1024; an append is
// refused when used bytes + its size would reach 1024, so at most 1023 bytes are held.

#include <sys/types.h>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace seriallink {

class TransmitRing {
 public:
  static constexpr std::uint16_t kSize = 1024;

  // Producer: copies the bytes in one piece, wrapping at the end of the buffer; false (nothing
  // stored) when used bytes + size >= 1024.
  bool Append(std::span<const std::uint8_t> bytes);

  std::size_t Used() const;

  // Consumer: the bytes from the read index up to the write index or to the end of the buffer,
  // whichever comes first.
  std::span<const std::uint8_t> NextBlock() const;

  // Consumer: the first `count` bytes of `NextBlock()` have been written.
  void Consume(std::size_t count);

  // What `WriteOut` ended with.
  enum class Drain : std::uint8_t { kEmpty, kBlocked, kFailed };

  // Consumer: hands the held bytes to `write` one contiguous block at a time (so a frame that
  // wraps goes out as two writes, the first ending at the buffer's end) until the ring is empty,
  // `write` takes less than it was offered (kBlocked) or reports an error (kFailed). `write`
  // returns the number of bytes it took, or -1 with errno set (EAGAIN counts as blocked).
  using Writer = std::function<ssize_t(const std::uint8_t* data, std::size_t size)>;
  Drain WriteOut(const Writer& write);

 private:
  std::array<std::uint8_t, kSize> buffer_{};
  std::atomic<std::uint16_t> write_{0};  // written by the producer only
  std::atomic<std::uint16_t> read_{0};   // written by the consumer only
};

}  // namespace seriallink
