/*
 * Simulates a central unit that holds delegate units keyed by serial, each with power, battery,
 * microphone channel, arming, vote code and injected reading and test-call faults. Key presses
 * wait in a queue, and delayed presses wait in a time-ordered list until Advance moves them into
 * that queue. Advance also opens microphones whose opening time has come and returns the next time
 * it must be called. A channel carries at most one open microphone, and opening it closes the
 * previous holder. A command buffer's free space refills over time in DrainBuffer, and Status
 * renders the whole state as text.
 */
#include "cusim/central_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "link/frame.h"

namespace cusim {

CentralUnit::CentralUnit() = default;

// Versions are kept as integers that Status prints as hundreds and hundredths, so 206 shows as
// 2.06; the CU version also picks which setting labels Status uses.
void CentralUnit::SetFirmware(std::uint16_t cuVersion, std::uint16_t duVersion) {
  cuVersion_ = cuVersion;
  duVersion_ = duVersion;
}

// Free space is clamped to the capacity, so SetCommandBuffer(500, 256) leaves 256 free.
void CentralUnit::SetCommandBuffer(std::uint16_t freeSpace, std::uint16_t capacity) {
  bufferCapacity_ = capacity;
  bufferFree_ = std::min(freeSpace, capacity);
}

void CentralUnit::DrainBuffer(TimePoint now) {
  // A zero time point means the buffer was never drained, and a clock that went backwards is also
  // reset, so the elapsed time is never negative.
  if (drainedAt_ == TimePoint{} || now < drainedAt_) drainedAt_ = now;
  // Fractions of a unit build up in drainCarry_; with a rate of 10 per second and 0.25 s elapsed,
  // carry is 2.5, 2 units are freed and 0.5 remains.
  drainCarry_ += std::chrono::duration<double>(now - drainedAt_).count() * drainPerSecond_;
  drainedAt_ = now;
  const double room = bufferCapacity_ - bufferFree_;
  // Never frees more than is in use, so free space cannot pass capacity.
  const double drained = std::min(std::floor(drainCarry_), room);
  bufferFree_ = static_cast<std::uint16_t>(bufferFree_ + static_cast<std::uint16_t>(drained));
  // Once the buffer is wholly free, the carry is dropped, so idle time banks no credit for later
  // commands.
  drainCarry_ = bufferFree_ == bufferCapacity_ ? 0 : drainCarry_ - drained;
}

bool CentralUnit::SetReadingFault(std::uint32_t serial, ReadingFault fault) {
  const auto found = units_.find(serial);
  if (found == units_.end()) return false;
  found->second.readingFault = fault;
  return true;
}

bool CentralUnit::SetTestCallFault(std::uint32_t serial, TestCallFault fault, std::chrono::milliseconds delay) {
  const auto found = units_.find(serial);
  if (found == units_.end()) return false;
  found->second.testCallFault = fault;
  found->second.testCallDelay = delay;
  return true;
}

TimePoint CentralUnit::Advance(TimePoint now) {
  TimePoint next = TimePoint::max();
  // Only the front is examined, so lateKeys_ must be held in time order for every due press to be
  // released.
  while (!lateKeys_.empty() && lateKeys_.front().first <= now) {
    // A unit switched off or taken away meanwhile does not answer after all.
    const auto unit = units_.find(lateKeys_.front().second.unit);
    if (unit != units_.end() && unit->second.on) keyQueue_.push_back(lateKeys_.front().second);
    lateKeys_.pop_front();
  }
  // The next wake-up is the earliest of the first waiting late press and every pending microphone
  // opening.
  if (!lateKeys_.empty()) next = lateKeys_.front().first;
  for (auto& [serial, unit] : units_) {
    if (unit.pendingChannel == 0) continue;
    if (unit.micOnAt <= now) {
      MicOn(unit, unit.pendingChannel);
    } else {
      next = std::min(next, unit.micOnAt);
    }
  }
  // TimePoint::max() means nothing is waiting.
  return next;
}

void CentralUnit::MicOn(DelegateUnit& unit, std::uint8_t channel) {
  // The channel has one microphone: whoever held it is switched off.
  for (auto& [serial, other] : units_) {
    if (other.micChannel == channel) other.micChannel = 0;
  }
  unit.micChannel = channel;
  // Clearing the pending channel keeps Advance from opening the microphone again.
  unit.pendingChannel = 0;
}

void CentralUnit::MicOff(DelegateUnit& unit) {
  unit.micChannel = 0;
  unit.pendingChannel = 0;
}

void CentralUnit::ForgetKeyPresses(std::uint32_t serial) {
  // Only the ready queue is purged; presses still in lateKeys_ are dropped in Advance once the
  // unit is gone or off.
  std::erase_if(keyQueue_, [serial](const KeyPress& press) { return press.unit == serial; });
}

bool CentralUnit::AddUnit(std::uint32_t serial, std::uint8_t battery) {
  // Serial 0 is refused because ChannelUnit returns 0 to mean no unit.
  if (serial == 0 || serial > seriallink::kMaxAddress || units_.contains(serial)) return false;
  DelegateUnit unit;
  unit.serial = serial;
  unit.battery = battery;
  units_.emplace(serial, unit);
  return true;
}

bool CentralUnit::RemoveUnit(std::uint32_t serial) {
  ForgetKeyPresses(serial);
  return units_.erase(serial) > 0;
}

bool CentralUnit::SetUnitOn(std::uint32_t serial, bool on) {
  const auto found = units_.find(serial);
  if (found == units_.end()) return false;
  DelegateUnit& unit = found->second;
  unit.on = on;
  // Switching off closes or cancels the microphone and disarms the unit, but the vote code stays;
  // switching on restores none of these.
  if (!on) {
    MicOff(unit);
    unit.armedMode = 0;
  }
  return true;
}

void CentralUnit::SetAllUnitsOn(bool on) {
  for (auto& [serial, unit] : units_) SetUnitOn(serial, on);
}

bool CentralUnit::SetBattery(std::uint32_t serial, std::uint8_t level) {
  const auto found = units_.find(serial);
  if (found == units_.end()) return false;
  found->second.battery = level;
  return true;
}

const DelegateUnit* CentralUnit::FindUnit(std::uint32_t serial) const {
  const auto found = units_.find(serial);
  return found == units_.end() ? nullptr : &found->second;
}

bool CentralUnit::PressKey(std::uint32_t serial, KeyKind kind) {
  const DelegateUnit* unit = FindUnit(serial);
  if (unit == nullptr || !unit->on) return false;
  // The battery level is captured at the moment of the press, not when the press is later read.
  keyQueue_.push_back({serial, kind, unit->battery});
  return true;
}

bool CentralUnit::PressVoteKey(std::uint32_t serial, std::uint8_t code) {
  const auto found = units_.find(serial);
  // A delegate's own key press counts only when the unit is on and armed, the vote keys are active
  // and the code is 0 to 3; SetVoteCode below checks only that the unit exists.
  if (found == units_.end() || !found->second.on || found->second.armedMode == 0 ||
      !voteKeysActive_ || code > 3) {
    return false;
  }
  found->second.voteCode = code;
  return true;
}

bool CentralUnit::SetVoteCode(std::uint32_t serial, std::uint8_t code) {
  const auto found = units_.find(serial);
  if (found == units_.end()) return false;
  found->second.voteCode = code;
  return true;
}

bool CentralUnit::SwitchMicOff(std::uint32_t serial) {
  const auto found = units_.find(serial);
  if (found == units_.end()) return false;
  MicOff(found->second);
  return true;
}

std::uint32_t CentralUnit::ChannelUnit(int channel) const {
  for (const auto& [serial, unit] : units_) {
    // Units that are switched off are ignored even if their channel field is still set.
    if (unit.on && unit.micChannel == channel) return serial;
  }
  return 0;
}

std::string CentralUnit::Status() const {
  std::ostringstream out;
  char version[32];
  std::snprintf(version, sizeof version, "%u.%02u / %u.%02u", cuVersion_ / 100u, cuVersion_ % 100u,
                duVersion_ / 100u, duVersion_ % 100u);
  out << "central unit " << serialNumber_ << ", firmware " << version
      << (controlled_ ? ", controlled by the console" : ", not controlled")
      << (powerOffEnabled_ ? " (units may switch off)" : "") << "\n";
  out << "channels:";
  for (int k = 1; k <= 3; ++k) out << " " << k << "=" << ChannelUnit(k);
  out << "; vote keys " << (voteKeysActive_ ? "active" : "inactive") << "; command buffer "
      << bufferFree_ << "/" << bufferCapacity_ << " free\n";
  out << "queued key presses:";
  for (const KeyPress& press : keyQueue_) {
    out << " " << press.unit << (press.kind == KeyKind::kReply ? "(reply)" : "(speak)");
  }
  out << (keyQueue_.empty() ? " none\n" : "\n");
  const DeviceSettings& s = settings_;
  const auto list = [&out](const char* name, const auto& values) {
    out << " " << name;
    // int{} prints each byte-sized value as a number rather than as a character.
    for (std::size_t i = 0; i < values.size(); ++i) out << (i == 0 ? "=" : ",") << int{values[i]};
  };
  out << "settings:";
  list("tone", s.tone);
  list("volume", s.volume);
  list("line-in", s.lineIn);
  // Firmware below 206 gets the older labels for the line-to-line and room-type/mic-comp settings.
  list(cuVersion_ < 206 ? "line-to-line(30)" : "line-to-line(77)", s.lineToLine);
  list("tele-in", s.teleIn);
  list("line-to-tele", s.lineToTele);
  out << "\n         ";
  list("speaker", s.speaker);
  list("headphones", s.headphones);
  list("loose-talk", s.looseTalk);
  if (cuVersion_ < 206) {
    list("room-type", s.roomType);
  } else {
    list("mic-comp", s.micComp);
  }
  list("mute", s.muteLevels);
  out << "\nunits (" << units_.size() << "):\n";
  for (const auto& [serial, unit] : units_) {
    out << "  " << serial << (unit.on ? " on " : " off") << " battery " << int{unit.battery};
    if (unit.micChannel != 0) out << " mic on ch" << int{unit.micChannel};
    if (unit.pendingChannel != 0) out << " mic opening ch" << int{unit.pendingChannel};
    if (unit.armedMode != 0) out << (unit.armedMode == 1 ? " armed" : " armed(confirmed)");
    if (unit.voteCode != 0) out << " vote " << int{unit.voteCode};
    // Both label arrays are indexed by the fault enums' values, so their order has to follow the
    // enums.
    static const char* const kFaults[] = {"", " reading: silent", " reading: late", " reading: fails (4)"};
    out << kFaults[static_cast<int>(unit.readingFault)];
    static const char* const kTestFaults[] = {"", " test call: silent", " test call: late"};
    out << kTestFaults[static_cast<int>(unit.testCallFault)];
    out << "\n";
  }
  return out.str();
}

}  // namespace cusim
