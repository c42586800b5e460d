/*
 * Builds link frames: start byte, length, 24-bit address, data, and a checksum that brings the
 * 8-bit sum of all bytes to 0xFF. The type-and-payload overload packs its arguments into one data
 * buffer and defers to the data overload, which does all the checking and layout.
 */
#include "link/frame.h"

#include <algorithm>

namespace seriallink {

std::uint8_t FrameChecksum(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  // Example: the bytes 01 07 00 00 05 10 sum to 0x1D, giving 0xFF - 0x1D = 0xE2. Adding 0xE2
  // brings the total to 0xFF.
  return static_cast<std::uint8_t>(0xFFu - (sum & 0xFFu));
}

std::optional<Frame> BuildFrame(std::uint32_t address, std::span<const std::uint8_t> data) {
  if (data.empty() || data.size() > kMaxDataCount || address > kMaxAddress) return std::nullopt;
  Frame frame;
  // Size is the data count plus 6. One data byte gives 7 and 32 give 38, the two ends of the
  // length range the receiver accepts.
  frame.size = static_cast<std::uint8_t>(data.size() + kFrameOverhead);
  frame.bytes[0] = kFrameStart;
  frame.bytes[1] = frame.size;
  frame.bytes[2] = static_cast<std::uint8_t>(address >> 16);
  frame.bytes[3] = static_cast<std::uint8_t>(address >> 8);
  frame.bytes[4] = static_cast<std::uint8_t>(address);
  std::copy(data.begin(), data.end(), frame.bytes.begin() + 5);
  // The checksum covers every byte before it.
  frame.bytes[frame.size - 1u] = FrameChecksum({frame.bytes.data(), frame.size - 1u});
  return frame;
}

std::optional<Frame> BuildFrame(std::uint32_t address, std::uint8_t type,
                                std::span<const std::uint8_t> payload) {
  // More than 31 payload bytes would overflow the 32-byte buffer, so it is refused here, before
  // the copy.
  if (payload.size() > kMaxPayload) return std::nullopt;
  std::array<std::uint8_t, kMaxDataCount> data{};
  data[0] = type;
  std::copy(payload.begin(), payload.end(), data.begin() + 1);
  return BuildFrame(address, std::span<const std::uint8_t>(data.data(), payload.size() + 1));
}

}  // namespace seriallink
