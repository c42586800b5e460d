/*
 * Builds JSON text into one string. Quote and Number format single values, and Writer appends
 * tokens in call order. To decide where commas go, Writer keeps a stack with one flag per open
 * object or array, plus an after-key flag. Every End must pair with an earlier Begin, and each
 * value inside an object must follow its Key.
 */
#include "record/json_writer.h"

#include <charconv>
#include <cmath>

namespace json {
namespace {

// The length of the valid UTF-8 sequence at text[at], or 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  // Example: E2 82 AC builds the code 0x2, then 0x82, then 0x20AC, and gives length 3.
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  // Leads C2 to DF already exclude overlong two-byte forms. Here E0 80 80 (code 0) is rejected, as
  // are surrogates and the codes above 0x10FFFF that lead F4 can reach.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string Quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else if (const std::size_t length = Utf8Length(text, i); length == 0) {
          // Only the single bad byte is replaced and then skipped by ++i, so the next byte is
          // examined afresh.
          out += "\\ufffd";
        } else {
          out.append(text.substr(i, length));
          i += length;
          continue;
        }
    }
    ++i;
  }
  out += '"';
  return out;
}

std::string Number(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

void Writer::Separate() {
  // A value right after a key takes no comma and only clears the flag. At top level, with nothing
  // open, no comma is written either.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  // Example: in {"a":1,"b":2}, Key a finds the flag true and writes no comma, while Key b finds it
  // false and writes one.
  if (!empty_.back()) out_ += ',';
  empty_.back() = false;
}

Writer& Writer::BeginObject() {
  Separate();
  out_ += '{';
  empty_.push_back(true);
  return *this;
}

Writer& Writer::EndObject() {
  out_ += '}';
  empty_.pop_back();
  return *this;
}

Writer& Writer::BeginArray() {
  Separate();
  out_ += '[';
  empty_.push_back(true);
  return *this;
}

Writer& Writer::EndArray() {
  out_ += ']';
  empty_.pop_back();
  return *this;
}

Writer& Writer::Key(std::string_view key) {
  Separate();
  out_ += Quote(key);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

Writer& Writer::String(std::string_view text) {
  Separate();
  out_ += Quote(text);
  return *this;
}

Writer& Writer::Int(std::int64_t value) {
  Separate();
  out_ += std::to_string(value);
  return *this;
}

Writer& Writer::Double(double value) {
  Separate();
  out_ += Number(value);
  return *this;
}

Writer& Writer::Bool(bool value) {
  Separate();
  out_ += value ? "true" : "false";
  return *this;
}

}  // namespace json
