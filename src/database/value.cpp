/*
 * Converts field values to and from text and puts them in order: times of day as seconds, nulls
 * before numbers before texts, plain, case-folded or natural text order, and the character count
 * of UTF-8 text. `Fold` lower-cases ASCII and two-byte Latin-1 capitals for both the
 * case-insensitive and the natural comparison.
 */
#include "database/value.h"

#include <cstdio>

namespace db {

std::string FormatTime(std::int64_t seconds) {
  // Negative counts print as 00:00:00, and hours do not wrap at 24, so 90061 seconds gives
  // "25:01:01".
  if (seconds < 0) seconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return buf;
}

std::optional<std::int64_t> ParseTime(const std::string& text) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  int digits = 0;
  // Each part takes one or two digits, and blanks are allowed only before a part's first digit. At
  // least one colon is needed, so "7:05" gives 25500, while "7", "7:" and "7:05 " each give
  // nullopt.
  for (char c : text) {
    if (c == ' ' && digits == 0) continue;  // mask blanks before a number
    if (c >= '0' && c <= '9') {
      if (count >= 3 || ++digits > 2) return std::nullopt;
      parts[count] = parts[count] * 10 + (c - '0');
    } else if (c == ':') {
      if (digits == 0 || ++count > 2) return std::nullopt;
      digits = 0;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0 || count < 1) return std::nullopt;
  if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return std::nullopt;
  return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

namespace {

// Folds ASCII letters and the two-byte Latin-1 capitals (U+00C0..U+00DE) to lower case.
std::string Fold(const std::string& s) {
  std::string out = s;
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      auto d = static_cast<unsigned char>(out[i + 1]);
      // Adds 0x20 to the second byte of a 0xC3 pair when it lies in 0x80..0x9E and is not 0x97.
      // The index then skips that byte whether or not it changed.
      if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
      ++i;
    }
  }
  return out;
}

int Sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

int CompareValues(const Value& a, const Value& b, bool caseInsensitive) {
  // A null sorts before any other value and ties with another null; a text sorts after every
  // number.
  if (IsNull(a) || IsNull(b)) return IsNull(a) == IsNull(b) ? 0 : (IsNull(a) ? -1 : 1);
  if (const auto* sa = std::get_if<std::string>(&a)) {
    const auto* sb = std::get_if<std::string>(&b);
    if (!sb) return 1;
    const int c = caseInsensitive ? Fold(*sa).compare(Fold(*sb)) : sa->compare(*sb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  if (std::holds_alternative<std::string>(b)) return -1;
  // Integers and doubles are compared as doubles, so 3 against 2.5 gives Sign(0.5) = 1.
  const double da = std::holds_alternative<double>(a) ? std::get<double>(a)
                                                      : static_cast<double>(std::get<std::int64_t>(a));
  const double dbv = std::holds_alternative<double>(b) ? std::get<double>(b)
                                                       : static_cast<double>(std::get<std::int64_t>(b));
  return Sign(da - dbv);
}

int CompareNatural(const std::string& a, const std::string& b) {
  const std::string x = Fold(a), y = Fold(b);
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0, j = 0;
  while (i < x.size() && j < y.size()) {
    if (isDigit(x[i]) && isDigit(y[j])) {
      // Numbers by value: without their leading zeros, the longer one is the greater.
      std::size_t ei = i, ej = j;
      while (ei < x.size() && isDigit(x[ei])) ++ei;
      while (ej < y.size() && isDigit(y[ej])) ++ej;
      // At least one digit is kept, so "000" compares as "0". "a007" and "a7" tie here and the
      // loop goes on, while "a10" follows "a9" because its run is longer.
      std::size_t si = i, sj = j;
      while (si + 1 < ei && x[si] == '0') ++si;
      while (sj + 1 < ej && y[sj] == '0') ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      if (const int c = x.compare(si, ei - si, y, sj, ej - sj); c != 0) return c < 0 ? -1 : 1;
      i = ei;
      j = ej;
    } else if (isDigit(x[i]) != isDigit(y[j])) {
      return isDigit(x[i]) ? -1 : 1;  // a number before any other text
    } else {
      if (x[i] != y[j]) return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[j]) ? -1 : 1;
      ++i;
      ++j;
    }
  }
  if (i < x.size() || j < y.size()) return i < x.size() ? 1 : -1;  // the shorter first
  // Texts that tie in natural order fall back to the raw bytes of the unfolded input, so "07"
  // comes before "7" and "A" before "a". Only identical texts give 0.
  return a.compare(b) < 0 ? -1 : (a.compare(b) > 0 ? 1 : 0);
}

std::size_t Utf8Length(const std::string& text) {
  std::size_t n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), so the two bytes of "é" count as
  // one character.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace db
