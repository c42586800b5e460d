#pragma once
// A small JSON writer: objects, arrays, strings, numbers and booleans written in order,
// in one line, with the commas put in. Strings are escaped as JSON requires; a byte that
// is not part of valid UTF-8 is written as U+FFFD, so the text is always valid JSON.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace json {

// text as a JSON string literal, quotes included.
std::string Quote(std::string_view text);
// A number in its shortest form that reads back the same; null when not finite.
std::string Number(double value);

class Writer {
 public:
  Writer& BeginObject();
  Writer& EndObject();
  Writer& BeginArray();
  Writer& EndArray();
  Writer& Key(std::string_view key);
  Writer& String(std::string_view text);
  Writer& Int(std::int64_t value);
  Writer& Double(double value);
  Writer& Bool(bool value);

  // A key and its value.
  Writer& Field(std::string_view key, std::string_view text) { return Key(key).String(text); }
  Writer& Field(std::string_view key, const char* text) { return Key(key).String(text); }
  Writer& Field(std::string_view key, const std::string& text) { return Key(key).String(text); }
  Writer& Field(std::string_view key, int value) { return Key(key).Int(value); }
  Writer& Field(std::string_view key, std::int64_t value) { return Key(key).Int(value); }
  Writer& Field(std::string_view key, double value) { return Key(key).Double(value); }
  Writer& Field(std::string_view key, bool value) { return Key(key).Bool(value); }

  const std::string& Text() const { return out_; }

 private:
  void Separate();

  std::string out_;
  std::vector<bool> empty_;  // per open object or array: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace json
