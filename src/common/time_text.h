#pragma once
// The operator's time texts: "hh:mm:ss", "mm:ss" or "ss" in, seconds out; and back.

#include <optional>
#include <string>
#include <string_view>

namespace timetext {

// Groups of one or two digits separated by ":", at most three, read from the right as
// seconds, minutes and hours; seconds and minutes at most 59. nullopt when malformed
// (also the empty text).
std::optional<int> ParseTimeText(std::string_view text);

// Seconds as "hh:mm:ss", each part with two digits.
std::string FormatSeconds(int seconds);

}  // namespace timetext
