#pragma once
// The simulated central unit: answers every message the console uses and keeps the values those
// messages read and set, with a set of simulated delegate units. No I/O and no clock of its own:
// the caller hands in the time, so tests drive it step by step.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/link_message.h"

namespace cusim {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// How a unit answers a vote reading (type 17).
enum class ReadingFault : std::uint8_t { kNone, kSilent, kLate, kFails };

// How a unit answers a unit-test call (type 73): the central unit takes the call either way;
// the unit's key press then comes at once, never, or `testCallDelay` later.
enum class TestCallFault : std::uint8_t { kNone, kSilent, kLate };

// How late a late unit answers a test call unless told otherwise: longer than the console
// waits for it by default.
inline constexpr std::chrono::milliseconds kLateTestAnswer{5000};

struct DelegateUnit {
  std::uint32_t serial = 0;
  std::uint8_t battery = 200;  // below 187 counts as low
  bool on = true;
  std::uint8_t micChannel = 0;      // 1..3 while the microphone is on
  std::uint8_t pendingChannel = 0;  // switched on with type 8, waiting for its delay
  TimePoint micOnAt{};
  std::uint8_t armedMode = 0;  // 0 not armed, 1 simple, 2 confirmed
  std::uint8_t voteCode = 0;   // 0 not voted, 1 no, 2 abstain, 3 yes
  ReadingFault readingFault = ReadingFault::kNone;  // no answer, a late one, or code 4
  TestCallFault testCallFault = TestCallFault::kNone;
  std::chrono::milliseconds testCallDelay = kLateTestAnswer;
};

enum class KeyKind : std::uint8_t { kSpeak = 0, kReply = 1 };

struct KeyPress {
  std::uint32_t unit = 0;
  KeyKind kind = KeyKind::kSpeak;
  std::uint8_t battery = 0;
};

// One answer frame's content.
struct Answer {
  std::uint32_t address = 0;
  std::uint8_t type = 0;
  std::vector<std::uint8_t> payload;
};

// What a received message led to: an answer, or none and why.
struct Outcome {
  std::optional<Answer> answer;
  std::string note;
  bool late = false;  // the answer goes out later than the console waits
};

// The values the read messages report, laid out as their replies' payloads.
struct DeviceSettings {
  std::array<std::uint8_t, 6> tone{6, 12, 0, 6, 12, 0};   // 22: low cur/max/min, high cur/max/min
  std::array<std::uint8_t, 3> volume{16, 0, 31};          // 24: current, slider min, slider max
  std::array<std::uint8_t, 3> lineIn{10, 0, 31};          // 28: current, lower, upper (= off)
  std::array<std::uint8_t, 3> lineToLine{10, 0, 31};      // 30 below 2.06, 77 from 2.06
  std::array<std::uint8_t, 3> teleIn{10, 0, 31};          // 32
  std::array<std::uint8_t, 3> lineToTele{10, 0, 31};      // 34
  std::array<std::uint8_t, 4> speaker{160, 176, 255, 0};  // 43: lower, upper, highest, lowest
  std::array<std::uint8_t, 4> headphones{160, 176, 255, 0};   // 44
  std::array<std::uint8_t, 3> looseTalk{5, 30, 1};            // 45: minutes, highest, lowest
  std::array<std::uint8_t, 1> roomType{1};                    // 50
  std::array<std::uint8_t, 2> micComp{2, 3};                  // 76: two, three microphones
  std::array<std::uint8_t, 4> muteLevels{102, 102, 102, 51};  // 72, in steps of 1/51 V
  std::array<std::uint8_t, 3> commit{1, 1, 1};                // last commit flags of 11, 12, 14
  std::array<std::uint8_t, 3> signalLevels{128, 140, 120};    // 39: level of an open channel
  std::uint8_t dataChannelLevel = 20;
};

class CentralUnit {
 public:
  CentralUnit();

  // The answer to one received message; `now` times delayed effects. A message for a unit that
  // is off or unknown, a type this firmware does not know, or a payload too short gets none.
  Outcome Handle(const seriallink::LinkMessage& message, TimePoint now);

  // Carries out what is due by `now` (microphones switching on, late test answers); returns when something is due
  // next (TimePoint::max() when nothing is).
  TimePoint Advance(TimePoint now);

  // Configuration.
  void SetFirmware(std::uint16_t cuVersion, std::uint16_t duVersion);
  std::uint16_t CuVersion() const { return cuVersion_; }
  std::uint16_t DuVersion() const { return duVersion_; }
  void SetSerialNumber(std::uint32_t serial) { serialNumber_ = serial & 0xFFFFFF; }
  std::uint32_t SerialNumber() const { return serialNumber_; }
  void SetMicOnDelay(std::chrono::milliseconds delay) { micOnDelay_ = delay; }
  // The command buffer: every arming command (type 16 to a unit) takes one place, and the
  // buffer drains at `perSecond` places a second (0: never).
  void SetCommandBuffer(std::uint16_t freeSpace, std::uint16_t capacity);
  void SetBufferDrainRate(unsigned perSecond) { drainPerSecond_ = perSecond; }
  unsigned BufferDrainRate() const { return drainPerSecond_; }
  std::uint16_t CommandBufferFree() const { return bufferFree_; }
  std::uint16_t CommandBufferCapacity() const { return bufferCapacity_; }
  bool Knows(std::uint8_t type) const;

  // Delegate units.
  bool AddUnit(std::uint32_t serial, std::uint8_t battery = 200);
  bool RemoveUnit(std::uint32_t serial);
  bool SetUnitOn(std::uint32_t serial, bool on);
  void SetAllUnitsOn(bool on);
  bool SetBattery(std::uint32_t serial, std::uint8_t level);
  const DelegateUnit* FindUnit(std::uint32_t serial) const;
  const std::map<std::uint32_t, DelegateUnit>& Units() const { return units_; }

  // What a delegate does at the desk. False when the unit is unknown or off, or (vote keys)
  // when the keys are not active or the unit is not armed.
  bool PressKey(std::uint32_t serial, KeyKind kind);
  bool PressVoteKey(std::uint32_t serial, std::uint8_t code);
  bool SwitchMicOff(std::uint32_t serial);
  // Sets a unit's vote code whatever the keys' state (any byte, for odd readings).
  bool SetVoteCode(std::uint32_t serial, std::uint8_t code);
  bool SetReadingFault(std::uint32_t serial, ReadingFault fault);
  bool SetTestCallFault(std::uint32_t serial, TestCallFault fault,
                        std::chrono::milliseconds delay = kLateTestAnswer);

  // State.
  std::uint32_t ChannelUnit(int channel) const;  // the unit whose microphone is on, or 0
  bool VoteKeysActive() const { return voteKeysActive_; }
  bool Controlled() const { return controlled_; }
  bool PowerOffEnabled() const { return powerOffEnabled_; }
  const std::deque<KeyPress>& KeyQueue() const { return keyQueue_; }
  const DeviceSettings& Settings() const { return settings_; }
  DeviceSettings& Settings() { return settings_; }

  // A readable dump of all of the above.
  std::string Status() const;

 private:
  Outcome HandleUnitMessage(const seriallink::LinkMessage& message, TimePoint now);
  Outcome HandleCentralMessage(const seriallink::LinkMessage& message);
  void MicOn(DelegateUnit& unit, std::uint8_t channel);
  static void MicOff(DelegateUnit& unit);
  void ForgetKeyPresses(std::uint32_t serial);
  void DrainBuffer(TimePoint now);

  std::uint16_t cuVersion_ = 206;
  std::uint16_t duVersion_ = 130;
  std::uint32_t serialNumber_ = 0x0A1B2C;
  std::chrono::milliseconds micOnDelay_{300};
  std::uint16_t bufferFree_ = 256;
  std::uint16_t bufferCapacity_ = 256;
  unsigned drainPerSecond_ = 200;
  TimePoint drainedAt_{};
  double drainCarry_ = 0;  // part of a place drained
  bool controlled_ = false;
  bool powerOffEnabled_ = false;
  bool voteKeysActive_ = false;
  DeviceSettings settings_;
  std::map<std::uint32_t, DelegateUnit> units_;
  std::deque<KeyPress> keyQueue_;
  std::deque<std::pair<TimePoint, KeyPress>> lateKeys_;  // late test answers, in due order
};

}  // namespace cusim
