#pragma once
// The numbered text table every window and message takes its texts from.
// The table is compiled into the program from resources/strings/fi.tsv.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace strings {

// Number of the text given for a number the table does not hold.
inline constexpr int kUndefinedText = 2;

// The text with this number, or text 2 when the number is unknown.
const std::string& Str(int number);

// True when the table holds this number.
bool Has(int number);

// The text with each "%d" replaced by the next number of args, in order (further
// "%d" stay as they are). Only "%d" is replaced, so a text can never read memory.
std::string Format(const std::string& text, std::initializer_list<long long> args);

// The text with each "%s" replaced by the next of values, in order (a value is inserted as
// it is, never read as a format).
std::string Fill(const std::string& text, std::initializer_list<std::string> values);

// The text in capitals: ASCII letters and the Latin-1 letters (ä, ö, å...) of UTF-8.
std::string UpperText(const std::string& text);

// Every entry, ordered by number.
const std::map<int, std::string>& All();

// Parses table text (number, tab, escaped text per line). Throws
// std::runtime_error naming the line on a malformed line or a repeated number.
std::map<int, std::string> Parse(std::string_view tsv);

}  // namespace strings
