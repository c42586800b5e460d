// The receive state machine, the receive ring and the error latch together, as the link
// thread drives them (no thread, no port).
#include <gtest/gtest.h>

#include <vector>

#include "link/frame.h"
#include "link/receive_path.h"

namespace seriallink {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Used only with addresses and payloads that the builder accepts, since the optional is read
// without a check.
Bytes FrameBytes(std::uint32_t address, std::uint8_t type, const Bytes& payload) {
  const std::optional<Frame> frame = BuildFrame(address, type, payload);
  return {frame->Bytes().begin(), frame->Bytes().end()};
}

// The path writes finished frames into the fixture's ring and error codes into its latch; Feed
// returns how many frames that call stored.
class ReceiveTest : public testing::Test {
 protected:
  std::size_t Feed(const Bytes& bytes) { return path_.Feed(bytes); }
  std::vector<LinkMessage> TakeAll() {
    std::vector<LinkMessage> out;
    LinkMessage m;
    while (ring_.Take(m)) out.push_back(m);
    return out;
  }

  ReceiveRing ring_;
  ErrorLatch latch_;
  ReceivePath path_{ring_, latch_};
};

// A short frame after a long one carries nothing of the long one past its own payload.
TEST_F(ReceiveTest, ShortFrameKeepsNoBytesOfAnEarlierFrame) {
  Feed(FrameBytes(0, 39, {1, 2, 3, 4, 5, 6, 7}));
  Feed(FrameBytes(0, 39, {9, 9}));
  const std::vector<LinkMessage> got = TakeAll();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].length, 2);
  // Every byte from index 2 to the end of the fixed payload array must be zero, not left over as
  // 3..7 from the first frame.
  for (std::size_t i = 2; i < got[1].payload.size(); ++i) EXPECT_EQ(got[1].payload[i], 0) << i;
}

TEST_F(ReceiveTest, AcceptsKnownFrames) {
  // These are the same bytes the builder test produces, so builder and receiver agree on the
  // format.
  EXPECT_EQ(Feed({0x01, 0x07, 0x00, 0x00, 0x00, 0x27, 0xD0}), 1u);
  EXPECT_EQ(Feed({0x01, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0xF3}), 1u);
  const std::vector<LinkMessage> got = TakeAll();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].address, 0u);
  EXPECT_EQ(got[0].type, 0x27);
  // Length counts payload bytes only: a frame with length byte 7 carries just the type.
  EXPECT_EQ(got[0].length, 0);
  EXPECT_EQ(got[1].type, 0x01);
  EXPECT_EQ(Bytes(got[1].Payload().begin(), got[1].Payload().end()), (Bytes{0x00, 0x01}));
  EXPECT_EQ(latch_.Take(), kNoLinkError);
}

TEST_F(ReceiveTest, ShortestAndLongestFramesRoundTrip) {
  // A 31-byte payload plus the type is 32 data bytes, the largest frame; the empty payload gives
  // the smallest, with length byte 7.
  const Bytes longest(31, 0xA5);
  EXPECT_EQ(Feed(FrameBytes(0xABCDEF, 0x29, longest)), 1u);
  EXPECT_EQ(Feed(FrameBytes(0x000001, 0x02, {})), 1u);
  const std::vector<LinkMessage> got = TakeAll();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].address, 0xABCDEFu);
  EXPECT_EQ(got[0].length, 31);
  EXPECT_EQ(Bytes(got[0].Payload().begin(), got[0].Payload().end()), longest);
  EXPECT_EQ(got[1].address, 1u);
  EXPECT_EQ(got[1].length, 0);
}

// Valid length bytes are 7 to 38 (6 plus 1 to 32 data bytes); 6 and 39 sit just outside, 0 and 255
// at the far ends.
TEST_F(ReceiveTest, LengthOutside7To38LatchesCode4AndSkipsToTheNextStartByte) {
  for (std::uint8_t length :
       {std::uint8_t{6}, std::uint8_t{39}, std::uint8_t{0}, std::uint8_t{255}}) {
    // The bytes after the bad length look like a frame body; they are skipped.
    EXPECT_EQ(Feed({0x01, length, 0x00, 0x00, 0x00, 0x27, 0xD0}), 0u);
    EXPECT_EQ(path_.Machine().CurrentState(), ReceiveMachine::kWaitStart);
    EXPECT_EQ(Feed({0x01, 0x07, 0x00, 0x00, 0x00, 0x27, 0xD0}), 1u);
    // The code stays latched through the good frame and is read only afterwards.
    EXPECT_EQ(latch_.Take(), kMessageLengthError) << int{length};
    EXPECT_EQ(TakeAll().size(), 1u);
  }
}

TEST_F(ReceiveTest, OneFlippedBitIsNeverStored) {
  const Bytes good = FrameBytes(0x0A0B0C, 0x29, {0x00, 0xBB});
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes bad = good;
      bad[at] = static_cast<std::uint8_t>(bad[at] ^ (1u << bit));
      // Zeros after it complete a frame whose length grew; they never start one.
      bad.resize(bad.size() + kMaxFrameLength, 0x00);
      EXPECT_EQ(Feed(bad), 0u) << "byte " << at << " bit " << bit;
      // Take clears the latch, so each flip is judged on its own.
      const std::uint8_t code = latch_.Take();
      if (at == 0) {
        EXPECT_EQ(code, kNoLinkError);  // no start byte: skipped as noise
      } else if (at == 1) {
        EXPECT_TRUE(code == kMessageLengthError || code == kChecksumError) << int{code};
      } else {
        EXPECT_EQ(code, kChecksumError) << "byte " << at << " bit " << bit;
      }
      // Each case must end back at waiting for a start byte, so the next flipped frame starts
      // clean.
      EXPECT_EQ(path_.Machine().CurrentState(), ReceiveMachine::kWaitStart);
    }
  }
  EXPECT_EQ(ring_.Count(), 0u);
}

TEST_F(ReceiveTest, NoiseBeforeAFrameIsSkippedAndAStartByteInsideAFrameMeansNothing) {
  // This noise holds no 0x01, while the frame's address and payload carry 0x01 bytes that must be
  // read as data.
  Bytes stream = {0xFF, 0x00, 0x7E, 0x42};
  const Bytes frame = FrameBytes(0x010101, 0x01, {0x01, 0x01});
  stream.insert(stream.end(), frame.begin(), frame.end());
  EXPECT_EQ(Feed(stream), 1u);
  const std::vector<LinkMessage> got = TakeAll();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].address, 0x010101u);
  EXPECT_EQ(latch_.Take(), kNoLinkError);
}

TEST_F(ReceiveTest, ThirtyTwoFramesIntoAnUntouchedRingKeepThe31AndLatchCode3) {
  // Nothing is taken while feeding, so the 32nd frame finds the ring full at 31, is dropped, and
  // code 3 is latched.
  for (std::uint8_t i = 0; i < 32; ++i) Feed(FrameBytes(i, 0x11, {i}));
  EXPECT_EQ(latch_.Take(), kBufferError);
  const std::vector<LinkMessage> got = TakeAll();
  ASSERT_EQ(got.size(), 31u);
  // The messages come out in arrival order; the one dropped is the last.
  for (std::uint8_t i = 0; i < 31; ++i) EXPECT_EQ(got[i].payload[0], i);
  // Room again: the next frame is stored.
  EXPECT_EQ(Feed(FrameBytes(0, 0x11, {99})), 1u);
}

// Latch keeps only the first code until Take; Set replaces whatever is latched, and a later Latch
// does not replace a code that was Set.
TEST(ErrorLatch, KeepsTheFirstCodeUntilTakenAndCode6Replaces) {
  ErrorLatch latch;
  latch.Latch(kChecksumError);
  latch.Latch(kMessageLengthError);
  latch.Latch(kBufferError);
  EXPECT_EQ(latch.Take(), kChecksumError);
  EXPECT_EQ(latch.Take(), kNoLinkError);
  for (std::uint8_t first : {kBufferError, kMessageLengthError, kChecksumError}) {
    latch.Latch(first);
    latch.Set(kMessageTypeError);
    EXPECT_EQ(latch.Take(), kMessageTypeError);
  }
  latch.Set(kMessageTypeError);
  latch.Latch(kChecksumError);
  EXPECT_EQ(latch.Take(), kMessageTypeError);
}

TEST(ReceiveRing, ForgetEmptiesAndTheRingKeepsWorking) {
  ReceiveRing ring;
  LinkMessage m;
  for (std::uint8_t i = 0; i < 20; ++i) {
    m.type = i;
    ASSERT_TRUE(ring.Store(m));
  }
  ring.Forget();
  EXPECT_EQ(ring.Count(), 0u);
  EXPECT_FALSE(ring.Take(m));
  // After Forget the full 31 slots are free again.
  for (std::uint8_t i = 0; i < 31; ++i) {
    m.type = i;
    ASSERT_TRUE(ring.Store(m)) << int{i};
  }
  // A 32nd store is refused, and Take then gives the oldest message, type 0.
  EXPECT_FALSE(ring.Store(m));
  ASSERT_TRUE(ring.Take(m));
  EXPECT_EQ(m.type, 0);
}

}  // namespace
}  // namespace seriallink
