#pragma once
// One received message of the serial link, as stored in the receive ring and handed to callers.

#include <array>
#include <cstdint>
#include <span>

namespace seriallink {

struct LinkMessage {
  std::uint32_t address = 0;               // the frame's 24-bit address
  std::uint8_t type = 0;                   // data byte 0
  std::uint8_t length = 0;                 // payload bytes after the type, 0..31
  std::array<std::uint8_t, 34> payload{};  // bytes 0 .. length - 1 are the payload

  std::span<const std::uint8_t> Payload() const { return {payload.data(), length}; }
};

}  // namespace seriallink
