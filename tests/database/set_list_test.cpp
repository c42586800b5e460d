/*
 * Tests for db::PrepareDatabaseSets and db::SetList. Each test starts from an emptied root and
 * writes list files as CRLF line pairs, a name and then a folder. The tests check that a first
 * start creates the list and the standard set, and that an old "mvdbconf" list is converted once
 * into "mvdbconf2". They also check that a code-page list is read into UTF-8, that an out-of-range
 * index falls back to set 0, and that entries whose folder is not a direct folder of the root are
 * refused while the list stays unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "database/set_list.h"
#include "support/isolated_env.h"

namespace {

// Removes whatever an earlier run left, so no list exists yet; the folder itself is not created
// here.
std::filesystem::path Root(const char* name) {
  auto root = std::filesystem::path(testsupport::IsolateEnvironment()) / "roots" / name / "Menvira" / "MVDB";
  std::filesystem::remove_all(root);
  return root;
}

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Binary read keeps the CRLF endings that the expected texts compare against; a missing file
  // yields an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DatabaseSets, FirstStartCreatesStandard) {
  const auto root = Root("first");
  const auto sets = db::PrepareDatabaseSets(root, 3, "Standard");
  EXPECT_TRUE(sets.created);
  EXPECT_EQ(sets.selected, 0);
  EXPECT_EQ(sets.currentFolder, root / "DB_Standard");
  EXPECT_EQ(Read(root / "mvdbconf2"), "Standard\r\n\\DB_Standard\r\n");
  EXPECT_TRUE(std::filesystem::exists(root / "DB_Standard" / "Delegate.DB"));
  EXPECT_TRUE(std::filesystem::exists(root / "DB_Standard" / "Seating.DB"));
  // A second start finds the list.
  const auto again = db::PrepareDatabaseSets(root, 0, "Standard");
  // The list file now exists, so the second call only reads it and reports created as false.
  EXPECT_FALSE(again.created);
}

TEST(DatabaseSets, OldListIsConvertedOnce) {
  const auto root = Root("old");
  std::filesystem::create_directories(root);
  std::ofstream(root / "mvdbconf", std::ios::binary) << "Valtuusto\r\nC:\\Data\\Menvira\\MVDB\\DB_1\r\nHallitus\r\nC:\\x\\DB_2\\\r\n";
  const auto sets = db::PrepareDatabaseSets(root, 1, "Standard");
  EXPECT_TRUE(sets.converted);
  EXPECT_FALSE(std::filesystem::exists(root / "mvdbconf"));
  EXPECT_EQ(Read(root / "mvdbconf2"), "Valtuusto\r\n\\DB_1\r\nHallitus\r\n\\DB_2\r\n");
  // Index 1 selects the second entry, Hallitus, whose folder is DB_2.
  EXPECT_EQ(sets.selected, 1);
  EXPECT_EQ(sets.currentFolder, root / "DB_2");
}

// A list an older installation wrote in the Windows code page reads as that; one in UTF-8
// as UTF-8.
TEST(DatabaseSets, AListInTheWindowsCodePageIsReadAsSuch) {
  const auto root = Root("codepage");
  std::filesystem::create_directories(root);
  std::ofstream(root / "mvdbconf2", std::ios::binary) << "J\xE4rjest\xF6 \x80\r\n\\DB_1\r\n\xC5land\r\n\\DB_2\r\n";
  const auto sets = db::PrepareDatabaseSets(root, 0, "Standard");
  ASSERT_EQ(sets.list.sets.size(), 2u);
  EXPECT_EQ(sets.list.sets[0].name, "J\xC3\xA4rjest\xC3\xB6 \xE2\x82\xAC");  // "Järjestö €"
  EXPECT_EQ(sets.list.sets[1].name, "\xC3\x85land");
  std::ofstream(root / "mvdbconf2", std::ios::binary | std::ios::trunc) << "J\xC3\xA4rjest\xC3\xB6\r\n\\DB_1\r\n";
  EXPECT_EQ(db::PrepareDatabaseSets(root, 0, "Standard").list.sets[0].name, "J\xC3\xA4rjest\xC3\xB6");
}

TEST(DatabaseSets, IndexOutsideTheListFallsBackToTheFirstSet) {
  const auto root = Root("index");
  std::filesystem::create_directories(root);
  std::ofstream(root / "mvdbconf2", std::ios::binary) << "A\r\n\\DB_Standard\r\nB\r\n\\DB_1\r\n";
  // With two entries, indexes 2 and -1 are both outside the list and give 0.
  EXPECT_EQ(db::PrepareDatabaseSets(root, 2, "Standard").selected, 0);
  EXPECT_EQ(db::PrepareDatabaseSets(root, -1, "Standard").selected, 0);
}

// An entry whose folder holds ".." or a slash is not opened, nor taken for another set:
// the first entry that can be opened is, the refused one is named, and the list stays.
TEST(DatabaseSets, AnEntryWhoseFolderIsNotAFolderOfTheRootIsRefused) {
  const auto root = Root("refused");
  EXPECT_EQ(db::SetList::FolderOf(root, {"x", "\\DB_1"}), root / "DB_1");
  for (const char* folder : {"\\..\\..\\etc", "\\..", "\\DB_1/x", "/etc", "\\DB_1\\x", "\\", "DB_1/.."})
    EXPECT_FALSE(db::SetList::FolderOf(root, {"x", folder}).has_value()) << folder;

  std::filesystem::create_directories(root);
  const std::string list = "Valtuusto\r\n\\DB_Standard\r\nMuu\r\n\\..\\Muu\r\nHallitus\r\n\\DB_1/x\r\n";
  std::ofstream(root / "mvdbconf2", std::ios::binary) << list;
  // Index 1 names "\..\Muu" and index 2 names "\DB_1/x"; each is refused and reported, and entry 0
  // opens instead.
  for (const int selected : {1, 2}) {
    const auto sets = db::PrepareDatabaseSets(root, selected, "Standard");
    ASSERT_TRUE(sets.refused.has_value());
    EXPECT_EQ(sets.refused->name, selected == 1 ? "Muu" : "Hallitus");
    EXPECT_EQ(sets.selected, 0);
    EXPECT_EQ(sets.currentFolder, root / "DB_Standard");
    const std::string text = db::RefusedEntryText(*sets.refused);
    EXPECT_NE(text.find(sets.refused->name), std::string::npos) << text;
    EXPECT_NE(text.find(sets.refused->folder), std::string::npos) << text;
  }
  EXPECT_FALSE(db::PrepareDatabaseSets(root, 0, "Standard").refused.has_value());
  // Refusals never rewrite the list, which stays byte for byte as written.
  EXPECT_EQ(Read(root / "mvdbconf2"), list);
  // No entry that can be opened: the start says which.
  std::ofstream(root / "mvdbconf2", std::ios::binary | std::ios::trunc) << "Muu\r\n\\..\\Muu\r\n";
  // With the only entry refused there is nothing to open, so the call throws.
  EXPECT_THROW(db::PrepareDatabaseSets(root, 0, "Standard"), std::runtime_error);
}

}  // namespace
