/*
 * Turns a transcript entry into one fixed-width text line for display.
 */
#include "cusim/transcript.h"

#include <cstdio>

namespace cusim {

std::string FormatEntry(const TranscriptEntry& entry, TimePoint origin) {
  const double ms = std::chrono::duration<double, std::milli>(entry.time - origin).count();
  char head[96];
  // The time is given in milliseconds with three decimals, and %08u zero-pads the address to eight
  // digits; the payload bytes follow in hex, separated by spaces.
  std::snprintf(head, sizeof head, "%10.3f %s %08u type %3u [", ms,
                entry.direction == Direction::kFromConsole ? "<-" : "->", entry.address,
                unsigned{entry.type});
  std::string line = head;
  for (std::size_t i = 0; i < entry.payload.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", unsigned{entry.payload[i]});
    line += byte;
  }
  line += "]";
  if (!entry.note.empty()) line += "  " + entry.note;
  return line;
}

}  // namespace cusim
