#pragma once
// The simulator's text commands, as typed on its standard input or sent to its socket.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cusim/simulator.h"

namespace cusim {

// "1001-1060,2001" -> 1001, 1002, ..., 1060, 2001. Empty when the text is malformed or a serial
// number is 0 or does not fit in 24 bits.
std::optional<std::vector<std::uint32_t>> ParseUnitList(std::string_view text);

// "2.06" or "206" -> 206 (firmware versions in hundredths).
std::optional<std::uint16_t> ParseVersion(std::string_view text);

// The command list, one command a line with what it does.
const char* CommandHelp();

// Runs one command line; returns the reply (one or more lines, each ending in '\n'), "ok\n"
// or "error: ...\n". Sets *quit for "quit".
std::string RunCommand(Simulator& simulator, std::string_view line, bool* quit = nullptr);

}  // namespace cusim
