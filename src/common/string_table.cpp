/*
 * Loads two tab-separated text tables that are compiled in as byte arrays, parses each one into a
 * number-to-text map the first time it is needed, and serves texts in the language chosen at
 * start. Parse splits the data at '\n', skips blank and '#' lines, reads the number before the
 * first tab and unescapes the rest. Str looks in the current language, then in Finnish, then takes
 * text kUndefinedText, and finally returns an empty string. Format and Fill replace "%d" and "%s"
 * in order, and UpperText capitalises ASCII letters and two-byte UTF-8 letters that begin with
 * 0xC3.
 */
#include "common/string_table.h"

#include <atomic>
#include <charconv>
#include <stdexcept>

extern const unsigned char kStringTableFi[];
extern const std::size_t kStringTableFi_size;
extern const unsigned char kStringTableEn[];
extern const std::size_t kStringTableEn_size;

namespace strings {
namespace {

std::string Unescape(std::string_view text, int lineNo) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // The increment steps past the backslash. A backslash as the last character of the text has
    // nothing to escape, so it throws.
    if (++i == text.size())
      throw std::runtime_error("string table line " + std::to_string(lineNo) + ": lone backslash");
    switch (text[i]) {
      case 'r': out.push_back('\r'); break;
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case '\\': out.push_back('\\'); break;
      default:
        throw std::runtime_error("string table line " + std::to_string(lineNo) +
                                 ": unknown escape \\" + std::string(1, text[i]));
    }
  }
  return out;
}

// Atomic so that SetLanguage and CurrentLanguage may run on different threads; Finnish until
// SetLanguage is called.
std::atomic<Language> language{Language::Finnish};

// The size is passed with the pointer, so the data needs no terminating zero and is viewed in
// place rather than copied.
std::map<int, std::string> Embedded(const unsigned char* data, std::size_t size) {
  return Parse(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace

// Both tables are parsed on the first call, whichever language is asked for. A malformed table
// throws out of that first call, and the static initialisation runs again on the next call.
const std::map<int, std::string>& Table(Language which) {
  static const std::map<int, std::string> finnish = Embedded(kStringTableFi, kStringTableFi_size);
  static const std::map<int, std::string> english = Embedded(kStringTableEn, kStringTableEn_size);
  return which == Language::English ? english : finnish;
}

void SetLanguage(Language chosen) { language.store(chosen, std::memory_order_release); }

Language CurrentLanguage() { return language.load(std::memory_order_acquire); }

std::optional<Language> LanguageFromCode(std::string_view code) {
  if (code == "fi") return Language::Finnish;
  if (code == "en") return Language::English;
  return std::nullopt;
}

char DecimalSeparator() { return CurrentLanguage() == Language::English ? '.' : ','; }

std::string LanguageCode(Language which) { return which == Language::English ? "en" : "fi"; }

std::map<int, std::string> Parse(std::string_view tsv) {
  std::map<int, std::string> table;
  int lineNo = 0;
  while (!tsv.empty()) {
    const std::size_t end = tsv.find('\n');
    std::string_view line = tsv.substr(0, end);
    // Text after the last '\n' is still read as a line, so the table need not end with a newline.
    tsv = end == std::string_view::npos ? std::string_view{} : tsv.substr(end + 1);
    ++lineNo;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    int number = 0;
    // The digits may only run up to the tab. Checking that ptr lands on the tab rejects
    // "12x\tText", and with no tab the range is empty, so the line is rejected. For example,
    // "42\tHei\n" with an escaped n becomes entry 42 holding "Hei" and a newline.
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + (tab == std::string_view::npos ? 0 : tab), number);
    if (tab == std::string_view::npos || ec != std::errc{} || ptr != line.data() + tab)
      throw std::runtime_error("string table line " + std::to_string(lineNo) + ": expected number, tab, text");
    // emplace keeps the first entry and reports false on a repeated number, which turns into the
    // error.
    if (!table.emplace(number, Unescape(line.substr(tab + 1), lineNo)).second)
      throw std::runtime_error("string table line " + std::to_string(lineNo) + ": number " +
                               std::to_string(number) + " repeated");
  }
  return table;
}

std::string Format(const std::string& text, std::initializer_list<long long> args) {
  std::string out;
  auto arg = args.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Unused arguments are ignored, and a "%d" with no argument left stays as it is: Format("%d of
    // %d", {3}) gives "3 of %d".
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd' && arg != args.end()) {
      out += std::to_string(*arg++);
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string Fill(const std::string& text, std::initializer_list<std::string> values) {
  std::string out;
  auto value = values.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' && value != values.end()) {
      out += *value++;
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

const std::map<int, std::string>& All() { return Table(CurrentLanguage()); }

bool Has(int number) { return All().count(number) != 0; }

const std::string& Str(int number) {
  // If the current language is Finnish, the Finnish table is simply searched twice.
  for (const Language which : {CurrentLanguage(), Language::Finnish}) {
    const auto& table = Table(which);
    if (const auto it = table.find(number); it != table.end()) return it->second;
  }
  // Text kUndefinedText is taken from the current language only. If that is missing too, a static
  // empty string is returned, so the returned reference stays valid.
  const auto& table = All();
  if (const auto it = table.find(kUndefinedText); it != table.end()) return it->second;
  static const std::string empty;
  return empty;
}

std::string UpperText(const std::string& text) {
  // ä and ö (two bytes in UTF-8) have upper-case forms too.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // In a two-byte sequence beginning with 0xC3, a second byte from 0xA0 to 0xBE other than 0xB7
    // moves down by 0x20: ä (C3 A4) becomes Ä (C3 84). The second byte is copied past so that it
    // is never treated as ASCII.
    if (c == 0xC3 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      out += static_cast<char>(c);
      out += static_cast<char>(next >= 0xA0 && next <= 0xBE && next != 0xB7 ? next - 0x20 : next);
      ++i;
    } else {
      out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
    }
  }
  return out;
}


}  // namespace strings
