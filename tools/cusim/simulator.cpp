/*
 * Runs a simulated central unit behind a pseudo-terminal on one background thread. Run loops over
 * Turn, which handles inbound frames whose due time has passed, advances the unit and the demo,
 * writes any due outbound bytes and returns the next deadline; ppoll then waits on the master and
 * an eventfd until that deadline. ReadPort feeds bytes to the receive machine and queues whole
 * messages in inbound_. Process asks the unit for an answer, applies the faults and queues the
 * answer in outbound_ at a paced due time, and WriteDue writes it out. Every public call takes
 * mutex_, which the thread releases only around ppoll, and Wake makes a change take effect before
 * the current wait ends.
 */
#include "cusim/simulator.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "link/frame.h"

namespace cusim {

std::vector<std::uint32_t> DefaultUnitSerials() {
  std::vector<std::uint32_t> serials;
  // Sixty serials, 1001 through 1060 inclusive.
  for (std::uint32_t serial = 1001; serial <= 1060; ++serial) serials.push_back(serial);
  return serials;
}

// The eventfd is nonblocking, so draining it in Run never blocks; a failure to create it throws
// before any other setup.
Simulator::Simulator(SimulatorOptions options)
    : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), seed_(options.seed), baud_(options.baud) {
  if (wakeFd_ < 0) throw std::runtime_error(std::string("eventfd: ") + std::strerror(errno));
  unit_.SetFirmware(options.cuVersion, options.duVersion);
  unit_.SetSerialNumber(options.serialNumber);
  unit_.SetMicOnDelay(options.micOnDelay);
  for (std::uint32_t serial : options.units) unit_.AddUnit(serial);
  if (options.demo) demo_ = std::make_unique<DemoBehaviour>(seed_);
}

Simulator::~Simulator() {
  // The thread is joined before the eventfd is closed, so it never polls a closed descriptor.
  Stop();
  close(wakeFd_);
}

bool Simulator::Open(std::string* error) {
  // Refused while the thread runs, because the thread reads and writes the current master.
  if (thread_.joinable()) return false;
  pty_ = serialport::PseudoTerminal::Open(error);
  return pty_.has_value();
}

const std::string& Simulator::ConsolePath() const {
  // A static empty string lets the reference stay valid when no terminal is open.
  static const std::string kNone;
  return pty_ ? pty_->SlavePath() : kNone;
}

bool Simulator::Start() {
  if (!pty_) return false;
  // A second Start is a no-op. Clearing stop_ lets the simulator start again after a Stop.
  if (thread_.joinable()) return true;
  {
    const std::lock_guard lock(mutex_);
    stop_ = false;
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void Simulator::Stop() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Without the wake, the thread could sit in ppoll for up to 100 ms before it sees stop_.
  Wake();
  thread_.join();
}

void Simulator::Wake() {
  const std::uint64_t one = 1;
  if (write(wakeFd_, &one, sizeof one) < 0) return;  // a full counter still wakes
}

void Simulator::Run() {
  // The simulator is the yardstick of every timing: its own wake-up latency must not lengthen
  // the line. The kernel's timer slack (50 us by default) goes, and the last stretch before a
  // paced byte is due is spun instead of slept.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  constexpr auto kSpin = std::chrono::microseconds(150);
  std::unique_lock lock(mutex_);
  // The lock is held for the whole turn and released only around ppoll, so setters never see a
  // half-processed frame.
  while (!stop_) {
    const TimePoint now = Clock::now();
    const TimePoint next = Turn(now);
    // A due answer still queued means the last WriteDue could not finish, so the port is also
    // polled for POLLOUT.
    const bool blocked = !outbound_.empty() && outbound_.front().due <= now;
    // To the nanosecond: paced bytes go out when the line would have carried them, not at
    // the next whole millisecond.
    auto wait = std::clamp<std::chrono::nanoseconds>(next - now, std::chrono::nanoseconds(0),
                                                     std::chrono::milliseconds(100));
    const bool lineDue = (!outbound_.empty() && outbound_.front().due - now < kSpin + wait) ||
                         (!inbound_.empty() && inbound_.front().due - now < kSpin + wait);
    // Shortens the sleep by kSpin when a paced byte is near. For example, 1 ms to the next
    // deadline gives an 850 us ppoll; under 150 us gives a zero timeout, so the loop spins.
    if (baud_ != 0 && lineDue) wait = wait < kSpin ? std::chrono::nanoseconds(0) : wait - kSpin;
    const timespec timeout{static_cast<time_t>(wait.count() / 1'000'000'000),
                           static_cast<long>(wait.count() % 1'000'000'000)};
    std::array<pollfd, 2> fds{};
    // A negative fd makes ppoll ignore the entry, so a hung-up master does not wake the loop over
    // and over; it is polled again on the next pass.
    fds[0].fd = portQuiet_ ? -1 : pty_->MasterFd();
    fds[0].events = static_cast<short>(POLLIN | (blocked ? POLLOUT : 0));
    fds[1].fd = wakeFd_;
    fds[1].events = POLLIN;
    lock.unlock();
    ppoll(fds.data(), fds.size(), &timeout, nullptr);
    lock.lock();
    // Draining the counter keeps the eventfd from staying readable and waking every later poll.
    if ((fds[1].revents & POLLIN) != 0) {
      std::uint64_t count = 0;
      if (read(wakeFd_, &count, sizeof count) < 0) count = 0;
    }
    // With the console's side closed the master reports a hang-up until it opens again.
    portQuiet_ = (fds[0].revents & (POLLHUP | POLLERR)) != 0 && (fds[0].revents & POLLIN) == 0;
    // Reads are stamped with a fresh time, since ppoll may have slept up to 100 ms.
    if ((fds[0].revents & POLLIN) != 0) ReadPort(Clock::now());
  }
}

TimePoint Simulator::Turn(TimePoint now) {
  while (!inbound_.empty() && inbound_.front().due <= now) {
    // Requests are answered in arrival order, each at its due time.
    Process(inbound_.front(), now);
    inbound_.pop_front();
  }
  TimePoint next = unit_.Advance(now);
  if (demo_) next = std::min(next, demo_->Step(unit_, now));
  if (!inbound_.empty()) next = std::min(next, inbound_.front().due);
  // WriteDue runs last, so an unpaced answer queued in this same turn goes out at once. When
  // WriteDue returns false, the front is already overdue and POLLOUT wakes the loop instead of a
  // deadline.
  if (WriteDue(now) && !outbound_.empty()) next = std::min(next, outbound_.front().due);
  return next;
}

void Simulator::ReadPort(TimePoint now) {
  std::array<std::uint8_t, 512> buffer{};
  for (;;) {
    const ssize_t got = read(pty_->MasterFd(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    // Zero or an error such as EAGAIN ends the read: the master has nothing more.
    if (got <= 0) return;
    for (ssize_t i = 0; i < got; ++i) {
      TimePoint due = now;
      if (baud_ != 0) {
        // Each byte of a burst gets its own slot on the line. At 9600 baud, six bytes read
        // together at t are due at t+1.04 ms through t+6.25 ms, and the frame's due time is that
        // of its last byte.
        rxLineFree_ = std::max(rxLineFree_, now) + WireTime(1);
        due = rxLineFree_;
      }
      // A bad frame is recorded with empty payload and bytes, and nothing is queued for it.
      TranscriptEntry bad{now, Direction::kFromConsole, 0, 0, {}, {}, {}};
      switch (machine_.Feed(buffer[static_cast<std::size_t>(i)])) {
        case seriallink::ReceiveMachine::Step::kPending:
          break;
        case seriallink::ReceiveMachine::Step::kFrame:
          inbound_.push_back({now, due, machine_.Message()});
          break;
        case seriallink::ReceiveMachine::Step::kLengthError:
          bad.note = "bad length byte: frame skipped";
          Record(std::move(bad));
          break;
        case seriallink::ReceiveMachine::Step::kChecksumError:
          bad.note = "bad checksum: frame dropped";
          Record(std::move(bad));
          break;
      }
    }
  }
}

void Simulator::Process(const Inbound& in, TimePoint now) {
  const seriallink::LinkMessage& m = in.message;
  // The frame is rebuilt from the message so the transcript holds the request's wire bytes.
  const auto received = seriallink::BuildFrame(m.address, m.type, m.Payload());
  TranscriptEntry request{in.received,
                          Direction::kFromConsole,
                          m.address,
                          m.type,
                          {m.Payload().begin(), m.Payload().end()},
                          {received->Bytes().begin(), received->Bytes().end()},
                          {}};
  if (!faults_.answering) {
    request.note = "not answered: answering stopped";
    Record(std::move(request));
    return;
  }
  const Outcome outcome = unit_.Handle(m, now);
  if (!outcome.answer) {
    request.note = "no answer: " + outcome.note;
    Record(std::move(request));
    return;
  }
  // The pass-through count runs down first. With drop 2 and after 1, the next answer goes out, the
  // two after it are dropped, and the request is still recorded each time.
  if (faults_.drop > 0 && faults_.dropAfter > 0) {
    --faults_.dropAfter;
  } else if (faults_.drop > 0) {
    --faults_.drop;
    request.note = "answer dropped";
    Record(std::move(request));
    return;
  }
  Record(std::move(request));

  const Answer& answer = *outcome.answer;
  TranscriptEntry reply{{}, Direction::kToConsole, answer.address, answer.type, answer.payload, {},
                        {}};
  const auto addNote = [&reply](const std::string& note) {
    reply.note += (reply.note.empty() ? "" : "; ") + note;
  };
  if (faults_.wrongType > 0) {
    --faults_.wrongType;
    // XOR with 0x80 flips bit 7 of the type.
    reply.type = static_cast<std::uint8_t>(answer.type ^ 0x80);
    addNote("wrong type (should be " + std::to_string(answer.type) + ")");
  }
  // An empty payload is sent whole and does not use up a truncate count.
  if (faults_.truncate > 0 && !reply.payload.empty()) {
    --faults_.truncate;
    reply.payload.pop_back();
    addNote("one payload byte short");
  }
  const auto frame = seriallink::BuildFrame(answer.address, reply.type, reply.payload);
  reply.bytes.assign(frame->Bytes().begin(), frame->Bytes().end());
  if (faults_.corrupt > 0) {
    --faults_.corrupt;
    // Flipped after the frame is built, so the checksum no longer matches; 0x10 is bit 4.
    reply.bytes[5] ^= 0x10;
    addNote("corrupted: type byte bit 4 flipped");
  }
  std::chrono::milliseconds late{0};
  if (outcome.late) {
    late = kLateAnswer;
    addNote("the unit answers late");
  }
  if (faults_.delay > 0) {
    --faults_.delay;
    // A delay fault replaces the unit's own late answer rather than adding to it.
    late = faults_.delayBy;
    addNote("late by " + std::to_string(late.count()) + " ms");
  }
  // Answers keep their order: none goes out before the one before it. A paced answer starts
  // when the request's last byte crossed the line, not when this thread got round to it.
  const TimePoint start = std::max((baud_ != 0 ? std::min(in.due, now) : now) + late, txLineFree_);
  // The due time is when the reply's last byte would have crossed the line. At 9600 baud, a
  // 12-byte reply starting at t is due at t+12.5 ms.
  txLineFree_ = start + WireTime(reply.bytes.size());
  outbound_.push_back({txLineFree_, std::move(reply), 0});
}

bool Simulator::WriteDue(TimePoint now) {
  while (!outbound_.empty() && outbound_.front().due <= now) {
    Outbound& out = outbound_.front();
    const std::vector<std::uint8_t>& bytes = out.entry.bytes;
    const ssize_t n =
        write(pty_->MasterFd(), bytes.data() + out.written, bytes.size() - out.written);
    if (n > 0) {
      out.written += static_cast<std::size_t>(n);
      // A partial write keeps its offset and is resumed once POLLOUT fires.
      if (out.written < bytes.size()) return false;
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      return false;
    } else {
      // Any other failure, or a zero-byte write, still records the answer with the reason and
      // drops it from the queue, so the queue cannot stall.
      out.entry.note += std::string(out.entry.note.empty() ? "" : "; ") +
                        "not delivered: " + std::strerror(errno);
    }
    // Sent entries carry the time of the actual write, not the planned due time.
    out.entry.time = Clock::now();
    Record(std::move(out.entry));
    outbound_.pop_front();
  }
  return true;
}

void Simulator::Record(TranscriptEntry entry) {
  transcript_.push_back(std::move(entry));
  // Wakes WaitForTranscript callers. Every caller already holds mutex_.
  transcriptGrew_.notify_all();
}

std::chrono::nanoseconds Simulator::WireTime(std::size_t bytes) const {
  if (baud_ == 0) return std::chrono::nanoseconds(0);
  // Ten bits a byte: start bit, eight data bits, stop bit.
  return std::chrono::nanoseconds(static_cast<std::int64_t>(bytes) * 10 * 1'000'000'000 / baud_);
}

void Simulator::DropAnswers(unsigned count, unsigned after) {
  const std::lock_guard lock(mutex_);
  // Each fault setter replaces the counts in force rather than adding to them. The change applies
  // from the next request processed.
  faults_.drop = count;
  faults_.dropAfter = after;
}

void Simulator::WrongTypeAnswers(unsigned count) {
  const std::lock_guard lock(mutex_);
  faults_.wrongType = count;
}

void Simulator::CorruptAnswers(unsigned count) {
  const std::lock_guard lock(mutex_);
  faults_.corrupt = count;
}

void Simulator::ShortAnswers(unsigned count) {
  const std::lock_guard lock(mutex_);
  faults_.truncate = count;
}

void Simulator::DelayAnswers(unsigned count, std::chrono::milliseconds by) {
  const std::lock_guard lock(mutex_);
  faults_.delay = count;
  faults_.delayBy = by;
}

void Simulator::SetAnswering(bool answering) {
  const std::lock_guard lock(mutex_);
  faults_.answering = answering;
}

void Simulator::ClearFaults() {
  const std::lock_guard lock(mutex_);
  // This also turns answering back on and restores the default delay.
  faults_ = Faults{};
}

Faults Simulator::CurrentFaults() const {
  const std::lock_guard lock(mutex_);
  return faults_;
}

void Simulator::SetBaud(unsigned baud) {
  const std::lock_guard lock(mutex_);
  baud_ = baud;
}

unsigned Simulator::Baud() const {
  const std::lock_guard lock(mutex_);
  return baud_;
}

void Simulator::SetDemo(bool on) {
  {
    const std::lock_guard lock(mutex_);
    // Turning the demo on again builds a fresh behaviour from the same seed, so it replays the
    // same sequence.
    if (on && !demo_) demo_ = std::make_unique<DemoBehaviour>(seed_);
    if (!on) demo_.reset();
  }
  // The wake lets Turn include or drop the demo's step before the current wait ends.
  Wake();
}

bool Simulator::DemoRollCall() {
  {
    const std::lock_guard lock(mutex_);
    if (!demo_) return false;
    demo_->ArmRollCall();
  }
  Wake();
  return true;
}

bool Simulator::Demo() const {
  const std::lock_guard lock(mutex_);
  return demo_ != nullptr;
}

std::vector<TranscriptEntry> Simulator::Transcript(std::size_t from) const {
  const std::lock_guard lock(mutex_);
  if (from >= transcript_.size()) return {};
  // Returns a copy, so callers can read it without holding the lock.
  return {transcript_.begin() + static_cast<std::ptrdiff_t>(from), transcript_.end()};
}

std::size_t Simulator::TranscriptSize() const {
  const std::lock_guard lock(mutex_);
  return transcript_.size();
}

bool Simulator::WaitForTranscript(std::size_t size, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // The predicate is checked under the lock, so spurious wakeups and entries recorded before the
  // wait began are both handled.
  return transcriptGrew_.wait_for(lock, limit, [&] { return transcript_.size() >= size; });
}

void Simulator::ClearTranscript() {
  const std::lock_guard lock(mutex_);
  // Indices that callers hold afterwards refer to entries recorded after the clear.
  transcript_.clear();
}

}  // namespace cusim
