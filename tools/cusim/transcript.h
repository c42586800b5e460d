#pragma once
// The simulator's record of every frame that crossed the line, both ways, with the time.

#include <cstdint>
#include <string>
#include <vector>

#include "cusim/central_unit.h"

namespace cusim {

enum class Direction : std::uint8_t {
  kFromConsole,  // received by the simulator
  kToConsole,    // written by the simulator
};

struct TranscriptEntry {
  TimePoint time{};  // received: when its last byte was read; sent: when it was written
  Direction direction = Direction::kFromConsole;
  std::uint32_t address = 0;
  std::uint8_t type = 0;
  std::vector<std::uint8_t> payload;
  std::vector<std::uint8_t> bytes;  // the whole frame as on the wire (empty for a bad frame)
  std::string note;  // why nothing was answered, or which fault was applied; empty otherwise
};

// One line: milliseconds since `origin`, the direction, the address (a unit's serial number as
// eight decimal digits, 0 for the central unit), the type, the payload in hex, and the
// note, e.g. "    12.345 <- 00001001 type  17 []" or "    13.001 -> 00001001 type  17 [03]".
std::string FormatEntry(const TranscriptEntry& entry, TimePoint origin);

}  // namespace cusim
