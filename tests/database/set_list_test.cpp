#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "database/set_list.h"
#include "support/isolated_env.h"

namespace {

std::filesystem::path Root(const char* name) {
  auto root = std::filesystem::path(testsupport::IsolateEnvironment()) / "roots" / name / "Menvira" / "MVDB";
  std::filesystem::remove_all(root);
  return root;
}

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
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
  EXPECT_EQ(sets.selected, 1);
  EXPECT_EQ(sets.currentFolder, root / "DB_2");
}

TEST(DatabaseSets, IndexOutsideTheListFallsBackToTheFirstSet) {
  const auto root = Root("index");
  std::filesystem::create_directories(root);
  std::ofstream(root / "mvdbconf2", std::ios::binary) << "A\r\n\\DB_Standard\r\nB\r\n\\DB_1\r\n";
  EXPECT_EQ(db::PrepareDatabaseSets(root, 2, "Standard").selected, 0);
  EXPECT_EQ(db::PrepareDatabaseSets(root, -1, "Standard").selected, 0);
  // A folder name cannot lead out of the root.
  EXPECT_EQ(db::SetList::FolderOf(root, {"x", "\\..\\..\\etc"}), root / "DB_Standard");
}

}  // namespace
