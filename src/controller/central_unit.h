#pragma once
// The central unit's message set: commands and requests with the 2000 ms limit, the
// console's mirror of the central unit's settings, the connect handshake that fills it,
// and the restore that gives the central unit its settings back.

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "controller/link_port.h"

namespace controller {

inline constexpr std::uint32_t kCentralUnit = 0;

// A command: the message (type first), then any reply; true only for a type-2 reply.
bool SendCommand(LinkPort& link, std::uint32_t address, const std::uint8_t* data, std::uint8_t count);
bool SendCommand(LinkPort& link, std::uint32_t address, std::initializer_list<std::uint8_t> data);
// A request: the type alone, then a reply of the same type.
bool Request(LinkPort& link, std::uint32_t address, std::uint8_t type, LinkMessage& reply);

// One level with its reply bytes: the operator's setting, what the central unit reported
// at connect (current value and range), whether it is switched on, and whether the
// setting still has to be sent.
struct LevelGroup {
  std::atomic<std::uint8_t> setting{0};
  std::array<std::uint8_t, 3> reply{};  // current, lower bound, upper bound (= off)
  std::atomic<bool> enabled{true};
  std::atomic<bool> changed{false};
};

// A range of the delegate units (loudspeaker or headphone).
struct UnitRange {
  std::atomic<std::uint8_t> lowerSetting{0};
  std::uint8_t lowerCurrent = 0;
  std::atomic<std::uint8_t> upperSetting{0};
  std::array<std::uint8_t, 3> upper{};  // current, highest allowed, lowest allowed
  std::atomic<std::uint8_t> commit{1};
  std::atomic<bool> changed{false};
};

// The console's mirror of the central unit. Settings and changed flags are written by
// the user-interface thread and read (flags cleared) by the controller; the reply bytes
// are written by the connect handshake only, while the controller is not polling.
struct central_unit_information {
  std::uint16_t cuVersion = 0;  // hundredths: 206 = 2.06
  std::uint16_t duVersion = 0;
  std::uint32_t serialNumber = 0;

  std::atomic<std::uint8_t> toneLowSetting{0};
  std::array<std::uint8_t, 3> toneLow{};  // current, maximum, minimum
  std::atomic<std::uint8_t> toneHighSetting{0};
  std::array<std::uint8_t, 3> toneHigh{};
  std::atomic<bool> toneChanged{false};

  std::atomic<std::uint8_t> volumeSetting{0};
  std::array<std::uint8_t, 3> volume{};  // current, slider minimum, slider maximum
  std::atomic<bool> volumeChanged{false};

  LevelGroup lineIn, lineToLine, teleIn, lineToTele;

  UnitRange speaker, headphone;

  std::atomic<std::uint8_t> looseTalkSetting{0};
  std::array<std::uint8_t, 3> looseTalk{};  // current, highest, lowest
  std::atomic<std::uint8_t> looseTalkCommit{1};
  std::atomic<bool> looseTalkChanged{false};

  std::atomic<std::uint8_t> roomTypeSetting{0};
  std::uint8_t roomTypeCurrent = 0;
  std::atomic<bool> roomTypeChanged{false};

  std::atomic<std::uint8_t> comp2Setting{0};
  std::uint8_t comp2Current = 0;
  std::atomic<std::uint8_t> comp3Setting{0};
  std::uint8_t comp3Current = 0;
  std::atomic<bool> compChanged{false};

  bool NewFirmware() const { return cuVersion >= 206; }
};

// The groups of the mirror in the order the controller sends them.
enum class MirrorGroup { Tone, Volume, LineIn, LineToLine, TeleIn, LineToTele, RoomType, Compensation,
                         Speaker, Headphone, LooseTalk };

// The set message of a group built from the mirror (type first).
std::vector<std::uint8_t> SetMessage(const central_unit_information& info, MirrorGroup group);
// The group's changed flag.
std::atomic<bool>& ChangedFlag(central_unit_information& info, MirrorGroup group);

// Operator values from the settings store: read with a default, the default written
// when the value is missing.
class OperatorSettings {
 public:
  virtual ~OperatorSettings() = default;
  virtual int ReadInteger(const std::string& name, int defaultValue) = 0;
  virtual bool ReadBool(const std::string& name, bool defaultValue) = 0;
};

enum ConnectionStateValue : std::uint8_t { kConnected = 0, kNotConnected = 1, kFirmwareTooOld = 2 };

// Takes control of the central unit, checks the firmware and fills the mirror. Returns
// the new connection state.
std::uint8_t ConnectCentralUnit(LinkPort& link, central_unit_information& info, OperatorSettings& settings,
                                bool delegateUnitPowerOffEnabled);

// The message the operator sees after a connect that did not succeed (empty for 0).
std::string ConnectMessage(std::uint8_t state);

// Sends the settings the central unit had at connect back (when restoreAtQuit), then
// lets go of it. The connection state is 1 afterwards.
void RestoreCentralUnit(LinkPort& link, const central_unit_information& info, bool restoreAtQuit);

// Switches the delegate units off; true when the central unit acknowledged.
bool ShutDownUnits(LinkPort& link);

// The operator default of a tone control: (maximum - minimum) / 2, truncated toward
// zero, as a byte.
std::uint8_t ToneDefault(std::uint8_t maximum, std::uint8_t minimum);
// The operator default of the master volume: upper * 0.16, truncated.
std::uint8_t VolumeDefault(std::uint8_t upper);

}  // namespace controller
