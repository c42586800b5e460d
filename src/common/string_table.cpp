#include "common/string_table.h"

#include <charconv>
#include <stdexcept>

extern const unsigned char kStringTableData[];
extern const std::size_t kStringTableData_size;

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

const std::map<int, std::string>& Table() {
  static const std::map<int, std::string> table = Parse(std::string_view(
      reinterpret_cast<const char*>(kStringTableData), kStringTableData_size));
  return table;
}

}  // namespace

std::map<int, std::string> Parse(std::string_view tsv) {
  std::map<int, std::string> table;
  int lineNo = 0;
  while (!tsv.empty()) {
    const std::size_t end = tsv.find('\n');
    std::string_view line = tsv.substr(0, end);
    tsv = end == std::string_view::npos ? std::string_view{} : tsv.substr(end + 1);
    ++lineNo;
    if (line.empty()) continue;
    const std::size_t tab = line.find('\t');
    int number = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + (tab == std::string_view::npos ? 0 : tab), number);
    if (tab == std::string_view::npos || ec != std::errc{} || ptr != line.data() + tab)
      throw std::runtime_error("string table line " + std::to_string(lineNo) + ": expected number, tab, text");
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

const std::map<int, std::string>& All() { return Table(); }

bool Has(int number) { return Table().count(number) != 0; }

const std::string& Str(int number) {
  const auto& table = Table();
  auto it = table.find(number);
  if (it == table.end()) it = table.find(kUndefinedText);
  if (it == table.end()) {
    static const std::string empty;
    return empty;
  }
  return it->second;
}

std::string UpperText(const std::string& text) {
  // ä and ö (two bytes in UTF-8) have upper-case forms too.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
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
