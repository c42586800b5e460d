#pragma once
// Field values of the table engine.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace db {

enum class FieldKind { AutoInc, Text, SmallInt, Integer, Float, Currency, Time };

// A field value: null, a whole number (integers, auto-increments and times as seconds
// since midnight), a floating point number (floats and currency) or a text.
using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

// "hh:nn:ss" for a count of seconds.
std::string FormatTime(std::int64_t seconds);

// Seconds of a "h:mm:ss" / "hh:mm:ss" text (also "hh:mm"); nullopt when it is not a
// valid time of day (hours 0-23, minutes and seconds 0-59).
std::optional<std::int64_t> ParseTime(const std::string& text);

// Orders two values of the same field: null first, then by number or text.
// Texts compare by code point, or case-insensitively (ASCII and the Latin-1 letters).
int CompareValues(const Value& a, const Value& b, bool caseInsensitive);
// Texts in natural order, letters without regard to case: the runs of digits compare as
// numbers and come before other text (1, 2, 3, 3a, 4, 10).
int CompareNatural(const std::string& a, const std::string& b);

// Number of characters (code points) of a UTF-8 text.
std::size_t Utf8Length(const std::string& text);

}  // namespace db
