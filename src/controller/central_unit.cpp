/*
 * Drives the exchanges with the central unit over a LinkPort. Each exchange flushes stored
 * messages, sends one frame and waits against a single deadline for its own reply type. The
 * connect handshake first sends the take-over and waits for its acknowledgement. ReadCentralUnit
 * then requests the versions and every setting group in a fixed order, keeping the reply bytes in
 * the mirror and taking the operator values from OperatorSettings with reply-derived defaults.
 * RestoreCentralUnit later sends those kept reply bytes back, and QuitCentralUnit wraps the link
 * in GiveUpOnSilenceLink so a silent unit stalls the goodbye at most once.
 */
#include "controller/central_unit.h"

#include <chrono>

#include "common/string_table.h"

namespace controller {

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a reply of `type` within the exchange's limit. Replies of other types are late
// answers to earlier messages: they are dropped and the wait goes on, and so is a reply that
// names another unit than the one asked (a late answer of the unit read before). A reply
// shorter than its type's layout fails the exchange.
bool AwaitReply(LinkPort& link, std::uint32_t address, std::uint8_t type, LinkMessage& reply) {
  // The deadline is fixed once, so replies that are dropped below do not extend the wait. Every
  // retry shares the kReplyTimeoutMs budget.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
  for (;;) {
    // Rounding up keeps a sub-millisecond remainder waiting 1 ms rather than 0; for example 1500.2
    // ms left becomes 1501.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !link.ReceiveMessage(static_cast<std::uint32_t>(left), kAnyTypeReply, reply)) return false;
    if (reply.type != type) continue;
    // Asking the central unit accepts any sender, and a reply from the central unit is always
    // accepted. Asking unit 12 skips a reply from unit 7.
    if (address != kCentralUnit && reply.address != kCentralUnit && reply.address != address) continue;
    // A reply of the right type that is too short fails at once; the wait does not go on for a
    // longer one.
    return reply.length >= ReplyPayloadLength(type);
  }
}

}  // namespace

// These are the minimum payload bytes per reply type, matching the highest index the readers use.
// Type 5 needs 9 because ReadCentralUnit reads p[0]..p[8]. Unknown types give 0, so any length
// passes.
std::uint8_t ReplyPayloadLength(std::uint8_t type) {
  switch (type) {
    case 5: return 9;
    case 22: return 6;
    case 39: return 7;
    case 41: return 2;
    case 42: case 43: case 44: case 72: return 4;
    case 24: case 28: case 30: case 32: case 34: case 45: case 77: return 3;
    case 76: return 2;
    case 17: case 50: return 1;
    default: return 0;
  }
}

// A failed send returns false without waiting. Otherwise the result is whether a type-2
// acknowledgement arrived in time.
bool SendCommand(LinkPort& link, std::uint32_t address, const std::uint8_t* data, std::uint8_t count) {
  // Whatever is stored now answers an earlier message.
  link.FlushReceived();
  if (!link.SendFrame(address, data, count)) return false;
  LinkMessage reply;
  return AwaitReply(link, address, 2, reply);
}

// The list is copied into a vector so the pointer overload can send it.
bool SendCommand(LinkPort& link, std::uint32_t address, std::initializer_list<std::uint8_t> data) {
  const std::vector<std::uint8_t> bytes(data);
  return SendCommand(link, address, bytes.data(), static_cast<std::uint8_t>(bytes.size()));
}

// The request frame is the type byte alone. The && skips the wait when the send fails.
bool Request(LinkPort& link, std::uint32_t address, std::uint8_t type, LinkMessage& reply) {
  link.FlushReceived();
  return link.SendFrame(address, &type, 1) && AwaitReply(link, address, type, reply);
}

namespace {

// A disabled group sends reply[2], the upper bound the reply layout marks as off, instead of the
// operator's setting.
std::uint8_t LevelOrOff(const LevelGroup& g) { return g.enabled ? g.setting.load() : g.reply[2]; }

// Only the low 8 bits are kept, so an operator value of 300 is sent as 44.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

// Line-to-line uses type 78 from firmware 2.06 on and 31 before. This matches the 77/30 request
// choice in ReadCentralUnit.
std::vector<std::uint8_t> SetMessage(const central_unit_information& info, MirrorGroup group) {
  switch (group) {
    case MirrorGroup::Tone: return {23, info.toneLowSetting, info.toneHighSetting};
    case MirrorGroup::Volume: return {25, info.volumeSetting};
    case MirrorGroup::LineIn: return {29, LevelOrOff(info.lineIn)};
    case MirrorGroup::LineToLine:
      return {static_cast<std::uint8_t>(info.NewFirmware() ? 78 : 31), LevelOrOff(info.lineToLine)};
    case MirrorGroup::TeleIn: return {33, LevelOrOff(info.teleIn)};
    case MirrorGroup::LineToTele: return {35, LevelOrOff(info.lineToTele)};
    case MirrorGroup::RoomType: return {51, info.roomTypeSetting};
    case MirrorGroup::Compensation: return {75, info.comp2Setting, info.comp3Setting};
    case MirrorGroup::Speaker: return {11, info.speaker.lowerSetting, info.speaker.upperSetting, info.speaker.commit};
    case MirrorGroup::Headphone:
      return {12, info.headphone.lowerSetting, info.headphone.upperSetting, info.headphone.commit};
    case MirrorGroup::LooseTalk: return {14, info.looseTalkSetting, info.looseTalkCommit};
  }
  // This is reached only for a value outside the enumerators and returns an empty message.
  return {};
}

std::atomic<bool>& ChangedFlag(central_unit_information& info, MirrorGroup group) {
  switch (group) {
    case MirrorGroup::Tone: return info.toneChanged;
    case MirrorGroup::Volume: return info.volumeChanged;
    case MirrorGroup::LineIn: return info.lineIn.changed;
    case MirrorGroup::LineToLine: return info.lineToLine.changed;
    case MirrorGroup::TeleIn: return info.teleIn.changed;
    case MirrorGroup::LineToTele: return info.lineToTele.changed;
    case MirrorGroup::RoomType: return info.roomTypeChanged;
    case MirrorGroup::Compensation: return info.compChanged;
    case MirrorGroup::Speaker: return info.speaker.changed;
    case MirrorGroup::Headphone: return info.headphone.changed;
    case MirrorGroup::LooseTalk: return info.looseTalkChanged;
  }
  // This is reached only for a value outside the enumerators.
  return info.toneChanged;
}

// For example, maximum 12 and minimum 2 give (12 - 2) / 2 = 5.
std::uint8_t ToneDefault(std::uint8_t maximum, std::uint8_t minimum) {
  return Byte((static_cast<int>(maximum) - static_cast<int>(minimum)) / 2);
}

// The arithmetic is done in int, so it cannot overflow: upper 200 gives 3200 / 100 = 32.
std::uint8_t VolumeDefault(std::uint8_t upper) { return Byte(upper * 16 / 100); }

namespace {

// Reads a level group's reply and operator values.
void TakeLevel(LevelGroup& g, const LinkMessage& m, OperatorSettings& s, const char* levelName,
               const char* enabledName) {
  // A missing operator level defaults to the third reply byte. The changed flag makes the
  // controller send the setting after connect.
  g.reply = {m.payload[0], m.payload[1], m.payload[2]};
  g.setting = Byte(s.ReadInteger(levelName, m.payload[2]));
  g.enabled = s.ReadBool(enabledName, true);
  g.changed = true;
}

void TakeRange(UnitRange& r, const LinkMessage& m, OperatorSettings& s, const char* baseName, const char* topName) {
  r.lowerCurrent = m.payload[0];
  r.upper = {m.payload[1], m.payload[2], m.payload[3]};
  // A missing base level defaults to 160 and a missing top level to 177, regardless of what the
  // unit reported.
  r.lowerSetting = Byte(s.ReadInteger(baseName, 160));
  r.upperSetting = Byte(s.ReadInteger(topName, 177));
  r.commit = 1;
  r.changed = true;
}

}  // namespace

// This is the blocking form: the take-over's acknowledgement is awaited with the normal limit
// before the rest of the handshake runs.
std::uint8_t ConnectCentralUnit(LinkPort& link, central_unit_information& info, OperatorSettings& s,
                                bool powerOffEnabled) {
  if (!BeginConnect(link, info, powerOffEnabled)) return kNotConnected;
  LinkMessage ack;
  if (!AwaitReply(link, kCentralUnit, 2, ack)) return kNotConnected;
  return FinishConnect(link, info, s);
}

bool BeginConnect(LinkPort& link, central_unit_information& info, bool powerOffEnabled) {
  // The versions are cleared first, so after a failed handshake NewFirmware() is false.
  info.cuVersion = info.duVersion = 0;
  info.serialNumber = 0;
  // This is set before the send, so the quit lets go even when the send itself fails.
  info.takenOver = true;
  link.FlushReceived();
  const std::uint8_t takeOver[] = {40, 1, static_cast<std::uint8_t>(powerOffEnabled ? 1 : 0)};
  return link.SendFrame(kCentralUnit, takeOver, 3);
}

// Polls in 1 ms waits until nothing more arrives, consuming and dropping other messages. It
// returns true at the first type-2 message.
bool TakeOverAcknowledged(LinkPort& link) {
  LinkMessage m;
  while (link.ReceiveMessage(1, kAnyTypeReply, m))
    if (m.type == 2) return true;
  return false;
}

namespace {

// The handshake after the take-over: the versions, then every setting the console keeps.
std::uint8_t ReadCentralUnit(LinkPort& link, central_unit_information& info, OperatorSettings& s) {
  LinkMessage m;
  if (!Request(link, kCentralUnit, 5, m)) return kNotConnected;
  // p refers to m.payload, so after each Request it shows the newest reply.
  const auto& p = m.payload;
  info.cuVersion = static_cast<std::uint16_t>(p[0] * 256 + p[1]);
  info.duVersion = static_cast<std::uint16_t>(p[4] * 256 + p[5]);
  // The versions are two bytes, high first, and the serial number is three bytes; for example
  // p[0]=2, p[1]=6 gives cuVersion 518.
  info.serialNumber = static_cast<std::uint32_t>(p[6]) << 16 | static_cast<std::uint32_t>(p[7]) << 8 | p[8];
  // A refusal here leaves only the versions and serial number filled, so the rest of the mirror is
  // not what the unit reported.
  if (info.cuVersion < 200 || info.duVersion < 124) return kFirmwareTooOld;
  const bool newFirmware = info.NewFirmware();

  if (!Request(link, kCentralUnit, 22, m)) return kNotConnected;
  info.toneLow = {p[0], p[1], p[2]};
  info.toneHigh = {p[3], p[4], p[5]};
  info.toneLowSetting = Byte(s.ReadInteger("GlobalEQLowLevel", ToneDefault(p[1], p[2])));
  info.toneHighSetting = Byte(s.ReadInteger("GlobalEQHighLevel", ToneDefault(p[4], p[5])));
  info.toneChanged = true;

  if (!Request(link, kCentralUnit, 24, m)) return kNotConnected;
  info.volume = {p[0], p[1], p[2]};
  info.volumeSetting = Byte(s.ReadInteger("GlobalVolumeLevel", VolumeDefault(p[2])));
  info.volumeChanged = true;

  if (!Request(link, kCentralUnit, 28, m)) return kNotConnected;
  TakeLevel(info.lineIn, m, s, "GlobalLineInLevel", "GlobalLineInEnabled");
  // New firmware is asked for line-to-line with type 77, older firmware with 30.
  if (!Request(link, kCentralUnit, newFirmware ? 77 : 30, m)) return kNotConnected;
  TakeLevel(info.lineToLine, m, s, "GlobalLineInToLineOutLevel", "GlobalLineInToLineOutEnabled");
  if (!Request(link, kCentralUnit, 32, m)) return kNotConnected;
  TakeLevel(info.teleIn, m, s, "GlobalTeleInLevel", "GlobalTeleInEnabled");
  if (!Request(link, kCentralUnit, 34, m)) return kNotConnected;
  TakeLevel(info.lineToTele, m, s, "GlobalLineInToTeleOutLevel", "GlobalLineInToTeleOutEnabled");

  if (!Request(link, kCentralUnit, 43, m)) return kNotConnected;
  TakeRange(info.speaker, m, s, "DelegateSpeakerBaseLevel", "DelegateSpeakerTopLevel");
  if (!Request(link, kCentralUnit, 44, m)) return kNotConnected;
  TakeRange(info.headphone, m, s, "DelegateHeadphonesBaseLevel", "DelegateHeadphonesTopLevel");

  if (!Request(link, kCentralUnit, 45, m)) return kNotConnected;
  info.looseTalk = {p[0], p[1], p[2]};
  info.looseTalkSetting = Byte(s.ReadInteger("DelegateLooseTalkTime", 5));
  info.looseTalkCommit = 1;
  info.looseTalkChanged = true;

  if (!Request(link, kCentralUnit, 50, m)) return kNotConnected;
  info.roomTypeCurrent = p[0];
  info.roomTypeSetting = Byte(s.ReadInteger("RoomType", p[0]));
  // Room type is sent only for older firmware. Newer firmware goes on to the compensation pair,
  // and older firmware returns with compChanged false.
  info.roomTypeChanged = !newFirmware;
  info.compChanged = false;
  if (!newFirmware) return kConnected;

  if (!Request(link, kCentralUnit, 76, m)) return kNotConnected;
  info.comp2Current = p[0];
  info.comp3Current = p[1];
  info.comp2Setting = Byte(s.ReadInteger("MicCompLevel_2Mics", p[0]));
  info.comp3Setting = Byte(s.ReadInteger("MicCompLevel_3Mics", p[1]));
  info.compChanged = true;
  return kConnected;
}

}  // namespace

std::uint8_t FinishConnect(LinkPort& link, central_unit_information& info, OperatorSettings& s) {
  const std::uint8_t state = ReadCentralUnit(link, info, s);
  // The vote keys may still be on from a vote that never ended (a crash, a lost link): off,
  // so that nothing pressed before the next vote's start is read in it.
  if (state == kConnected) SendCommand(link, kCentralUnit, {49});
  return state;
}

// Only kNotConnected and kFirmwareTooOld produce text. The first two "%3.2f" placeholders are
// replaced, in order, with the minimum versions that ReadCentralUnit checks (200 and 124
// hundredths).
std::string ConnectMessage(std::uint8_t state) {
  if (state == kNotConnected) return strings::Str(120);
  if (state != kFirmwareTooOld) return {};
  std::string text = strings::Str(130);
  for (const char* version : {"2.00", "1.24"}) {
    const auto at = text.find("%3.2f");
    if (at != std::string::npos) text.replace(at, 5, version);
  }
  return text;
}

void RestoreCentralUnit(LinkPort& link, const central_unit_information& info, bool restoreAtQuit) {
  if (restoreAtQuit) {
    const bool newFirmware = info.NewFirmware();
    // Each message carries the value kept at connect: reply[0], the current bytes or the lower
    // current. Newer firmware gets compensation instead of room type, as in SetMessage.
    const std::vector<std::vector<std::uint8_t>> chain = {
        {23, info.toneLow[0], info.toneHigh[0]},
        {25, info.volume[0]},
        {29, info.lineIn.reply[0]},
        {static_cast<std::uint8_t>(newFirmware ? 78 : 31), info.lineToLine.reply[0]},
        {33, info.teleIn.reply[0]},
        {35, info.lineToTele.reply[0]},
        newFirmware ? std::vector<std::uint8_t>{75, info.comp2Current, info.comp3Current}
                    : std::vector<std::uint8_t>{51, info.roomTypeCurrent},
        {11, info.speaker.lowerCurrent, info.speaker.upper[0], 1},
        {12, info.headphone.lowerCurrent, info.headphone.upper[0], 1},
        {14, info.looseTalk[0], 1}};
    // The chain stops at the first command that is not acknowledged, but the let-go below is
    // always sent.
    for (const auto& message : chain)
      if (!SendCommand(link, kCentralUnit, message.data(), static_cast<std::uint8_t>(message.size()))) break;
  }
  SendCommand(link, kCentralUnit, {40, 0});
}

bool GiveUpOnSilenceLink::ReceiveMessage(std::uint32_t timeoutMs, std::uint8_t expectedType,
                                         LinkMessage& message) {
  // After giving up, a wait returns false at once without touching the inner link.
  if (gaveUp_) return false;
  // Waiting for any type, a false is a wait that ran out (or an interrupted one).
  if (link_.ReceiveMessage(timeoutMs, expectedType, message)) return true;
  // Only a failed wait for any type counts as silence, which is what AwaitReply always passes. A
  // failed wait for one type leaves the link usable.
  gaveUp_ = expectedType == kAnyTypeReply;
  return false;
}

void QuitCentralUnit(LinkPort& link, const central_unit_information& info, std::uint8_t state, bool switchUnitsOff,
                     bool restoreAtQuit, bool answering) {
  // A unit already known to be silent starts given up, so none of the commands below wait.
  GiveUpOnSilenceLink quit(link, !answering);
  if (state == kNotConnected) {
    // Without a connection, the let-go is sent only if the take-over went out.
    if (info.takenOver) SendCommand(quit, kCentralUnit, {40, 0});
    return;
  }
  if (switchUnitsOff) ShutDownUnits(quit);
  SendCommand(quit, kCentralUnit, {1, 0, 1});
  SendCommand(quit, kCentralUnit, {9});
  SendCommand(quit, kCentralUnit, {16, 0});
  SendCommand(quit, kCentralUnit, {49});  // the vote keys off
  // After a refused connect (firmware too old) the mirror holds nothing the central unit
  // reported: sending it "back" would set every level to 0, so only the let-go is sent.
  RestoreCentralUnit(quit, info, state == kConnected && restoreAtQuit);
}

// This is a single command; the result is its acknowledgement.
bool ShutDownUnits(LinkPort& link) { return SendCommand(link, kCentralUnit, {38}); }

}  // namespace controller
