/*
 * Converts operator time texts to seconds and back: ParseTimeText reads colon-separated groups of
 * one or two digits from the right, and FormatSeconds writes "hh:mm:ss".
 */
#include "common/time_text.h"

#include <cstdio>
#include <vector>

namespace timetext {

std::optional<int> ParseTimeText(std::string_view text) {
  std::vector<int> groups;
  int digits = 0;
  int value = 0;
  for (const char c : text) {
    if (c == ':') {
      if (digits == 0) return std::nullopt;  // first, last or doubled separator
      groups.push_back(value);
      digits = value = 0;
    } else if (c >= '0' && c <= '9') {
      // A third digit in one group makes the text malformed, so "123" is refused rather than read
      // as 123 seconds.
      if (++digits > 2) return std::nullopt;
      value = value * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  groups.push_back(value);
  if (groups.size() > 3) return std::nullopt;
  const int seconds = groups.back();
  const int minutes = groups.size() >= 2 ? groups[groups.size() - 2] : 0;
  const int hours = groups.size() == 3 ? groups[0] : 0;
  if (seconds > 59 || minutes > 59) return std::nullopt;
  // Hours have no upper limit beyond two digits. For example, "1:02:05" gives 3600 + 120 + 5 =
  // 3725 and "5" gives 5.
  return hours * 3600 + minutes * 60 + seconds;
}

std::string FormatSeconds(int seconds) {
  char text[48];
  // 3725 gives "01:02:05". Hours above 99 simply print with more digits.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
  return text;
}

}  // namespace timetext
