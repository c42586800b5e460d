/*
 * Runs a background thread that moves frames between callers and a serial port. SendFrame appends
 * built frames to the transmit ring, and the thread writes them out. The thread also reads the
 * port and feeds the bytes through the receive path into the receive ring, from which
 * ReceiveMessage takes them. Resume starts the thread on a port and Suspend stops and joins it;
 * SetLinkOpen hands an open or close request to the thread and waits until it is served. The
 * thread sleeps in poll() on the port and on an eventfd written by Wake. Readers sleep on the
 * futex word storedCount_.
 */
#include "link/serial_link.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>

#include "link/futex.h"

namespace seriallink {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

constexpr int kTurnMs = 10;  // the longest wait of one turn of the thread

}  // namespace

// The eventfd lets other threads cut the thread's poll() short. Failure throws, so every
// constructed link has a valid wake descriptor.
SerialLink::SerialLink() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (wakeFd_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
}

SerialLink::~SerialLink() {
  // The thread is joined before the descriptor it polls is closed.
  Suspend();
  close(wakeFd_);
}

// Only works on a suspended link. The flags are reset before the new thread starts, so the thread
// never sees a stale stop.
void SerialLink::Resume(int portFd) {
  if (!IsSuspended()) return;
  portFd_ = portFd;
  stop_.store(false, std::memory_order_release);
  suspended_.store(false, std::memory_order_release);
  thread_ = std::thread([this] { Execute(); });
}

void SerialLink::Suspend() {
  if (IsSuspended()) return;
  // The order matters. Callers see the suspension first, Wake cuts the current poll() short, and
  // the join waits for the turn to end.
  suspended_.store(true, std::memory_order_release);
  stop_.store(true, std::memory_order_release);
  Wake();
  thread_.join();
  // Release a caller waiting for a message; it sees the suspension and returns false.
  storedCount_.fetch_add(1, std::memory_order_release);
  futex::WakeAll(storedCount_);
}

// Posts the request and then waits for the thread to set kDone, running pumpMessages between waits
// of at most 10 ms. The futex wait returns as soon as request_ no longer holds the posted value.
void SerialLink::SetLinkOpen(bool open, const std::function<void()>& pumpMessages) {
  if (IsSuspended() || open == IsLinkOpen()) return;
  const std::uint32_t request = open ? kOpenRequest : kCloseRequest;
  request_.store(request, std::memory_order_release);
  Wake();
  while (request_.load(std::memory_order_acquire) != kDone) {
    if (pumpMessages) pumpMessages();
    futex::Wait(request_, request, milliseconds(kTurnMs));
  }
  request_.store(kNoRequest, std::memory_order_release);
}

bool SerialLink::SendFrame(std::uint32_t address, const std::uint8_t* data, std::uint8_t count) {
  if (IsSuspended() || !IsLinkOpen() || data == nullptr) return false;
  const std::optional<Frame> frame =
      BuildFrame(address, std::span<const std::uint8_t>(data, count));
  // False when the frame cannot be built or the transmit ring lacks room.
  if (!frame || !txRing_.Append(frame->Bytes())) return false;
  framesSent_.fetch_add(1, std::memory_order_relaxed);
  Wake();
  return true;
}

bool SerialLink::SendFrame(std::uint32_t address, std::uint8_t type,
                        std::span<const std::uint8_t> payload) {
  // Refused before the copy, because more than 31 bytes would overflow `data`.
  if (payload.size() > kMaxPayload) return false;
  std::array<std::uint8_t, kMaxDataCount> data{};
  data[0] = type;
  std::copy(payload.begin(), payload.end(), data.begin() + 1);
  return SendFrame(address, data.data(), static_cast<std::uint8_t>(payload.size() + 1));
}

bool SerialLink::SendFrame(std::uint32_t address, std::uint8_t type,
                        std::initializer_list<std::uint8_t> payload) {
  return SendFrame(address, type, std::span<const std::uint8_t>(payload.begin(), payload.size()));
}

// While on, every ReceiveMessage returns false at once. Bumping the counter wakes readers that are
// already asleep so they notice.
void SerialLink::InterruptWaits(bool on) {
  waitsInterrupted_.store(on, std::memory_order_release);
  if (!on) return;
  storedCount_.fetch_add(1, std::memory_order_release);
  futex::WakeAll(storedCount_);
}

bool SerialLink::ReceiveMessage(std::uint32_t timeoutMs, std::uint8_t expectedType,
                             LinkMessage& message) {
  if (IsSuspended()) return false;
  const steady_clock::time_point deadline = steady_clock::now() + milliseconds(timeoutMs);
  for (;;) {
    // The count is read before the ring is checked. A store after the check changes the count, so
    // the futex wait below returns at once instead of sleeping through it.
    const std::uint32_t seen = storedCount_.load(std::memory_order_acquire);
    if (waitsInterrupted_.load(std::memory_order_acquire)) return false;
    // A message of the wrong type is still taken out of the ring, and the call returns false.
    if (rxRing_.Take(message)) return expectedType == kAnyType || message.type == expectedType;
    if (IsSuspended()) return false;
    nanoseconds limit(-1);
    // A timeout of 0 waits without a limit, not with none.
    if (timeoutMs != 0) {
      limit = deadline - steady_clock::now();
      if (limit.count() <= 0) return false;
    }
    futex::Wait(storedCount_, seen, limit);
  }
}

void SerialLink::Wake() {
  const std::uint64_t one = 1;
  // A full counter (never in practice) still leaves the descriptor readable, so the wake holds.
  if (write(wakeFd_, &one, sizeof one) < 0) return;
}

// Each turn serves a pending open or close request. Then, while the link is open, it sends from
// the transmit ring and reads the port. Finally it sleeps in poll() for up to 10 ms, until the
// port or the eventfd is ready.
void SerialLink::Execute() {
  // The port is read when poll() says it has something (and once at the start): a turn woken
  // only to send costs no read that would find nothing.
  bool readable = true;
  while (!stop_.load(std::memory_order_acquire)) {
    ServeRequest();
    const bool open = linkOpen_.load(std::memory_order_relaxed);
    if (open) {
      TransmitTurn();
      if (readable) ReceiveTurn();
    }
    std::array<pollfd, 2> fds{};
    // poll() ignores a negative descriptor. A hung-up or failed port with no data is left out, so
    // that poll() does not return at once on every turn.
    fds[0].fd = open && !portQuiet_ ? portFd_ : -1;
    // POLLOUT is asked for only while bytes are still waiting to be written.
    fds[0].events = static_cast<short>(POLLIN | (writeBlocked_ ? POLLOUT : 0));
    fds[1].fd = wakeFd_;
    fds[1].events = POLLIN;
    if (poll(fds.data(), fds.size(), kTurnMs) > 0 && (fds[1].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      // Draining the eventfd lets the next poll() sleep again.
      if (read(wakeFd_, &count, sizeof count) < 0) count = 0;
    }
    portQuiet_ =
        (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (fds[0].revents & POLLIN) == 0;
    // Hang-ups and errors also trigger a read, so the read can find out about them.
    readable = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
  }
}

// Runs only on the link thread, so the port and receive state change between turns, never during
// one.
void SerialLink::ServeRequest() {
  const std::uint32_t request = request_.load(std::memory_order_acquire);
  if (request == kOpenRequest) {
    // A reopened link starts from a clean receive machine and a new line-error baseline.
    receivePath_.Reset();
    lineErrors_.Start(portFd_);
    writeBlocked_ = false;
    portQuiet_ = false;
    linkOpen_.store(true, std::memory_order_release);
  } else if (request == kCloseRequest) {
    // Purge the driver's transmit buffer, then its receive buffer.
    tcflush(portFd_, TCOFLUSH);
    tcflush(portFd_, TCIFLUSH);
    linkOpen_.store(false, std::memory_order_release);
  } else {
    return;
  }
  // kDone plus the wake releases SetLinkOpen.
  request_.store(kDone, std::memory_order_release);
  futex::WakeAll(request_);
}

void SerialLink::TransmitTurn() {
  const TransmitRing::Drain result = txRing_.WriteOut(
      [this](const std::uint8_t* data, std::size_t size) { return write(portFd_, data, size); });
  // Writing is blocked whenever the ring was not fully drained.
  writeBlocked_ = result != TransmitRing::Drain::kEmpty;
}

void SerialLink::ReceiveTurn() {
  std::array<std::uint8_t, 256> buffer{};
  std::size_t stored = 0;
  // At most 64 reads of 256 bytes, 16,384 bytes, per turn.
  for (int reads = 0; reads < 64; ++reads) {
    const ssize_t got = read(portFd_, buffer.data(), buffer.size());
    // A retry after EINTR still counts as one of the 64 reads.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Checked after each read, so a line error drops the bytes read in the same call.
    if (lineErrors_.ErrorSinceLastCheck(portFd_)) {
      // A line error: purge what the driver holds; the bytes just read are suspect too.
      tcflush(portFd_, TCIFLUSH);
      break;
    }
    stored += receivePath_.Feed({buffer.data(), static_cast<std::size_t>(got)});
    // A short read took all the driver held: the next bytes are for the next poll().
    if (static_cast<std::size_t>(got) < buffer.size()) break;
  }
  if (stored > 0) {
    messagesReceived_.fetch_add(stored, std::memory_order_relaxed);
    // One bump per turn that stored messages wakes every reader sleeping in ReceiveMessage.
    storedCount_.fetch_add(1, std::memory_order_release);
    futex::WakeAll(storedCount_);
  }
}

}  // namespace seriallink
