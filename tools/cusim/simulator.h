#pragma once
// The central-unit simulator on a pseudo-terminal: a thread reads the console's frames with the
// link's receive machine, lets the simulated central unit answer each one, applies the faults
// asked for, paces bytes at a baud rate when asked, and records every frame in a transcript.
// Everything here may be called from any thread (one lock guards the device and the faults).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cusim/central_unit.h"
#include "cusim/demo.h"
#include "cusim/transcript.h"
#include "link/receive_machine.h"
#include "platform/pseudo_terminal.h"

namespace cusim {

// An answer later than the console's 2000 ms limit.
inline constexpr std::chrono::milliseconds kLateAnswer{2500};

// The default delegate units: serial numbers 1001..1060.
std::vector<std::uint32_t> DefaultUnitSerials();

struct SimulatorOptions {
  std::vector<std::uint32_t> units = DefaultUnitSerials();
  std::uint16_t cuVersion = 206;  // firmware versions in hundredths
  std::uint16_t duVersion = 130;
  std::uint32_t serialNumber = 0x0A1B2C;
  unsigned baud = 0;  // 0: unpaced
  std::chrono::milliseconds micOnDelay{300};
  bool demo = false;
  std::uint32_t seed = 1;
};

// The faults in force: each count applies to that many of the next answers, in order.
struct Faults {
  unsigned drop = 0;       // answers not sent
  unsigned dropAfter = 0;  // answers sent as usual before the dropping starts
  unsigned wrongType = 0;  // answers with another type (the type with bit 7 flipped)
  unsigned corrupt = 0;    // answers with one bit of the type byte flipped (bad checksum)
  unsigned truncate = 0;   // answers one payload byte short (a good frame)
  unsigned delay = 0;      // answers sent `delayBy` late
  std::chrono::milliseconds delayBy = kLateAnswer;
  bool answering = true;  // false: nothing is answered
};

class Simulator {
 public:
  explicit Simulator(SimulatorOptions options = {});
  ~Simulator();  // stops the thread
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Opens the pseudo-terminal; the console opens ConsolePath() as its port.
  bool Open(std::string* error = nullptr);
  const std::string& ConsolePath() const;

  // Starts and stops answering on the thread. Start() is false when Open() has not succeeded.
  bool Start();
  void Stop();

  // The simulated device, for reading or changing it under the simulator's lock.
  template <typename F>
  auto WithCentralUnit(F&& f) -> decltype(f(std::declval<CentralUnit&>())) {
    const WakeOnExit wake{this};
    const std::lock_guard lock(mutex_);
    return f(unit_);
  }

  // Faults.
  // Drops `count` answers once `after` more answers have gone out as usual.
  void DropAnswers(unsigned count, unsigned after = 0);
  void WrongTypeAnswers(unsigned count);
  void CorruptAnswers(unsigned count);
  void ShortAnswers(unsigned count);
  void DelayAnswers(unsigned count, std::chrono::milliseconds by = kLateAnswer);
  void SetAnswering(bool answering);
  void ClearFaults();
  Faults CurrentFaults() const;

  void SetBaud(unsigned baud);  // 0: unpaced
  unsigned Baud() const;
  void SetDemo(bool on);
  bool Demo() const;
  // The demo delegates answer a roll call; false when the demo is off.
  bool DemoRollCall();

  // The transcript: every entry from index `from` on.
  std::vector<TranscriptEntry> Transcript(std::size_t from = 0) const;
  std::size_t TranscriptSize() const;
  // Waits until the transcript holds at least `size` entries; false when `limit` passed first.
  bool WaitForTranscript(std::size_t size, std::chrono::milliseconds limit) const;
  void ClearTranscript();
  TimePoint Origin() const { return origin_; }  // time 0 of the formatted transcript

 private:
  struct WakeOnExit {
    Simulator* simulator;
    ~WakeOnExit() { simulator->Wake(); }
  };
  struct Inbound {
    TimePoint received;
    TimePoint due;  // when its last byte has crossed the paced line
    seriallink::LinkMessage message;
  };
  struct Outbound {
    TimePoint due;
    TranscriptEntry entry;
    std::size_t written = 0;
  };

  void Run();
  TimePoint Turn(TimePoint now);  // under the lock; returns when the next turn is due
  void ReadPort(TimePoint now);   // under the lock
  void Process(const Inbound& in, TimePoint now);
  bool WriteDue(TimePoint now);  // false when the port took less than it was given
  void Record(TranscriptEntry entry);
  std::chrono::nanoseconds WireTime(std::size_t bytes) const;
  void Wake();

  const TimePoint origin_ = Clock::now();
  std::optional<serialport::PseudoTerminal> pty_;
  int wakeFd_ = -1;
  std::thread thread_;
  bool stop_ = false;  // under the lock

  mutable std::mutex mutex_;
  mutable std::condition_variable transcriptGrew_;
  CentralUnit unit_;
  std::unique_ptr<DemoBehaviour> demo_;
  std::uint32_t seed_;
  Faults faults_;
  unsigned baud_ = 0;
  std::vector<TranscriptEntry> transcript_;
  seriallink::ReceiveMachine machine_;
  std::deque<Inbound> inbound_;
  std::deque<Outbound> outbound_;
  TimePoint rxLineFree_{};  // when the paced line towards the simulator is next free
  TimePoint txLineFree_{};  // the same towards the console
  bool portQuiet_ = false;  // the console's side is closed: leave the port out of one poll
};

}  // namespace cusim
