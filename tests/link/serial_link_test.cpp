// The link thread over a pseudo-terminal: the console side is a configured SerialPort on the
// slave, the test plays the central unit on the master.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "link/serial_link.h"
#include "link_peer.h"
#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"

namespace seriallink {
namespace {

using linktest::Bytes;
using linktest::FrameBytes;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Before Resume the link is suspended: opening, sending and receiving all fail at once, but the
// error store still works.
TEST(SerialLinkSuspended, EveryCallFailsOrReturnsAtOnce) {
  SerialLink link;
  EXPECT_TRUE(link.IsSuspended());
  link.SetLinkOpen(true);  // returns at once, does nothing
  EXPECT_FALSE(link.IsLinkOpen());
  EXPECT_FALSE(link.SendFrame(0, 0x05));
  LinkMessage m;
  EXPECT_FALSE(link.ReceiveMessage(0, kAnyType, m));  // 0 = no limit, still at once
  link.SetLinkError(kMessageTypeError);
  EXPECT_EQ(link.TakeLinkError(), kMessageTypeError);
}

// The port is opened on the slave side and handed to the link by Resume before the link is opened;
// the peer reads from the master side with its own receive machine.
class SerialLinkTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    pty_ = serialport::PseudoTerminal::Open(&error);
    ASSERT_TRUE(pty_) << error;
    ASSERT_TRUE(port_.Open(pty_->SlavePath())) << port_.LastError();
    link_.Resume(port_.Fd());
    link_.SetLinkOpen(true);
    ASSERT_TRUE(link_.IsLinkOpen());
  }

  void PeerSends(const Bytes& bytes) { ASSERT_TRUE(linktest::WriteAll(pty_->MasterFd(), bytes)); }
  std::optional<LinkMessage> PeerReceives() {
    return linktest::ReadFrame(pty_->MasterFd(), peerMachine_, milliseconds(5000));
  }

  std::optional<serialport::PseudoTerminal> pty_;
  serialport::SerialPort port_;
  SerialLink link_;
  ReceiveMachine peerMachine_;
};

TEST_F(SerialLinkTest, SendFrameWritesTheFrameToThePort) {
  ASSERT_TRUE(link_.SendFrame(0, 0x01, {0x00, 0x01}));
  const std::optional<LinkMessage> got = PeerReceives();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->type, 0x01);
  EXPECT_EQ(Bytes(got->Payload().begin(), got->Payload().end()), (Bytes{0x00, 0x01}));
  const std::uint8_t data[] = {0x08, 0x03, 0x01};
  // In the raw data form the first data byte becomes the type, so the peer sees type 0x08 at
  // address 0x123456.
  ASSERT_TRUE(link_.SendFrame(0x123456, data, 3));
  const std::optional<LinkMessage> unit = PeerReceives();
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->address, 0x123456u);
  EXPECT_EQ(unit->type, 0x08);
}

TEST_F(SerialLinkTest, ReceiveMessageWithNothingArrivingFailsAfterItsTimeout) {
  LinkMessage m;
  const auto start = steady_clock::now();
  EXPECT_FALSE(link_.ReceiveMessage(150, kAnyType, m));
  // The limit is in milliseconds, and the call must have waited at least that long before failing.
  EXPECT_GE(steady_clock::now() - start, milliseconds(150));
}

TEST_F(SerialLinkTest, AWrongTypeFailsAtOnceAndConsumesTheMessage) {
  PeerSends(FrameBytes(0, 0x02, {}));
  PeerSends(FrameBytes(0, 0x27, {1, 0, 0, 10, 0, 0, 5}));
  LinkMessage m;
  // A stored message of another type makes the call fail at once, not wait for type 0x05; m still
  // receives that message, and it is gone from the store.
  EXPECT_FALSE(link_.ReceiveMessage(2000, 0x05, m));
  EXPECT_EQ(m.type, 0x02);
  // The next message is the second one: the first is gone.
  EXPECT_TRUE(link_.ReceiveMessage(2000, 0x27, m));
  EXPECT_EQ(m.length, 7);
  // The store is empty now, so a 1 ms limit fails quickly.
  EXPECT_FALSE(link_.ReceiveMessage(1, kAnyType, m));
}

TEST_F(SerialLinkTest, AnyTypeAcceptsEveryMessageAndFlushForgetsThem) {
  PeerSends(FrameBytes(0x000102, 0x29, {0x00, 0xC0}));
  LinkMessage m;
  ASSERT_TRUE(link_.ReceiveMessage(0, kAnyType, m));  // no limit: waits for it
  EXPECT_EQ(m.address, 0x000102u);
  EXPECT_EQ(m.type, 0x29);

  Bytes three = FrameBytes(0, 0x06, {});
  for (std::uint8_t type : {std::uint8_t{0x07}, std::uint8_t{0x08}}) {
    const Bytes more = FrameBytes(0, type, {});
    three.insert(three.end(), more.begin(), more.end());
  }
  PeerSends(three);
  const auto deadline = steady_clock::now() + milliseconds(5000);
  while (link_.StoredMessages() < 3 && steady_clock::now() < deadline) std::this_thread::yield();
  ASSERT_EQ(link_.StoredMessages(), 3u);
  // Only stored messages are dropped; a frame sent after the flush arrives normally.
  link_.FlushReceived();
  EXPECT_EQ(link_.StoredMessages(), 0u);
  PeerSends(FrameBytes(0, 0x09, {}));
  ASSERT_TRUE(link_.ReceiveMessage(2000, kAnyType, m));
  EXPECT_EQ(m.type, 0x09);
}

TEST_F(SerialLinkTest, BadFramesLatchTheirCodeAndTheNextGoodFrameStillArrives) {
  Bytes corrupt = FrameBytes(0, 0x05, {1, 2, 3});
  // Byte 6 is the first payload byte (start, length, three address bytes, type come first), so
  // flipping one of its bits breaks only the checksum.
  corrupt[6] ^= 0x10;
  PeerSends(corrupt);
  // Length byte 0x27 is 39, out of range, so a length error comes second; the latch keeps the
  // checksum code that came first.
  PeerSends({0x01, 0x27});  // length 39
  PeerSends(FrameBytes(0, 0x05, {1, 2, 3}));
  LinkMessage m;
  // The good frame still arrives after both bad ones.
  ASSERT_TRUE(link_.ReceiveMessage(2000, 0x05, m));
  EXPECT_EQ(link_.TakeLinkError(), kChecksumError);
  EXPECT_EQ(link_.TakeLinkError(), kNoLinkError);
}

TEST_F(SerialLinkTest, AClosedLinkRefusesFramesAndOpensAgain) {
  // Closing refuses frames even though the port stays open.
  link_.SetLinkOpen(false);
  EXPECT_FALSE(link_.IsLinkOpen());
  EXPECT_FALSE(link_.SendFrame(0, 0x05));
  // The pump runs on every turn of the wait, on the caller's thread (there may be no turn).
  const std::thread::id caller = std::this_thread::get_id();
  bool pumpedElsewhere = false;
  link_.SetLinkOpen(true, [&] { pumpedElsewhere |= std::this_thread::get_id() != caller; });
  EXPECT_TRUE(link_.IsLinkOpen());
  EXPECT_FALSE(pumpedElsewhere);
  ASSERT_TRUE(link_.SendFrame(0, 0x05));
  ASSERT_TRUE(PeerReceives());
}

TEST_F(SerialLinkTest, SuspendReleasesAWaitingCallerAndResumeCarriesOn) {
  std::atomic<bool> result{true};
  std::thread waiter([&] {
    LinkMessage m;
    result.store(link_.ReceiveMessage(0, kAnyType, m));
  });
  // Wait until the waiter blocks is not observable; either way it must come back with false.
  link_.Suspend();
  waiter.join();
  EXPECT_FALSE(result.load());
  EXPECT_FALSE(link_.SendFrame(0, 0x05));
  // Resume with the same descriptor opens the link again without a call to SetLinkOpen.
  link_.Resume(port_.Fd());
  EXPECT_TRUE(link_.IsLinkOpen());
  PeerSends(FrameBytes(0, 0x02, {}));
  LinkMessage m;
  EXPECT_TRUE(link_.ReceiveMessage(2000, 0x02, m));
}

}  // namespace
}  // namespace seriallink
