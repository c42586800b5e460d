// Integration: the real link thread over a pseudo-terminal, both ways at once. A peer thread on
// the master side echoes every frame it parses, after random noise and in random pieces; the
// console keeps several frames in flight and checks every echo.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "link/serial_link.h"
#include "link_peer.h"
#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"

namespace seriallink {
namespace {

using linktest::Bytes;
using std::chrono::milliseconds;

// One frame the console sends; items stay in send order so the n-th echo is compared with the n-th
// item.
struct Item {
  std::uint32_t address;
  std::uint8_t type;
  Bytes payload;
};

// Random bytes that never start a frame.
Bytes Noise(std::mt19937& rng) {
  // Noise is 0 to 24 bytes long; any byte equal to kFrameStart is drawn again, so the receiver
  // never tries to parse noise as a frame.
  Bytes noise(std::uniform_int_distribution<std::size_t>(0, 24)(rng));
  for (std::uint8_t& b : noise) {
    do {
      b = static_cast<std::uint8_t>(rng());
    } while (b == kFrameStart);
  }
  return noise;
}

TEST(PtyLink, FramesCrossBothWaysThroughNoise) {
  std::string error;
  std::optional<serialport::PseudoTerminal> pty = serialport::PseudoTerminal::Open(&error);
  ASSERT_TRUE(pty) << error;
  serialport::SerialPort port;
  ASSERT_TRUE(port.Open(pty->SlavePath())) << port.LastError();
  SerialLink link;
  link.Resume(port.Fd());
  link.SetLinkOpen(true);

  constexpr int kFrames = 400;
  // A fixed seed keeps the frames the same from run to run, so a failure repeats.
  std::mt19937 rng(20240611);
  std::vector<Item> items;
  for (int i = 0; i < kFrames; ++i) {
    // Masking with kMaxAddress keeps the address in range; payload lengths run from 0 to
    // kMaxPayload, so empty and largest frames both occur.
    Item item{static_cast<std::uint32_t>(rng() & kMaxAddress), static_cast<std::uint8_t>(rng()),
              Bytes(std::uniform_int_distribution<std::size_t>(0, kMaxPayload)(rng))};
    for (std::uint8_t& b : item.payload) b = static_cast<std::uint8_t>(rng());
    items.push_back(std::move(item));
  }

  std::atomic<int> echoed{0};
  // The peer handles one frame at a time: it parses it with its own machine, rebuilds it, puts
  // noise in front and writes the result in pieces of 1 to 9 bytes, so the link sees frames split
  // across reads. On a timeout or a failed write it returns early, echoed stays below kFrames, and
  // the last checks report it.
  std::thread peer([&, master = pty->MasterFd()] {
    std::mt19937 prng(7);
    ReceiveMachine machine;
    for (int i = 0; i < kFrames; ++i) {
      const std::optional<LinkMessage> got =
          linktest::ReadFrame(master, machine, milliseconds(5000));
      if (!got) return;
      Bytes out = Noise(prng);
      const Bytes frame = linktest::FrameBytes(got->address, got->type,
                                               Bytes(got->Payload().begin(), got->Payload().end()));
      out.insert(out.end(), frame.begin(), frame.end());
      for (std::size_t at = 0; at < out.size();) {
        const std::size_t piece =
            std::min(out.size() - at, std::uniform_int_distribution<std::size_t>(1, 9)(prng));
        if (!linktest::WriteAll(master,
                                Bytes(out.begin() + static_cast<std::ptrdiff_t>(at),
                                      out.begin() + static_cast<std::ptrdiff_t>(at + piece)))) {
          return;
        }
        at += piece;
      }
      echoed.fetch_add(1);
    }
  });

  int sent = 0;
  int received = 0;
  while (received < kFrames) {
    // No more than 8 frames are sent ahead of the echoes received, so several are in flight at
    // once.
    while (sent < kFrames && sent - received < 8) {
      const Item& item = items[static_cast<std::size_t>(sent)];
      // A refused send ends this fill; the same item is tried again after the next echo is
      // received.
      if (!link.SendFrame(item.address, item.type, item.payload)) break;
      ++sent;
    }
    LinkMessage m;
    // A 5 s wait with no echo ends the loop, leaving received short of kFrames for the check after
    // the join.
    if (!link.ReceiveMessage(5000, kAnyType, m)) break;
    // The peer echoes in arrival order, so the received count picks the item this echo must match.
    const Item& want = items[static_cast<std::size_t>(received)];
    EXPECT_EQ(m.address, want.address) << "frame " << received;
    EXPECT_EQ(m.type, want.type) << "frame " << received;
    EXPECT_EQ(Bytes(m.Payload().begin(), m.Payload().end()), want.payload) << "frame " << received;
    ++received;
  }
  peer.join();
  EXPECT_EQ(received, kFrames);
  EXPECT_EQ(echoed.load(), kFrames);
  // Noise holds no start byte and every echo is well formed, so no link error should have been
  // latched.
  EXPECT_EQ(link.TakeLinkError(), kNoLinkError);
  link.SetLinkOpen(false);
}

}  // namespace
}  // namespace seriallink
