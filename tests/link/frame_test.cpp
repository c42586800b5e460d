/*
 * Checks the frame builder three ways: against hand-worked byte strings, against the length and
 * checksum rule for every data count, and against the inputs it must refuse. Bytes turns the
 * builder's optional result into a plain vector, empty when the builder refused, so one EXPECT_EQ
 * covers both outcomes.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "link/frame.h"

namespace seriallink {
namespace {

std::vector<std::uint8_t> Bytes(const std::optional<Frame>& frame) {
  if (!frame) return {};
  const auto bytes = frame->Bytes();
  return {bytes.begin(), bytes.end()};
}

TEST(Frame, BuildsKnownFrames) {
  struct Case {
    std::uint32_t address;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> frame;
  };
  // Each expected frame is the start byte 0x01, a length byte equal to the data count plus 6,
  // three address bytes, the data and a checksum that makes all bytes sum to 0xFF mod 256; e.g.
  // 0x01+0x07+0x27 = 0x2F and 0x2F+0xD0 = 0xFF.
  const Case cases[] = {
      // Address 0, the single data byte 0x27.
      {0, {0x27}, {0x01, 0x07, 0x00, 0x00, 0x00, 0x27, 0xD0}},
      // Type 1 to the central unit: every microphone off.
      {0, {0x01, 0x00, 0x01}, {0x01, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0xF3}},
      // The address goes high byte first.
      {0x123456, {0x08, 0x02, 0x01}, {0x01, 0x09, 0x12, 0x34, 0x56, 0x08, 0x02, 0x01, 0x4E}},
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(BuildFrame(c.address, c.data)), c.frame);
  const std::uint8_t payload[] = {0x00, 0x01};
  // The type-and-payload form puts the type in front as the first data byte, so type 0x01 with
  // payload {0x00, 0x01} must give case 1's frame exactly.
  EXPECT_EQ(Bytes(BuildFrame(0, 0x01, payload)), cases[1].frame);
}

TEST(Frame, EveryDataCountFrom1To32SumsTo0xFF) {
  std::vector<std::uint8_t> data;
  for (std::size_t count = 1; count <= kMaxDataCount; ++count) {
    // count*37 cut to a byte makes each added byte differ, so every length gets a different
    // checksum.
    data.push_back(static_cast<std::uint8_t>(count * 37));
    const std::vector<std::uint8_t> frame = Bytes(BuildFrame(0xFEDCBA, data));
    ASSERT_EQ(frame.size(), count + 6);
    EXPECT_EQ(frame[1], count + 6);
    EXPECT_EQ(std::accumulate(frame.begin(), frame.end(), 0u) % 256, 0xFFu) << count;
  }
}

TEST(Frame, RefusesWhatCannotBeFramed) {
  const std::vector<std::uint8_t> none;
  const std::vector<std::uint8_t> tooMany(33, 0x10);
  const std::vector<std::uint8_t> one{0x05};
  EXPECT_FALSE(BuildFrame(0, none));
  EXPECT_FALSE(BuildFrame(0, tooMany));
  EXPECT_FALSE(BuildFrame(0x1000000, one));
  // A type plus 32 payload bytes is 33 data bytes, one too many; the line above uses 0x1000000,
  // one past the 24-bit address range.
  EXPECT_FALSE(BuildFrame(0, 0x05, std::vector<std::uint8_t>(32, 0)));
  // The highest address with 32 data bytes in all is the largest frame that is still accepted.
  EXPECT_TRUE(BuildFrame(0xFFFFFF, 0x05, std::vector<std::uint8_t>(31, 0)));
}

}  // namespace
}  // namespace seriallink
