#pragma once
// The numbered text table every window and message takes its texts from, in the program's
// language. Both tables are compiled into the program: resources/strings/fi.tsv (Finnish, the
// default) and resources/strings/en.tsv (English), with the same numbers.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace strings {

// Number of the text given for a number the table does not hold.
inline constexpr int kUndefinedText = 2;

enum class Language { Finnish, English };

// Chooses the table Str() reads. Called once at start, before any window is built and before
// any other thread runs; a window built earlier keeps the texts it took.
void SetLanguage(Language language);
Language CurrentLanguage();

// "fi" or "en", as the setting and the command line spell a language; empty for another text.
std::optional<Language> LanguageFromCode(std::string_view code);
std::string LanguageCode(Language language);

// The decimal separator of the program's language: ',' in Finnish, '.' in English.
char DecimalSeparator();

// The text with this number in the program's language. A number the English table does not
// hold yet reads as the Finnish text; a number neither holds reads as text 2.
const std::string& Str(int number);

// True when the table of the program's language holds this number.
bool Has(int number);

// The text with each "%d" replaced by the next number of args, in order (further
// "%d" stay as they are). Only "%d" is replaced, so a text can never read memory.
std::string Format(const std::string& text, std::initializer_list<long long> args);

// The text with each "%s" replaced by the next of values, in order (a value is inserted as
// it is, never read as a format).
std::string Fill(const std::string& text, std::initializer_list<std::string> values);

// The text in capitals: ASCII letters and the Latin-1 letters (ä, ö, å...) of UTF-8.
std::string UpperText(const std::string& text);

// Every entry of the program's language, ordered by number.
const std::map<int, std::string>& All();
// Every entry of one language.
const std::map<int, std::string>& Table(Language language);

// Parses table text (number, tab, escaped text per line; empty lines and lines beginning with
// '#', the glossary and notes, are skipped). Throws std::runtime_error naming the line on a
// malformed line or a repeated number.
std::map<int, std::string> Parse(std::string_view tsv);

}  // namespace strings
