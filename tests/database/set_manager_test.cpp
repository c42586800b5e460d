// The database manager's operations on sets holding data: copies equal their source,
// a restore gives back the backup's data, an interrupted backup or restore leaves the
// last whole state, names never become paths, and a copy killed half-way leaves its
// source whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>

#include "database/participant_schema.h"
#include "database/set_manager.h"
#include "database/table_copy.h"
#include "database/table_store.h"
#include "support/isolated_env.h"

namespace {

namespace fs = std::filesystem;
using db::schema::Delegate;

using Tables = std::map<std::string, std::map<std::int64_t, db::Row>>;

// Every record of every table of a closed set.
Tables ReadSet(const fs::path& folder) {
  Tables out;
  for (const auto* def : db::schema::SetTables()) out[def->fileName] = db::TableStore::ReadClosed(folder, *def);
  return out;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void AddDelegates(const fs::path& folder, const std::vector<std::string>& lastNames) {
  db::TableStore store(Delegate());
  store.SetFolder(folder);
  store.Open();
  std::vector<db::Row> rows;
  for (const auto& name : lastNames) {
    db::Row row(Delegate().fields.size());
    row[static_cast<std::size_t>(Delegate().FieldIndex("LastName"))] = name;
    row[static_cast<std::size_t>(Delegate().FieldIndex("FirstName"))] = std::string("Aino");
    rows.push_back(std::move(row));
  }
  store.InsertRows(std::move(rows));
  store.Close();
}

// A root with the set "Standard" holding two delegates and an organisation.
class SetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testsupport::IsolateEnvironment()) / "sets" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name() / "MVDB";
    fs::remove_all(root_);
    list_ = db::PrepareDatabaseSets(root_, 0, "Standard").list;
    AddDelegates(Standard(), {"Laine", "Virta"});
    db::TableStore orgs(db::schema::Organisation());
    orgs.SetFolder(Standard());
    orgs.Open();
    orgs.Insert({db::Value{}, std::string("Kunta")});
    orgs.Close();
  }
  fs::path Standard() const { return root_ / "DB_Standard"; }
  std::string ListFile() const { return Read(root_ / db::SetList::kListFile); }

  fs::path root_;
  db::SetList list_;
  db::SetManager Manager() { return {root_, list_}; }
};

TEST_F(SetManagerTest, CopyEqualsItsSourceWithoutItsBackup) {
  auto m = Manager();
  m.Backup(0);
  const int copy = m.Copy(0, "Kopio");
  EXPECT_EQ(copy, 1);
  EXPECT_EQ(list_.sets[1].folder, "\\DB_1");
  EXPECT_EQ(ListFile(), "Standard\r\n\\DB_Standard\r\nKopio\r\n\\DB_1\r\n");
  EXPECT_EQ(ReadSet(root_ / "DB_1"), ReadSet(Standard()));
  EXPECT_EQ(ReadSet(root_ / "DB_1")["Delegate.DB"].size(), 2u);
  EXPECT_FALSE(fs::exists(root_ / "DB_1" / "Backup"));
  EXPECT_FALSE(m.LastBackup(copy).has_value());
  // A copy opens in the table engine like any set.
  db::TableStore store(Delegate());
  store.SetFolder(root_ / "DB_1");
  store.Open();
  EXPECT_EQ(store.Rows().size(), 2u);
}

TEST_F(SetManagerTest, NewSetsAreEmptyAndTakeTheFirstFreeFolder) {
  auto m = Manager();
  fs::create_directory(root_ / "DB_1");
  fs::create_directory(root_ / "DB_3");
  EXPECT_EQ(m.NextFolderName(), "\\DB_2");
  const int added = m.Add("Uusi");
  EXPECT_EQ(list_.sets[static_cast<std::size_t>(added)].folder, "\\DB_2");
  for (const auto& [file, rows] : ReadSet(root_ / "DB_2")) EXPECT_TRUE(rows.empty()) << file;
  // A listed folder that is missing on disk is not handed out again.
  list_.sets.push_back({"Kadonnut", "\\DB_4"});
  fs::create_directory(root_ / "DB_5");
  EXPECT_EQ(Manager().NextFolderName(), "\\DB_6");
}

TEST_F(SetManagerTest, RenameKeepsTheFolder) {
  Manager().Rename(0, "Valtuusto");
  EXPECT_EQ(ListFile(), "Valtuusto\r\n\\DB_Standard\r\n");
}

TEST_F(SetManagerTest, NamesAreNeverPaths) {
  const struct {
    std::string name;
    db::NameProblem problem;
  } cases[] = {{"Sali \"A\" 'B'", db::NameProblem::None},
               {"a/b\\c", db::NameProblem::None},
               {"..", db::NameProblem::None},
               {"../../etc", db::NameProblem::None},
               {"", db::NameProblem::Empty},
               {"   ", db::NameProblem::Empty},
               {"kaksi\r\nriviä", db::NameProblem::BadCharacter},
               {"Standard", db::NameProblem::InUse}};
  auto m = Manager();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(m.CheckName(c.name), c.problem);
    if (c.problem != db::NameProblem::None) continue;
    const int at = c.name == ".." ? m.Copy(0, c.name) : m.Add(c.name);
    EXPECT_EQ(list_.sets[static_cast<std::size_t>(at)].folder, "\\DB_" + std::to_string(at));
    EXPECT_TRUE(fs::is_regular_file(root_ / ("DB_" + std::to_string(at)) / "Delegate.DB"));
  }
  // The list reads back with the names as they were given; nothing left the root.
  const auto loaded = db::SetList::Load(root_ / db::SetList::kListFile);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->sets.size(), 5u);
  EXPECT_EQ(loaded->sets[1].name, "Sali \"A\" 'B'");
  EXPECT_EQ(loaded->sets[4].name, "../../etc");
  std::vector<std::string> outside;
  for (const auto& e : fs::directory_iterator(root_.parent_path())) outside.push_back(e.path().filename().string());
  EXPECT_EQ(outside, std::vector<std::string>{"MVDB"});
}

TEST_F(SetManagerTest, DeleteAsksNothingOfTheOpenOrLastSetAndNeverLeavesTheRoot) {
  auto m = Manager();
  EXPECT_EQ(m.Delete(0, 5), db::DeleteRefusal::LastSet);
  m.Copy(0, "B");
  m.Backup(1);
  EXPECT_EQ(m.Delete(1, 1), db::DeleteRefusal::OpenSet);
  EXPECT_TRUE(fs::exists(root_ / "DB_1" / "Delegate.DB"));
  EXPECT_EQ(m.Delete(1, 0), db::DeleteRefusal::None);
  EXPECT_EQ(ListFile(), "Standard\r\n\\DB_Standard\r\n");
  EXPECT_TRUE(db::SetManager::TableFiles(root_ / "DB_1").empty());
  EXPECT_TRUE(fs::exists(root_ / "DB_1" / "Backup" / "Delegate.DB"));  // sub-folders stay
  // A list entry whose folder leads out of the root, or through a link, deletes nothing.
  const fs::path outside = root_.parent_path() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "keep.DB") << "x";
  fs::create_directory_symlink(outside, root_ / "DB_9");
  for (const char* folder : {"\\..\\outside", "\\..", "\\DB_9", "\\"}) {
    list_.sets.push_back({"x", folder});
    EXPECT_THROW(Manager().Delete(1, 0), std::runtime_error) << folder;
    list_.sets.pop_back();
  }
  EXPECT_TRUE(fs::exists(outside / "keep.DB"));
  EXPECT_TRUE(fs::exists(Standard() / "Delegate.DB"));
}

TEST_F(SetManagerTest, BackupThenChangeThenRestoreGivesTheBackupsData) {
  auto m = Manager();
  EXPECT_FALSE(m.LastBackup(0).has_value());
  m.Backup(0);
  const Tables backedUp = ReadSet(Standard());
  ASSERT_TRUE(m.LastBackup(0).has_value());
  EXPECT_TRUE(fs::exists(Standard() / "Backup" / "BT"));
  AddDelegates(Standard(), {"Kivi", "Salo"});
  ASSERT_NE(ReadSet(Standard() / "Backup"), ReadSet(Standard()));
  fs::remove(Standard() / "Agenda.db");  // a table lost since
  std::vector<std::pair<int, int>> steps;
  m.Restore(0, [&](int done, int total) { steps.emplace_back(done, total); });
  EXPECT_EQ(ReadSet(Standard()), backedUp);
  EXPECT_EQ(steps.back().first, steps.back().second);
  for (const char* left : {"Restore.new", "Restore.old", "Backup.new", "BT"})
    EXPECT_FALSE(fs::exists(Standard() / left)) << left;
  EXPECT_EQ(ReadSet(Standard() / "Backup"), backedUp);  // the backup stays for the next time
}

TEST_F(SetManagerTest, AnInterruptedBackupLeavesTheOldOneWhole) {
  auto m = Manager();
  m.Backup(0);
  const Tables first = ReadSet(Standard() / "Backup");
  const auto firstTime = m.LastBackup(0);
  AddDelegates(Standard(), {"Kivi"});
  int copied = 0;
  EXPECT_THROW(m.Backup(0,
                        [&](int done, int) {
                          if ((copied = done) == 3) throw std::runtime_error("interrupted");
                        }),
               std::runtime_error);
  EXPECT_EQ(copied, 3);
  EXPECT_EQ(ReadSet(Standard() / "Backup"), first);
  EXPECT_EQ(m.LastBackup(0), firstTime);
  EXPECT_FALSE(fs::exists(Standard() / "Backup.new"));
  // What a crash would leave beside the backup is dropped by the next operation.
  fs::create_directory(Standard() / "Backup.new");
  std::ofstream(Standard() / "Backup.new" / "Delegate.DB") << "half";
  m.Backup(0);
  EXPECT_EQ(ReadSet(Standard() / "Backup"), ReadSet(Standard()));
  EXPECT_FALSE(fs::exists(Standard() / "Backup.new"));
}

TEST_F(SetManagerTest, ARestoreCutShortIsUndoneAndABadBackupChangesNothing) {
  auto m = Manager();
  m.Backup(0);
  AddDelegates(Standard(), {"Kivi"});
  const Tables current = ReadSet(Standard());
  // A damaged table in the backup: found while reading it, before the set is touched.
  std::ofstream(Standard() / "Backup" / "Region.db", std::ios::trunc) << "not a table";
  EXPECT_THROW(m.Restore(0), db::DatabaseError);
  EXPECT_EQ(ReadSet(Standard()), current);
  // A crash half-way through the swap: one table already replaced, one kept aside.
  fs::create_directory(Standard() / "Restore.old");
  fs::rename(Standard() / "Delegate.DB", Standard() / "Restore.old" / "Delegate.DB");
  fs::copy_file(Standard() / "Backup" / "Delegate.DB", Standard() / "Delegate.DB");
  fs::rename(Standard() / "Fee.DB", Standard() / "Restore.old" / "Fee.DB");
  db::PrepareDatabaseSets(root_, 0, "Standard");  // the next start
  EXPECT_EQ(ReadSet(Standard()), current);
  EXPECT_FALSE(fs::exists(Standard() / "Restore.old"));
}

// Every file of a set's folder as it is on disk, by name (sub-folders left out).
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) out[entry.path().filename().string()] = Read(entry.path());
  return out;
}

// A backup table that is a table file holding other tables, or no table file at all, is
// refused by name before anything of the set is touched.
TEST_F(SetManagerTest, ARestoreOfAForeignOrDamagedBackupLeavesTheSetAsItWas) {
  auto m = Manager();
  m.Backup(0);
  AddDelegates(Standard(), {"Kivi"});
  const fs::path scratch = root_ / "scratch";
  fs::create_directories(scratch);
  db::TableStore::Create(scratch, db::schema::Organisation());  // a whole table, of other fields
  const struct {
    const char* what;
    std::function<void(const fs::path& backupFile)> spoil;
  } cases[] = {
      {"another table's file", [&](const fs::path& f) { fs::copy_file(scratch / "Organisation.db", f, fs::copy_options::overwrite_existing); }},
      {"not a table file", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "not a table"; }},
      {"an empty file", [](const fs::path& f) { std::ofstream(f, std::ios::trunc).close(); }},
  };
  const std::string whole = Read(Standard() / "Backup" / "Region.db");
  for (const auto& c : cases) {
    c.spoil(Standard() / "Backup" / "Region.db");
    const auto before = Files(Standard());
    try {
      m.Restore(0);
      ADD_FAILURE() << c.what << ": restored";
    } catch (const db::DatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find((Standard() / "Backup" / "Region.db").string()), std::string::npos)
          << c.what << ": " << e.what();
    }
    EXPECT_TRUE(Files(Standard()) == before) << c.what;  // byte for byte (not printed)
    EXPECT_FALSE(fs::exists(Standard() / "Restore.new")) << c.what;
    std::ofstream(Standard() / "Backup" / "Region.db", std::ios::binary | std::ios::trunc) << whole;
  }
  m.Restore(0);  // the whole backup still restores
  EXPECT_EQ(ReadSet(Standard())["Delegate.DB"].size(), 2u);
}

// The vote record goes with the tables into a backup and a copy, and a restore brings it
// back; a copy that its check does not find as the original is refused.
TEST_F(SetManagerTest, BackupsAndCopiesTakeEveryFileOfTheSet) {
  auto m = Manager();
  std::ofstream(Standard() / "VoteRecord.jsonl", std::ios::binary) << "{\"first\":1}\n";
  int checked = 0;
  m.SetFileCheck("VoteRecord.jsonl", [&](const fs::path& file) {
    ++checked;
    return Read(file);
  });
  m.Backup(0);
  EXPECT_EQ(Read(Standard() / "Backup" / "VoteRecord.jsonl"), "{\"first\":1}\n");
  EXPECT_EQ(checked, 2);  // the original and its copy
  const int copy = m.Copy(0, "Kopio");
  EXPECT_EQ(ReadSet(root_ / "DB_1"), ReadSet(Standard()));
  EXPECT_EQ(Read(root_ / "DB_1" / "VoteRecord.jsonl"), "{\"first\":1}\n");
  std::ofstream(Standard() / "VoteRecord.jsonl", std::ios::binary | std::ios::app) << "{\"second\":2}\n";
  m.Restore(0);
  EXPECT_EQ(Read(Standard() / "VoteRecord.jsonl"), "{\"first\":1}\n");
  EXPECT_FALSE(fs::exists(Standard() / "BT"));

  // A copy that does not check as its original does: the last backup stays.
  const bool sameBackup = [&] {
    const auto before = Files(Standard() / "Backup");
    std::ofstream(Standard() / "VoteRecord.jsonl", std::ios::binary | std::ios::app) << "{\"third\":3}\n";
    m.SetFileCheck("VoteRecord.jsonl", [](const fs::path& file) { return file.parent_path().string(); });
    EXPECT_THROW(m.Backup(0), db::DatabaseError);
    return Files(Standard() / "Backup") == before;  // compared whole, not printed
  }();
  EXPECT_TRUE(sameBackup);
  EXPECT_THROW(m.Copy(0, "Toinen"), db::DatabaseError);
  EXPECT_EQ(m.Count(), copy + 1);
}

TEST_F(SetManagerTest, ATableInUseIsNotCopied) {
  db::TableStore open(Delegate());
  open.SetFolder(Standard());
  open.Open();
  auto m = Manager();
  const std::function<void()> commands[] = {[&] { m.Copy(0, "Kopio"); }, [&] { m.Backup(0); }};
  for (const auto& command : commands) {
    try {
      command();
      ADD_FAILURE() << "copied a table in use";
    } catch (const db::DatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), db::InUseText(Standard() / "Delegate.DB"));
    }
  }
  EXPECT_EQ(list_.sets.size(), 1u);
  EXPECT_FALSE(fs::exists(root_ / "DB_1"));
  EXPECT_FALSE(fs::exists(Standard() / "Backup"));
  open.Close();
}

TEST_F(SetManagerTest, AKilledCopyLeavesItsSourceWhole) {
  std::vector<std::string> names;
  for (int i = 0; i < 4000; ++i) names.push_back("Sukunimi" + std::to_string(i) + std::string(20, 'x'));
  AddDelegates(Standard(), names);
  const Tables before = ReadSet(Standard());
  fs::create_directory(root_ / "DB_1");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Stops in the middle of the copy, with the source open and locked, until killed.
    db::tablecopy::CopyTableFile(Standard() / "Delegate.DB", root_ / "DB_1" / "Delegate.DB", [&] {
      (void)!write(ready[1], "x", 1);
      pause();
    });
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  close(ready[1]);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(fs::exists(root_ / "DB_1" / "Delegate.DB"));  // only a part file, never a table
  db::tablecopy::CheckWhole(Standard() / "Delegate.DB");
  EXPECT_EQ(ReadSet(Standard()), before);
  // The next copy succeeds over what the killed one left.
  Manager().Copy(0, "Kopio");
  EXPECT_EQ(ReadSet(root_ / "DB_2"), before);
}

}  // namespace
