/*
 * Drives TransmitRing with fake writers. Append copies bytes in only while they fit, and NextBlock
 * exposes the buffer so a writer can record offsets into it. WriteOut hands contiguous blocks to
 * the writer and reports whether the ring emptied, blocked or failed, keeping whatever was not
 * written.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "link/frame.h"
#include "link/transmit_ring.h"

namespace seriallink {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records every write the ring hands out; takes at most `limit` bytes per write.
struct RecordingWriter {
  struct Write {
    std::size_t offset;  // where in the ring's buffer the write started
    Bytes bytes;
  };
  const std::uint8_t* base = nullptr;
  std::size_t limit = SIZE_MAX;
  std::vector<Write> writes;

  // Offsets are measured from base, which each test sets to the ring's buffer start. A write of
  // zero bytes reports EAGAIN, as a full non-blocking descriptor would.
  TransmitRing::Writer Fn() {
    return [this](const std::uint8_t* data, std::size_t size) -> ssize_t {
      const std::size_t n = std::min(size, limit);
      writes.push_back({static_cast<std::size_t>(data - base), Bytes(data, data + n)});
      if (n == 0) {
        errno = EAGAIN;
        return -1;
      }
      return static_cast<ssize_t>(n);
    };
  }
};

TEST(TransmitRing, AFullRingRefuses1017Plus7UntilAByteIsWrittenOut) {
  TransmitRing ring;
  // The ring refuses an append that would bring it to 1024 bytes, so it holds at most 1023. A
  // refused frame adds nothing, and Used stays at 1017.
  ASSERT_TRUE(ring.Append(Bytes(1017, 0x55)));
  const Bytes frame = {0x01, 0x07, 0x00, 0x00, 0x00, 0x27, 0xD0};
  EXPECT_FALSE(ring.Append(frame));  // 1017 + 7 = 1024
  EXPECT_EQ(ring.Used(), 1017u);

  RecordingWriter writer;
  writer.base = ring.NextBlock().data();
  writer.limit = 1;
  // With one byte taken per write, the short write ends the drain as blocked after a single call.
  // That frees room for exactly the 7-byte frame: 1016 + 7 = 1023.
  EXPECT_EQ(ring.WriteOut(writer.Fn()), TransmitRing::Drain::kBlocked);
  ASSERT_EQ(writer.writes.size(), 1u);
  EXPECT_EQ(ring.Used(), 1016u);
  EXPECT_TRUE(ring.Append(frame));
  EXPECT_EQ(ring.Used(), 1023u);
}

TEST(TransmitRing, AFrameThatWrapsGoesOutAsTwoWritesTheFirstEndingAtTheBuffersEnd) {
  TransmitRing ring;
  RecordingWriter writer;
  writer.base = ring.NextBlock().data();  // the read index starts at offset 0
  // Draining these 1020 bytes leaves the read index at 1020. The next frame therefore starts near
  // the buffer's end and must wrap.
  ASSERT_TRUE(ring.Append(Bytes(1020, 0x00)));
  ASSERT_EQ(ring.WriteOut(writer.Fn()), TransmitRing::Drain::kEmpty);
  writer.writes.clear();

  const std::optional<Frame> frame = BuildFrame(0x00ABCD, 0x08, Bytes{0x02, 0x01});
  const Bytes sent(frame->Bytes().begin(), frame->Bytes().end());
  ASSERT_TRUE(ring.Append(sent));
  EXPECT_EQ(ring.WriteOut(writer.Fn()), TransmitRing::Drain::kEmpty);
  ASSERT_EQ(writer.writes.size(), 2u);
  EXPECT_EQ(writer.writes[0].offset, 1020u);
  EXPECT_EQ(writer.writes[0].offset + writer.writes[0].bytes.size(), TransmitRing::kSize);
  EXPECT_EQ(writer.writes[1].offset, 0u);
  Bytes joined = writer.writes[0].bytes;
  joined.insert(joined.end(), writer.writes[1].bytes.begin(), writer.writes[1].bytes.end());
  EXPECT_EQ(joined, sent);
  EXPECT_EQ(ring.Used(), 0u);
}

TEST(TransmitRing, AFailingWriteKeepsTheBytes) {
  TransmitRing ring;
  ASSERT_TRUE(ring.Append(Bytes(10, 0x01)));
  const auto failing = [](const std::uint8_t*, std::size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  // A failed write consumes nothing, so the 10 bytes stay queued for the next attempt.
  EXPECT_EQ(ring.WriteOut(failing), TransmitRing::Drain::kFailed);
  EXPECT_EQ(ring.Used(), 10u);
}

}  // namespace
}  // namespace seriallink
