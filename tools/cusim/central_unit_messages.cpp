// The central unit's answers, message type by message type.
#include <algorithm>
#include <string>

#include "cusim/central_unit.h"

namespace cusim {
namespace {

// Type 2 is the answer to every message that needs no data back; Ack sends it with an empty
// payload.
constexpr std::uint8_t kAcknowledge = 2;

// Copies a settings array into a reply payload in its own order, so each read reply has exactly
// the layout of its DeviceSettings field.
template <std::size_t N>
std::vector<std::uint8_t> Bytes(const std::array<std::uint8_t, N>& values) {
  return {values.begin(), values.end()};
}

Outcome Reply(std::uint32_t address, std::uint8_t type, std::vector<std::uint8_t> payload) {
  return {Answer{address, type, std::move(payload)}, {}};
}

// Central messages are acknowledged from address 0; unit messages pass the unit's serial so the
// answer comes from that unit.
Outcome Ack(std::uint32_t address = 0) { return Reply(address, kAcknowledge, {}); }

// The note says why no frame goes out; `late` stays false.
Outcome NoAnswer(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

// Which types the set firmware answers. With cuVersion_ 205, types 30, 31 and 51 are known and 75
// to 78 are not; with 206 (the default) it is the other way round. Handle turns an unknown type
// away before it changes anything.
bool CentralUnit::Knows(std::uint8_t type) const {
  switch (type) {
    case 1:
    case 5:
    case 8:
    case 9:
    case 11:
    case 12:
    case 14:
    case 16:
    case 17:
    case 22:
    case 23:
    case 24:
    case 25:
    case 28:
    case 29:
    case 32:
    case 33:
    case 34:
    case 35:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
    case 48:
    case 49:
    case 50:
    case 72:
    case 73:
      return true;
    case 30:
    case 31:
    case 51:  // line to line and room type before firmware 2.06
      return cuVersion_ < 206;
    case 75:
    case 76:
    case 77:
    case 78:  // compensation and line to line from 2.06
      return cuVersion_ >= 206;
    default:
      return false;
  }
}

Outcome CentralUnit::Handle(const seriallink::LinkMessage& message, TimePoint now) {
  if (!Knows(message.type)) {
    return NoAnswer("type " + std::to_string(message.type) + " unknown to firmware " +
                    std::to_string(cuVersion_));
  }
  // The buffer is drained up to `now` before dispatch, so type 42 reports the current free space
  // and an arming (16) counts against it.
  DrainBuffer(now);
  return message.address != 0 ? HandleUnitMessage(message, now) : HandleCentralMessage(message);
}

Outcome CentralUnit::HandleUnitMessage(const seriallink::LinkMessage& m, TimePoint now) {
  const auto found = units_.find(m.address);
  // Unit messages need a known unit that is on; a unit switched off answers nothing at all.
  if (found == units_.end()) return NoAnswer("unit " + std::to_string(m.address) + " unknown");
  DelegateUnit& unit = found->second;
  if (!unit.on) return NoAnswer("unit " + std::to_string(m.address) + " is off");
  // With an empty payload p0 is 0, which matches no channel for type 8 and means not armed for
  // type 16.
  const std::uint8_t p0 = m.length > 0 ? m.payload[0] : 0;
  switch (m.type) {
    case 1:  // microphone off on a channel (p1 0 suspends, the same here)
      if (m.length < 2) return NoAnswer("payload too short");
      // Type 1 needs two bytes but reads only p0. It switches the microphone off whether it is
      // already on or still waiting on that channel, and acknowledges even when the channel
      // matches neither.
      if (unit.micChannel == p0 || unit.pendingChannel == p0) MicOff(unit);
      return Ack(unit.serial);
    case 8:  // microphone on, on channel p0, after the unit's delay
      if (m.length < 2) return NoAnswer("payload too short");
      if (p0 < 1 || p0 > 3) return NoAnswer("channel " + std::to_string(p0) + " out of range");
      // With no delay the microphone comes on at once. Otherwise the channel waits until Advance
      // reaches micOnAt: at time t with the default 300 ms it comes on at t + 300 ms. A second
      // type 8 before then replaces the waiting channel and starts the wait again.
      if (micOnDelay_.count() <= 0) {
        MicOn(unit, p0);
      } else {
        unit.pendingChannel = p0;
        unit.micOnAt = now + micOnDelay_;
      }
      return Ack(unit.serial);
    case 9:  // cancel the unit's request
      ForgetKeyPresses(unit.serial);
      return Ack(unit.serial);
    case 16:  // arm for a vote: 1 simple, 2 confirmed
      if (m.length < 1) return NoAnswer("payload too short");
      // A mode above 2 disarms the unit. Every arming clears the last vote code, so a reading
      // before the next key press reports 0.
      unit.armedMode = p0 <= 2 ? p0 : 0;
      unit.voteCode = 0;
      // The count stops at 0, so an arming with the buffer full is still acknowledged.
      if (bufferFree_ > 0) --bufferFree_;  // the arming takes a place in the command buffer
      return Ack(unit.serial);
    case 17: {  // vote reading
      switch (unit.readingFault) {
        case ReadingFault::kSilent: return NoAnswer("reading fault: the unit does not answer");
        // kFails reports code 4 in place of the vote; kLate sends the real code but flags the
        // answer as late.
        case ReadingFault::kFails: return Reply(unit.serial, 17, {4});
        case ReadingFault::kLate: {
          Outcome late = Reply(unit.serial, 17, {unit.voteCode});
          late.late = true;
          return late;
        }
        case ReadingFault::kNone: break;
      }
      return Reply(unit.serial, 17, {unit.voteCode});
    }
    case 73: {  // unit test call: the unit answers with a key press
      // A test call always answers with a speak key press carrying the unit's current battery
      // level.
      const KeyPress press{unit.serial, KeyKind::kSpeak, unit.battery};
      switch (unit.testCallFault) {
        case TestCallFault::kNone: keyQueue_.push_back(press); break;
        case TestCallFault::kSilent: break;
        case TestCallFault::kLate: {
          const TimePoint due = now + unit.testCallDelay;
          // lateKeys_ is kept in due order. Because the search stops at the first entry due
          // strictly later, a new press goes after others due at the same time, so equal times
          // keep their call order.
          const auto later = std::find_if(lateKeys_.begin(), lateKeys_.end(),
                                          [due](const auto& late) { return late.first > due; });
          lateKeys_.insert(later, {due, press});
          break;
        }
      }
      return Ack(unit.serial);
    }
    default:
      // A unit address with a central-only type, such as 5 or 22.
      return NoAnswer("type " + std::to_string(m.type) + " is not a unit message");
  }
}

Outcome CentralUnit::HandleCentralMessage(const seriallink::LinkMessage& m) {
  // Missing payload bytes read as 0; `need` checks the length before a setter writes anything.
  const std::uint8_t p0 = m.length > 0 ? m.payload[0] : 0;
  const std::uint8_t p1 = m.length > 1 ? m.payload[1] : 0;
  const auto need = [&m](std::uint8_t bytes) { return m.length >= bytes; };
  DeviceSettings& s = settings_;
  switch (m.type) {
    case 1:  // [0, 1]: every microphone off
      // Calls MicOff on every unit, whatever its state.
      for (auto& [serial, unit] : units_) MicOff(unit);
      return Ack();
    case 5:
      // Nine bytes: the central unit version high then low, two zero bytes, the delegate unit
      // version high then low, and the 24-bit serial high to low. With the defaults: 0, 206, 0, 0,
      // 0, 130, 0x0A, 0x1B, 0x2C.
      return Reply(
          0, 5,
          {static_cast<std::uint8_t>(cuVersion_ >> 8), static_cast<std::uint8_t>(cuVersion_), 0, 0,
           static_cast<std::uint8_t>(duVersion_ >> 8), static_cast<std::uint8_t>(duVersion_),
           static_cast<std::uint8_t>(serialNumber_ >> 16),
           static_cast<std::uint8_t>(serialNumber_ >> 8),
           static_cast<std::uint8_t>(serialNumber_)});
    case 9:
      // Empties the whole key queue; presses waiting in lateKeys_ are kept and still arrive.
      keyQueue_.clear();
      return Ack();
    case 11:
    case 12: {
      if (!need(3)) return NoAnswer("payload too short");
      // Only the lower and upper bounds (indices 0 and 1) change; the third byte is kept as the
      // commit flag, and highest and lowest stay as they were.
      auto& range = m.type == 11 ? s.speaker : s.headphones;
      range[0] = p0;
      range[1] = p1;
      s.commit[m.type == 11 ? 0 : 1] = m.payload[2];
      return Ack();
    }
    case 14:
      if (!need(2)) return NoAnswer("payload too short");
      s.looseTalk[0] = p0;
      s.commit[2] = p1;
      return Ack();
    case 16:  // [0]: every unit leaves vote mode
      // Vote codes stay, unlike an arming to a single unit, and no buffer place is taken.
      for (auto& [serial, unit] : units_) unit.armedMode = 0;
      return Ack();
    case 22:
      return Reply(0, 22, Bytes(s.tone));
    case 24:
      return Reply(0, 24, Bytes(s.volume));
    case 28:
      return Reply(0, 28, Bytes(s.lineIn));
    case 30:
      // Types 30 and 77 both read lineToLine; Knows lets only one of them through for a given
      // firmware.
      return Reply(0, 30, Bytes(s.lineToLine));
    case 32:
      return Reply(0, 32, Bytes(s.teleIn));
    case 34:
      return Reply(0, 34, Bytes(s.lineToTele));
    case 43:
      return Reply(0, 43, Bytes(s.speaker));
    case 44:
      return Reply(0, 44, Bytes(s.headphones));
    case 45:
      return Reply(0, 45, Bytes(s.looseTalk));
    case 50:
      return Reply(0, 50, Bytes(s.roomType));
    case 72:
      return Reply(0, 72, Bytes(s.muteLevels));
    case 76:
      return Reply(0, 76, Bytes(s.micComp));
    case 77:
      return Reply(0, 77, Bytes(s.lineToLine));
    case 23:
      if (!need(2)) return NoAnswer("payload too short");
      // Sets the current low and high tone only; the stored minimum and maximum are not applied to
      // them.
      s.tone[0] = p0;
      s.tone[3] = p1;
      return Ack();
    case 25:
    case 29:
    case 31:
    case 33:
    case 35:
    case 51:
    case 78: {
      if (!need(1)) return NoAnswer("payload too short");
      // Each of these sets the current value (index 0) of its setting without checking the stored
      // limits; 31 and 78 both set lineToLine.
      std::uint8_t* target = m.type == 25   ? &s.volume[0]
                             : m.type == 29 ? &s.lineIn[0]
                             : m.type == 33 ? &s.teleIn[0]
                             : m.type == 35 ? &s.lineToTele[0]
                             : m.type == 51 ? &s.roomType[0]
                                            : &s.lineToLine[0];  // 31 and 78
      *target = p0;
      return Ack();
    }
    case 75:
      if (!need(2)) return NoAnswer("payload too short");
      s.micComp = {p0, p1};
      return Ack();
    case 38:  // the delegate units switch off
      // From then on the units answer nothing until they are switched on again.
      SetAllUnitsOn(false);
      return Ack();
    case 39: {
      // Seven bytes: busy flags for channels 1 to 3, then their signal levels (0 where free), then
      // the data channel level. With only channel 2 busy and the default levels: 0, 1, 0, 0, 140,
      // 0, 20.
      std::vector<std::uint8_t> status(7, 0);
      for (int k = 1; k <= 3; ++k) {
        const bool busy = ChannelUnit(k) != 0;
        status[static_cast<std::size_t>(k - 1)] = busy ? 1 : 0;
        status[static_cast<std::size_t>(k + 2)] =
            busy ? s.signalLevels[static_cast<std::size_t>(k - 1)] : 0;
      }
      status[6] = s.dataChannelLevel;
      return Reply(0, 39, std::move(status));
    }
    case 40:  // [1, power-off enabled]: the console takes control; [0]: it lets go
      if (!need(1)) return NoAnswer("payload too short");
      controlled_ = p0 != 0;
      // The power-off flag changes only when control is taken, so letting go keeps its last value.
      if (controlled_) powerOffEnabled_ = p1 != 0;
      return Ack();
    case 41: {
      // An empty queue answers from address 0 with two zero bytes; otherwise the oldest press is
      // removed and answered from its unit's address.
      if (keyQueue_.empty()) return Reply(0, 41, {0, 0});
      const KeyPress press = keyQueue_.front();
      keyQueue_.pop_front();
      return Reply(press.unit, 41, {static_cast<std::uint8_t>(press.kind), press.battery});
    }
    case 42:
      // Free space and capacity, each as a 16-bit value high byte first: 255 free of 256 gives 0,
      // 255, 1, 0.
      return Reply(
          0, 42,
          {static_cast<std::uint8_t>(bufferFree_ >> 8), static_cast<std::uint8_t>(bufferFree_),
           static_cast<std::uint8_t>(bufferCapacity_ >> 8),
           static_cast<std::uint8_t>(bufferCapacity_)});
    case 48:
    case 49:
      // Type 48 makes the vote keys active and 49 makes them inactive.
      voteKeysActive_ = m.type == 48;
      return Ack();
    default:
      // Address 0 with a unit-only type, such as 8, 17 or 73.
      return NoAnswer("type " + std::to_string(m.type) + " is a unit message");
  }
}

}  // namespace cusim
