/*
 * Checks the numbered text table: exact texts, the fallback for unknown numbers, and the
 * tab-separated parser's escapes and errors. Also checks that the Finnish and English tables match
 * number for number, with the same placeholders, mnemonic markers and glossary terms. Str reads
 * the language set by SetLanguage, so the language test switches back to Finnish at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <stdexcept>
#include <vector>

#include "common/string_table.h"

namespace {

TEST(StringTable, TrickyTextsReadBackExactly) {
  struct Case {
    int number;
    const char* text;
  };
  // Texts with Finnish letters, printf placeholders, CR LF breaks, a mnemonic and a trailing space
  // must all read back byte for byte in the current language.
  const Case cases[] = {
      {1, "Zazuded Aradoza on jo käynnissä!"},
      {2, "Määrittelemätön teksti!"},
      {130, "Keskusyksikön ohjelma pitää päivittää versioon %3.2f \r\nja kojeiden ohjelmisto versioon %3.2f"},
      {2005, "&Kokous"},
      {9010, "Versio "},
      {11200, "Kyllä"},
      {15000, "Standard"},
      {6229, "Poistetaanko '%s'?\r\nPoisto on peruuttamaton!"},
  };
  for (const auto& c : cases) EXPECT_EQ(strings::Str(c.number), c.text) << "text " << c.number;
}

TEST(StringTable, UnknownNumberGivesUndefinedText) {
  EXPECT_FALSE(strings::Has(999999));
  EXPECT_EQ(strings::Str(999999), "Määrittelemätön teksti!");
  // Both an unknown positive number and a negative one give the text stored under kUndefinedText.
  EXPECT_EQ(strings::Str(-1), strings::Str(strings::kUndefinedText));
}

TEST(StringTable, HoldsTheWholeTable) {
  // Every range of the program is present, not only the first texts.
  EXPECT_GT(strings::All().size(), 650u);
  for (int n : {1, 2, 120, 155, 550, 2000, 9000, 9650, 9656, 13010})
    EXPECT_TRUE(strings::Has(n)) << n;
}

TEST(StringTableParse, EscapesAndErrors) {
  // Lines starting with # are skipped, including the one holding 7, so 7 comes only from its own
  // empty-text line; blank lines are skipped, and \t, \\, \r and \n are unescaped.
  const auto table = strings::Parse("# glossary: floor\n5\ta\\tb\\\\c\\r\\n\n\n#7\tnot read\n7\t\n");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at(5), "a\tb\\c\r\n");
  EXPECT_EQ(table.at(7), "");

  // Each must throw runtime_error: a duplicate number, a non-numeric number, a space instead of a
  // tab, an unknown escape, and a backslash at the very end.
  for (const char* bad : {"5\tx\n5\ty\n", "x\ttext\n", "12 text\n", "5\tbad\\q\n", "5\tend\\"})
    EXPECT_THROW(strings::Parse(bad), std::runtime_error) << bad;
}

using strings::Language;

// The placeholders of a text in order: printf's (%d, %s, %3.2f) and Qt's (%1, %2).
std::vector<std::string> Placeholders(const std::string& text) {
  // A percent sign followed by optional flags, width or precision and a letter, or by one digit:
  // %3.2f is one match, while %12 yields only %1.
  static const std::regex placeholder(R"(%(?:[-0-9.]*[a-zA-Z]|[0-9]))");
  std::vector<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

// Mnemonic markers: '&' not part of "&&".
int Mnemonics(const std::string& text) {
  int count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A doubled ampersand is a literal one, so both characters are skipped and neither counts:
    // "&Save && quit" counts 1.
    if (i + 1 < text.size() && text[i + 1] == '&') ++i;
    else ++count;
  }
  return count;
}

std::string Lower(std::string text) {
  // Drops every ampersand and lowers ASCII letters byte by byte, so multi-byte Finnish letters
  // pass through as written, matching the lower-case stems.
  text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(StringTableLanguages, EveryNumberHasBothLanguagesWithTheSamePlaceholdersAndMnemonics) {
  const auto& finnish = strings::Table(Language::Finnish);
  const auto& english = strings::Table(Language::English);
  // The size floor keeps two nearly empty tables from passing. Each Finnish number needs English
  // text with the same placeholders in the same order, the same mnemonic count, and emptiness on
  // both sides or neither.
  ASSERT_GT(finnish.size(), 1000u);
  for (const auto& [number, text] : finnish) {
    const auto it = english.find(number);
    if (it == english.end()) {
      ADD_FAILURE() << "text " << number << " has no English";
      continue;
    }
    EXPECT_EQ(Placeholders(it->second), Placeholders(text)) << "text " << number << ": " << it->second;
    EXPECT_EQ(Mnemonics(it->second), Mnemonics(text)) << "text " << number << ": " << it->second;
    EXPECT_EQ(it->second.empty(), text.empty()) << "text " << number;
  }
  // The reverse direction: no number may exist only in English.
  for (const auto& entry : english)
    EXPECT_TRUE(finnish.count(entry.first)) << "text " << entry.first << " is only in English";
}

// The glossary at the top of en.tsv: a Finnish term's text uses the one English term for it.
TEST(StringTableLanguages, TheGlossarysTermsAreUsedConsistently) {
  struct Term {
    const char* finnish;  // a stem, lower case
    std::vector<const char*> english;
  };
  const Term terms[] = {
      {"nimenhuu", {"roll call"}},
      {"päätösvalt", {"quorum", "quorate"}},
      {"repliik", {"repl"}},
      {"vastauslist", {"reply list"}},
      {"puhujalist", {"speaker list"}},
      {"puheenvuoro", {"floor", "speech", "speaker", "repl"}},
      {"puheenjohtajan ääni", {"casting vote"}},
      {"tyhjää", {"abstain", "abstention"}},
      {"keskusyksik", {"central unit"}},
      {"äänestyspöytäkirj", {"vote record"}},
      {"äänestyspäiväkirj", {"vote journal"}},
      {"esitysli", {"agenda"}},
      {"puheaik", {"speaking time"}},
      {"päänäyt", {"audience display"}},
      {"ääntenpaino", {"vote weight"}},
      {"enemmistösään", {"majority rule"}},
  };
  const auto& english = strings::Table(Language::English);
  // Matches substrings of lowered text: a Finnish text containing a stem must have one of its
  // English terms in that number's English text, and a missing English text counts as empty, so it
  // fails every term.
  for (const auto& [number, text] : strings::Table(Language::Finnish)) {
    const std::string finnish = Lower(text);
    const std::string translated = english.count(number) ? Lower(english.at(number)) : std::string();
    for (const Term& term : terms) {
      if (finnish.find(term.finnish) == std::string::npos) continue;
      const bool used = std::any_of(term.english.begin(), term.english.end(),
                                    [&](const char* word) { return translated.find(word) != std::string::npos; });
      EXPECT_TRUE(used) << "text " << number << " (" << text << ") does not say " << term.english.front() << ": "
                        << translated;
    }
  }
}

// Switching language changes both known texts and the undefined-text fallback; codes are matched
// exactly, so upper-case EN is not recognised.
TEST(StringTableLanguages, StrReadsTheChosenLanguage) {
  strings::SetLanguage(Language::English);
  EXPECT_EQ(strings::Str(53), "Yes");
  EXPECT_EQ(strings::Str(999999), "Undefined text!");
  EXPECT_EQ(strings::LanguageFromCode("en"), Language::English);
  EXPECT_EQ(strings::LanguageFromCode("EN"), std::nullopt);
  EXPECT_EQ(strings::LanguageCode(Language::English), "en");
  strings::SetLanguage(Language::Finnish);
  EXPECT_EQ(strings::Str(53), "Kyllä");
  EXPECT_EQ(strings::LanguageFromCode("fi"), Language::Finnish);
}

}  // namespace
