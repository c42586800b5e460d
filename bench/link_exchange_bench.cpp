// One request and its answer over the link: 2,000 exchanges over an unpaced pseudo-terminal
// with a peer that answers at once, so the mean time of one exchange is the console's own
// overhead (the link thread's turn, the wake-ups, the copies). Last line:
//   exchange overhead: <milliseconds> ms
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "link/frame.h"
#include "link/receive_machine.h"
#include "link/serial_link.h"
#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"

namespace {

using seriallink::LinkMessage;
using Clock = std::chrono::steady_clock;

// The central unit's part: answers every frame at once with a 7-byte reply of its own type.
void AnswerAtOnce(int master, const std::atomic<bool>& stop) {
  seriallink::ReceiveMachine machine;
  std::vector<std::uint8_t> buffer(256);
  const std::uint8_t reply[] = {1, 0, 0, 120, 0, 0, 30};
  while (!stop.load(std::memory_order_acquire)) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = read(master, buffer.data(), buffer.size());
    for (ssize_t i = 0; i < n; ++i) {
      if (machine.Feed(buffer[static_cast<std::size_t>(i)]) !=
          seriallink::ReceiveMachine::Step::kFrame) {
        continue;
      }
      const auto frame = seriallink::BuildFrame(0, machine.Message().type, reply);
      if (write(master, frame->bytes.data(), frame->size) != frame->size) return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int exchanges = argc > 1 ? std::stoi(argv[1]) : 2000;
  std::string error;
  auto pty = serialport::PseudoTerminal::Open(&error);
  if (!pty) {
    std::fprintf(stderr, "no pseudo-terminal: %s\n", error.c_str());
    return 1;
  }
  serialport::SerialPort port;
  if (!port.Open(pty->SlavePath())) {
    std::fprintf(stderr, "%s\n", port.LastError().c_str());
    return 1;
  }
  std::atomic<bool> stop{false};
  std::thread peer(AnswerAtOnce, pty->MasterFd(), std::cref(stop));
  seriallink::SerialLink link;
  link.Resume(port.Fd());
  link.SetLinkOpen(true);

  LinkMessage answer;
  int failed = 0;
  const auto exchange = [&] {
    if (!link.SendFrame(0, 0x27) || !link.ReceiveMessage(2000, 0x27, answer)) ++failed;
  };
  for (int i = 0; i < 50; ++i) exchange();  // warm-up
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < exchanges; ++i) exchange();
  const double totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

  link.SetLinkOpen(false);
  link.Suspend();
  stop.store(true, std::memory_order_release);
  peer.join();

  // At 9600 baud a 7-byte request and a 14-byte answer take 21.9 ms on the wire.
  const double wireMs = (7 + 14) * 10.0 / 9600.0 * 1000.0;
  const double mean = totalMs / exchanges;
  std::printf("exchanges: %d, failed: %d, total: %.1f ms\n", exchanges, failed, totalMs);
  std::printf("wire time of one exchange at 9600 baud: %.1f ms (overhead/wire: %.4f)\n", wireMs,
              mean / wireMs);
  std::printf("exchange overhead: %.4f ms\n", mean);
  return failed == 0 ? 0 : 1;
}
