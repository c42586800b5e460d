#pragma once
// The frame on the wire: 0x01, length, three address bytes (high first), the data
// bytes (type first), and a checksum that makes the sum of all bytes 0xFF modulo 256.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace seriallink {

inline constexpr std::uint8_t kFrameStart = 0x01;
inline constexpr std::uint8_t kFrameOverhead = 6;  // start, length, address (3), checksum
inline constexpr std::uint8_t kMinFrameLength = 7;
inline constexpr std::uint8_t kMaxFrameLength = 38;
inline constexpr std::size_t kMaxDataCount = 32;  // the type byte and up to 31 payload bytes
inline constexpr std::size_t kMaxPayload = kMaxDataCount - 1;
inline constexpr std::uint32_t kMaxAddress = 0xFFFFFF;

// The expected type that accepts any message in `ReceiveMessage`; no message type has it.
inline constexpr std::uint8_t kAnyType = 0x4F;

struct Frame {
  std::array<std::uint8_t, kMaxFrameLength> bytes{};
  std::uint8_t size = 0;

  std::span<const std::uint8_t> Bytes() const { return {bytes.data(), size}; }
};

// 255 minus the 8-bit sum of the bytes: the checksum of a frame whose other bytes these are.
std::uint8_t FrameChecksum(std::span<const std::uint8_t> bytes);

// The frame carrying `data` (type byte first) to `address`. Empty when the data count is
// outside 1..32 or the address does not fit in 24 bits.
std::optional<Frame> BuildFrame(std::uint32_t address, std::span<const std::uint8_t> data);

// The same with the type byte and the payload given apart (payload up to 31 bytes).
std::optional<Frame> BuildFrame(std::uint32_t address, std::uint8_t type,
                                std::span<const std::uint8_t> payload);

}  // namespace seriallink
