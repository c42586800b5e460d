#include <gtest/gtest.h>

#include <stdexcept>

#include "common/string_table.h"

namespace {

TEST(StringTable, TrickyTextsReadBackExactly) {
  struct Case {
    int number;
    const char* text;
  };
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
  EXPECT_EQ(strings::Str(-1), strings::Str(strings::kUndefinedText));
}

TEST(StringTable, HoldsTheWholeTable) {
  // Every range of the program is present, not only the first texts.
  EXPECT_GT(strings::All().size(), 650u);
  for (int n : {1, 2, 120, 155, 550, 2000, 9000, 9650, 9656, 13010})
    EXPECT_TRUE(strings::Has(n)) << n;
}

TEST(StringTableParse, EscapesAndErrors) {
  const auto table = strings::Parse("5\ta\\tb\\\\c\\r\\n\n\n7\t\n");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.at(5), "a\tb\\c\r\n");
  EXPECT_EQ(table.at(7), "");

  for (const char* bad : {"5\tx\n5\ty\n", "x\ttext\n", "12 text\n", "5\tbad\\q\n", "5\tend\\"})
    EXPECT_THROW(strings::Parse(bad), std::runtime_error) << bad;
}

}  // namespace
