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

// Every exchange first forgets what is stored (answers to earlier messages), then waits up to
// the exchange's limit for its own reply type, dropping late answers of other types.
// A command: the message (type first), then its type-2 acknowledgement.
bool SendCommand(LinkPort& link, std::uint32_t address, const std::uint8_t* data, std::uint8_t count);
bool SendCommand(LinkPort& link, std::uint32_t address, std::initializer_list<std::uint8_t> data);
// A request: the type alone, then a reply of the same type with at least its layout's
// payload bytes (a shorter one fails the exchange).
bool Request(LinkPort& link, std::uint32_t address, std::uint8_t type, LinkMessage& reply);
// The payload bytes a reply of this type carries at least.
std::uint8_t ReplyPayloadLength(std::uint8_t type);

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
  // The take-over (40 [1]) went out: the central unit may be under the console's control,
  // even when a later step of the handshake failed, so the quit lets go of it.
  bool takenOver = false;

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

// The same handshake in two halves, for a caller that must not block while the take-over
// waits for its acknowledgement: BeginConnect clears the versions and sends the take-over
// (40 [1, power-off]); TakeOverAcknowledged reads what has arrived without waiting (true
// once the type-2 acknowledgement is among it); FinishConnect runs
// the rest of the handshake and returns the new connection state.
bool BeginConnect(LinkPort& link, central_unit_information& info, bool delegateUnitPowerOffEnabled);
bool TakeOverAcknowledged(LinkPort& link);
std::uint8_t FinishConnect(LinkPort& link, central_unit_information& info, OperatorSettings& settings);

// The message the operator sees after a connect that did not succeed (empty for 0).
std::string ConnectMessage(std::uint8_t state);

// Sends the settings the central unit had at connect back (when restoreAtQuit), then
// lets go of it. The connection state is 1 afterwards.
void RestoreCentralUnit(LinkPort& link, const central_unit_information& info, bool restoreAtQuit);

// The quit's goodbye: with a connection, the units switched off when asked, every microphone
// off, requests cancelled, vote mode left, then the settings given back (restoreAtQuit, and
// only after a full connect) and the let-go; after a handshake that failed once the
// take-over went out, the let-go alone. A central unit known to be silent (`answering`
// false), or that does not answer one of these, is not waited for: the rest go out without
// waiting for answers.
void QuitCentralUnit(LinkPort& link, const central_unit_information& info, std::uint8_t state, bool switchUnitsOff,
                     bool restoreAtQuit, bool answering);

// A link that stops waiting for answers after the first one that did not come: frames
// still go out, every later wait fails at once.
class GiveUpOnSilenceLink : public LinkPort {
 public:
  // `gaveUp`: the peer is known to be silent already.
  explicit GiveUpOnSilenceLink(LinkPort& link, bool gaveUp = false) : link_(link), gaveUp_(gaveUp) {}
  bool SendFrame(std::uint32_t address, const std::uint8_t* data, std::uint8_t count) override {
    return link_.SendFrame(address, data, count);
  }
  bool ReceiveMessage(std::uint32_t timeoutMs, std::uint8_t expectedType, LinkMessage& message) override;
  void FlushReceived() override { link_.FlushReceived(); }
  void SetLinkError(std::uint8_t code) override { link_.SetLinkError(code); }
  bool GaveUp() const { return gaveUp_; }

 private:
  LinkPort& link_;
  bool gaveUp_ = false;
};

// Switches the delegate units off; true when the central unit acknowledged.
bool ShutDownUnits(LinkPort& link);

// The operator default of a tone control: (maximum - minimum) / 2, truncated toward
// zero, as a byte.
std::uint8_t ToneDefault(std::uint8_t maximum, std::uint8_t minimum);
// The operator default of the master volume: upper * 0.16, truncated.
std::uint8_t VolumeDefault(std::uint8_t upper);

}  // namespace controller
