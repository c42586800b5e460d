#pragma once
// `serialLink`: the thread that owns the serial port once it is open. Callers on other
// threads queue frames with SendFrame and take received messages with ReceiveMessage; they
// never touch the port. Toolkit-free; no locks: the rings are single-producer,
// single-consumer and every shared index and flag is an atomic (release/acquire).
//
// Lifecycle: the object is created suspended (no thread). Resume(fd) starts the thread on an
// open, configured port (serialport::SerialPort); Suspend() stops it, after which the caller
// may close the port. While suspended SendFrame, ReceiveMessage and SetLinkOpen fail or return
// at once. The link itself is opened and closed with SetLinkOpen.
//
// The thread waits in poll() on the port and on a wake-up that SendFrame signals, at most
// 10 ms per turn, so it serves requests every 10 ms but moves bytes at once. A caller waiting
// in ReceiveMessage is woken as soon as a message is stored.

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <thread>

#include "link/error_latch.h"
#include "link/frame.h"
#include "link/line_errors.h"
#include "link/link_message.h"
#include "link/receive_path.h"
#include "link/receive_ring.h"
#include "link/transmit_ring.h"

namespace seriallink {

class SerialLink {
 public:
  SerialLink();   // suspended
  ~SerialLink();  // stops the thread; does not close the port
  SerialLink(const SerialLink&) = delete;
  SerialLink& operator=(const SerialLink&) = delete;

  // Starts the thread on `portFd` (non-blocking, configured by the caller). No effect while
  // the thread runs. The descriptor stays the caller's.
  void Resume(int portFd);
  // Stops the thread and returns once it no longer touches the port. The link-open state and
  // the rings are kept. A caller waiting in ReceiveMessage returns false.
  void Suspend();
  bool IsSuspended() const { return suspended_.load(std::memory_order_acquire); }

  // Opens or closes the link and waits until the thread has done it. Does nothing while
  // suspended, when opening an open link or closing a closed one. `pumpMessages`, when given,
  // runs on every turn of the wait (the user-interface message loop).
  void SetLinkOpen(bool open, const std::function<void()>& pumpMessages = {});
  bool IsLinkOpen() const { return linkOpen_.load(std::memory_order_acquire); }

  // Builds the frame for `count` data bytes (type first, 1..32) to the 24-bit address and
  // appends it to the transmit ring in one piece. False (nothing queued) while suspended, while
  // the link is closed, when the ring has no room (used + frame size >= 1024), or when the count
  // or the address is out of range.
  bool SendFrame(std::uint32_t address, const std::uint8_t* data, std::uint8_t count);
  // The same with the type and the payload (up to 31 bytes) given apart.
  bool SendFrame(std::uint32_t address, std::uint8_t type, std::span<const std::uint8_t> payload);
  bool SendFrame(std::uint32_t address, std::uint8_t type,
                 std::initializer_list<std::uint8_t> payload = {});

  // Waits until a message is stored (no limit when `timeoutMs` is 0), takes the oldest one into
  // `message` and returns true when `expectedType` is kAnyType or the message's type; false
  // otherwise (the message is consumed either way). False at once while suspended, and when
  // the timeout passes with nothing stored.
  bool ReceiveMessage(std::uint32_t timeoutMs, std::uint8_t expectedType, LinkMessage& message);

  // While on, every ReceiveMessage (also one waiting now) returns false at once: the quit
  // uses it to end the controller's exchange in flight instead of waiting out its limit.
  void InterruptWaits(bool on);

  // Forgets every stored message (used when no reply is expected any more).
  void FlushReceived() { rxRing_.Forget(); }

  // Messages stored and not yet taken (diagnostics and tests).
  std::size_t StoredMessages() const { return rxRing_.Count(); }
  // Frames queued for sending and good messages received since the start (the status window).
  std::uint64_t FramesSent() const { return framesSent_.load(std::memory_order_relaxed); }
  std::uint64_t MessagesReceived() const { return messagesReceived_.load(std::memory_order_relaxed); }

  // The error latch: SetLinkError stores the code whatever is held (code 6); TakeLinkError
  // returns the held code and clears it.
  void SetLinkError(std::uint8_t code) { latch_.Set(code); }
  std::uint8_t TakeLinkError() { return latch_.Take(); }

 private:
  enum Request : std::uint32_t { kNoRequest = 0, kOpenRequest = 1, kCloseRequest = 2, kDone = 3 };

  void Execute();
  void ServeRequest();
  void TransmitTurn();
  void ReceiveTurn();
  void Wake();

  int wakeFd_ = -1;  // eventfd: SendFrame, Suspend and SetLinkOpen wake the thread's poll()
  int portFd_ = -1;  // set before the thread starts
  std::thread thread_;

  std::atomic<bool> suspended_{true};
  std::atomic<bool> stop_{false};
  std::atomic<bool> linkOpen_{false};  // written by the thread
  std::atomic<bool> waitsInterrupted_{false};
  std::atomic<std::uint32_t> request_{kNoRequest};
  std::atomic<std::uint32_t> storedCount_{0};  // bumped after messages are stored
  std::atomic<std::uint64_t> framesSent_{0}, messagesReceived_{0};

  TransmitRing txRing_;
  ReceiveRing rxRing_;
  ErrorLatch latch_;

  // The thread's own state.
  ReceivePath receivePath_{rxRing_, latch_};
  LineErrorWatch lineErrors_;
  bool writeBlocked_ = false;
  bool portQuiet_ = false;  // the port reported a hang-up: leave it out of the next poll
};

}  // namespace seriallink
