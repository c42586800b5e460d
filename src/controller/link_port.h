#pragma once
// What the controller and the connection need of the serial link: send a frame, take
// the next received message, and the link's error latch. The link thread implements
// it; tests use a scripted peer.

#include <cstdint>

#include "link/frame.h"
#include "link/link_message.h"

namespace controller {

using seriallink::LinkMessage;

inline constexpr std::uint8_t kAnyTypeReply = seriallink::kAnyType;
inline constexpr std::uint32_t kReplyTimeoutMs = 2000;
inline constexpr std::uint8_t kMessageTypeError = 6;

class LinkPort {
 public:
  virtual ~LinkPort() = default;
  // data holds the type byte first, then the payload.
  virtual bool SendFrame(std::uint32_t address, const std::uint8_t* data, std::uint8_t count) = 0;
  // The next received message; false on time-out or when it is not of expectedType
  // (kAnyTypeReply takes any). The message is consumed either way.
  virtual bool ReceiveMessage(std::uint32_t timeoutMs, std::uint8_t expectedType, LinkMessage& message) = 0;
  virtual void FlushReceived() = 0;
  virtual void SetLinkError(std::uint8_t code) = 0;
};

}  // namespace controller
