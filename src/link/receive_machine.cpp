/*
 * Decodes the byte stream one byte at a time: wait for 0x01, then length, three address bytes,
 * data, checksum. It keeps a running sum from the start byte onward. Errors and complete frames
 * both send the machine back to waiting for a start byte. A good frame is copied into message_,
 * where it stays until the next good frame.
 */
#include "link/receive_machine.h"

#include <algorithm>

#include "link/frame.h"

namespace seriallink {

ReceiveMachine::Step ReceiveMachine::Feed(std::uint8_t byte) {
  if (state_ == kWaitStart) {
    if (byte == kFrameStart) {
      // The start byte counts in the sum, like every byte after it, checksum included.
      sum_ = kFrameStart;
      state_ = kLength;
    }
    return Step::kPending;
  }
  sum_ = static_cast<std::uint8_t>(sum_ + byte);
  switch (state_) {
    case kLength:
      if (byte < kMinFrameLength || byte > kMaxFrameLength) {
        state_ = kWaitStart;
        // The bad length byte is not looked at again as a possible start byte.
        return Step::kLengthError;
      }
      length_ = byte;
      address_ = 0;
      // The counter starts at 1 for the byte about to arrive; the third byte completes the
      // address.
      addressBytes_ = 1;
      state_ = kAddress;
      return Step::kPending;
    case kAddress:
      address_ = (address_ << 8) | byte;
      if (addressBytes_ == 3) {
        dataIndex_ = 0;
        // The data count is the length minus 6. Length 7 carries only the type byte, and 38 fills
        // all 32 slots of data_.
        remaining_ = static_cast<std::uint8_t>(length_ - kFrameOverhead);
        state_ = kData;
      } else {
        ++addressBytes_;
      }
      return Step::kPending;
    case kData:
      data_[dataIndex_++] = byte;
      if (--remaining_ == 0) state_ = kChecksum;
      return Step::kPending;
    case kChecksum:
      state_ = kWaitStart;
      // With the checksum added, a good frame sums to 0xFF, so adding 1 wraps to 0.
      if (static_cast<std::uint8_t>(sum_ + 1) != 0) return Step::kChecksumError;
      message_.address = address_;
      message_.type = data_[0];
      // The payload length is the data count minus the type byte, so 0 to 31.
      message_.length = static_cast<std::uint8_t>(dataIndex_ - 1);
      // Bytes past the payload are zero, never what an earlier, longer frame left there.
      message_.payload.fill(0);
      std::copy(data_.begin() + 1, data_.begin() + dataIndex_, message_.payload.begin());
      return Step::kFrame;
    case kWaitStart:
      break;
  }
  return Step::kPending;
}

}  // namespace seriallink
