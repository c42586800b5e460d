/*
 * Checks a Table working over a TableStore file: the order that named indexes and the primary key
 * give, bookmarks, records kept across a reopen, exclusive opening, reading a closed file, refused
 * values with the operator's messages, the post hooks, filtering and held change notices, the
 * cursor after a delete, and damaged files. The last tests cover the free helpers for natural
 * ordering and time text. The fixture gives each test its own folder named after it and creates
 * the table file there. Later tables built on that folder, such as a second connection or a
 * reopened table, see the same file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "database/table.h"
#include "support/isolated_env.h"

namespace {

using namespace db;

// A function-local static, so every test and every table uses one definition. The tests rely on
// Name holding at most 8 characters and on a post without a Name being refused. byName ignores
// case, and byGroup orders by Group and then by Name.
const TableDef& People() {
  static const TableDef def{"People.DB",
                            {AutoInc("ID"), Text("Name", 8, true), Int("Group"), Time("Limit"), Currency("Fee")},
                            {IndexDef{"byName", {"Name"}, false, true}, IndexDef{"byGroup", {"Group", "Name"}}}};
  return def;
}

class TableEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test gets a folder named after it, so no test sees another test's file.
    folder_ = std::filesystem::path(testsupport::IsolateEnvironment()) /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder_);
    // The file must exist before Open. Open on a missing file throws, as the TableFile test shows.
    TableStore::Create(folder_, People());
    table_ = MakeTable();
    table_->Open();
  }
  // Each call builds a new Table with its own store on the same folder.
  std::unique_ptr<Table> MakeTable() {
    auto t = std::make_unique<Table>("People", std::make_shared<TableStore>(People()));
    t->SetDatabaseFolder(folder_);
    return t;
  }
  void Add(const std::string& name, std::int64_t group) {
    table_->Insert();
    table_->Set("Name", name);
    table_->Set("Group", group);
    // A fatal assertion inside a void helper returns from the helper only. The calling test goes
    // on running.
    ASSERT_TRUE(table_->Post());
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    // Leaves the cursor at Eof.
    for (table_->First(); !table_->Eof(); table_->Next()) out.push_back(table_->AsString("Name"));
    return out;
  }
  std::filesystem::path folder_;
  std::unique_ptr<Table> table_;
};

TEST_F(TableEngine, OrdersByNamedIndexAndPrimaryKey) {
  Add("bertta", 2);
  Add("Aino", 2);
  Add("Cecilia", 1);
  // With no index set, records come in primary-key order, which is the insert order here.
  EXPECT_EQ(Names(), (std::vector<std::string>{"bertta", "Aino", "Cecilia"}));
  table_->SetIndexName("byName");  // case-insensitive
  EXPECT_EQ(Names(), (std::vector<std::string>{"Aino", "bertta", "Cecilia"}));
  table_->SetIndexName("byGroup");
  // Cecilia comes first because she is in group 1. The two in group 2 follow by name.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Cecilia", "Aino", "bertta"}));
  EXPECT_THROW(table_->SetIndexName("byNothing"), DatabaseError);
}

TEST_F(TableEngine, RecordsSurviveReopenAndBookmarksFollowRecords) {
  Add("Aino", 1);
  Add("Bertta", 2);
  table_->First();
  const auto bookmark = table_->GetBookmark();
  table_->SetIndexName("byName");
  table_->Last();
  // The bookmark finds the record itself, not its position, even after the index changes and the
  // cursor moves.
  EXPECT_TRUE(table_->GotoBookmark(bookmark));
  EXPECT_EQ(table_->AsString("Name"), "Aino");
  table_->Close();
  auto reopened = MakeTable();
  reopened->Open();
  EXPECT_EQ(reopened->RecordCount(), 2);
  // After the reopen the cursor is on the first record, and the auto-increment has given it ID 1.
  EXPECT_EQ(reopened->AsInteger("ID"), 1);
}

TEST_F(TableEngine, TableIsExclusiveWhileOpen) {
  auto second = MakeTable();
  // Held by another connection (another console on the same data): in use, not damaged.
  try {
    second->Open();
    ADD_FAILURE() << "opened a table held elsewhere";
  } catch (const TableInUseError& e) {
    EXPECT_EQ(std::string(e.what()), InUseText(table_->Store().FilePath()));
  }
  table_->Close();
  EXPECT_NO_THROW(second->Open());
}

TEST_F(TableEngine, ReadClosedReadsAClosedTableWithoutTouchingIt) {
  Add("Aino", 1);
  Add("Bertta", 2);
  // Refused while table_ still holds the file open.
  EXPECT_THROW(TableStore::ReadClosed(folder_, People()), DatabaseError);  // open here
  table_->Close();
  // A folder whose name needs escaping in a file URI.
  const auto odd = folder_ / "a b#c?d%e";
  std::filesystem::create_directories(odd);
  std::filesystem::copy_file(folder_ / "People.DB", odd / "People.DB");
  const auto rows = TableStore::ReadClosed(odd, People());
  ASSERT_EQ(rows.size(), 2u);
  // Rows are held in key order. Field positions follow People(): 1 is Name, 2 is Group.
  EXPECT_EQ(std::get<std::string>(rows.begin()->second[1]), "Aino");
  EXPECT_EQ(std::get<std::int64_t>(rows.rbegin()->second[2]), 2);
  // Only the copied file remains in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(odd), {}), 1);  // no journal left
  // Reading left the file free for a normal open.
  EXPECT_NO_THROW(MakeTable()->Open());
  EXPECT_THROW(TableStore::ReadClosed(folder_ / "nowhere", People()), DatabaseError);
}

TEST_F(TableEngine, RefusesBadValuesWithoutCuttingOrLosing) {
  table_->Insert();
  EXPECT_THROW(table_->Set("Name", std::string("ninechars")), FieldSizeError);
  // The limit counts characters, not bytes.
  table_->Set("Name", std::string("äöåäöåäö"));  // eight characters, sixteen bytes
  EXPECT_THROW(table_->SetText("Limit", "25:00:00"), DatabaseError);
  EXPECT_THROW(table_->SetText("Group", "12x"), DatabaseError);
  // The operator reads why, in the operator's language, without the field's inner name.
  const auto message = [&](const char* field, const std::string& text) {
    try {
      table_->SetText(field, text);
    } catch (const DatabaseError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message("Group", "12x"), "Ei kelvollinen kokonaisluku: '12x'");
  EXPECT_EQ(message("Name", std::string(300, 'x')), "Teksti on liian pitkä, enintään 8 merkkiä mahtuu!");
  // The message shows the first 40 characters of the refused text and then "...".
  EXPECT_EQ(message("Group", std::string(50, '9') + "x"), "Ei kelvollinen kokonaisluku: '" + std::string(40, '9') + "...'");
  // The auto-increment ID cannot be set by hand.
  EXPECT_THROW(table_->Set("ID", std::int64_t{5}), DatabaseError);
  table_->SetText("Limit", "0:05:00");
  // A comma is read as the decimal point, and the value is shown back with a point.
  table_->SetText("Fee", "12,50");
  ASSERT_TRUE(table_->Post());
  EXPECT_EQ(table_->AsString("Name"), "äöåäöåäö");
  EXPECT_EQ(table_->DisplayText("Limit"), "00:05:00");
  EXPECT_EQ(table_->DisplayText("Fee"), "12.50");

  table_->Insert();  // the required name is missing: refused, nothing written
  // The refused post keeps the record in Insert state. Cancel then drops it, so only the first
  // record counts.
  EXPECT_THROW(table_->Post(), DatabaseError);
  EXPECT_EQ(table_->State(), TableState::Insert);
  table_->Cancel();
  EXPECT_EQ(table_->RecordCount(), 1);
}

// A grid reads the stored records by position while a new record waits in the edit
// buffer, and finds the record it moves to again after the post re-sorted the order.
TEST_F(TableEngine, RandomAccessDuringInsertShowsStoredRecords) {
  Add("Bertta", 1);
  Add("Cecilia", 1);
  table_->SetIndexName("byName");
  table_->First();
  table_->Insert();
  table_->Set("Name", std::string("Aino"));
  // By position, under byName, only stored records are seen: the unposted Aino is not. BookmarkAt
  // past the last stored record gives 0.
  EXPECT_EQ(table_->DisplayAt(0, "Name"), "Bertta");
  const auto cecilia = table_->BookmarkAt(1);
  EXPECT_EQ(table_->BookmarkAt(2), 0);
  ASSERT_TRUE(table_->Post());
  EXPECT_EQ(table_->DisplayAt(0, "Name"), "Aino");
  // A bookmark taken before the post still finds Cecilia after Aino has moved into first place.
  ASSERT_TRUE(table_->GotoBookmark(cecilia));
  EXPECT_EQ(table_->AsString("Name"), "Cecilia");
}

TEST_F(TableEngine, BeforePostAbortKeepsTheEdit) {
  Add("Aino", 1);
  int afterPosts = 0;
  // 11 is not below 10, so Post returns false. The edit stays in place and afterPost is never
  // called.
  table_->beforePost = [](Table& t) { return t.AsInteger("Group") < 10; };
  table_->afterPost = [&](Table&) { ++afterPosts; };
  table_->Edit();
  table_->Set("Group", std::int64_t{11});
  EXPECT_FALSE(table_->Post());
  EXPECT_EQ(table_->State(), TableState::Edit);
  EXPECT_EQ(table_->AsInteger("Group"), 11);
  table_->Cancel();
  EXPECT_EQ(table_->AsInteger("Group"), 1);
  EXPECT_EQ(afterPosts, 0);
}

TEST_F(TableEngine, FilterAndChangeNoticesHeldDuringScan) {
  Add("Aino", 1);
  Add("Bertta", 2);
  Add("Cecilia", 1);
  table_->SetOnFilterRecord([](const RecordView& r) { return r.AsInteger("Group") == 1; });
  table_->SetFiltered(true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Aino", "Cecilia"}));
  table_->SetFiltered(false);
  // Once the filter is off, RecordCount counts all three records again.
  EXPECT_EQ(table_->RecordCount(), 3);

  int notices = 0;
  table_->AddListener([&](Notice) { ++notices; });
  // While controls are disabled, notices are held back. Enabling them sends a single notice for
  // the whole scan.
  table_->DisableControls();
  for (table_->First(); !table_->Eof(); table_->Next()) {
    table_->Set("Group", std::int64_t{3});
    table_->Post();
  }
  EXPECT_EQ(notices, 0);
  table_->EnableControls();
  EXPECT_EQ(notices, 1);
}

TEST_F(TableEngine, AViewMovingTheCursorOnANoticePostsOnce) {
  // A grid that goes to the first record whenever it is told of a change.
  table_->AddListener([this](Notice n) {
    // The listener moves the cursor while the post is under way. The checks then show that the
    // post wrote one record, not two.
    if (n == Notice::Reset) table_->First();
  });
  Add("Aino", 1);
  table_->Edit();
  table_->Set("Group", std::int64_t{2});
  ASSERT_TRUE(table_->Post());
  EXPECT_EQ(table_->RecordCount(), 1);
  EXPECT_EQ(table_->AsInteger("Group"), 2);
}

TEST_F(TableEngine, DeleteKeepsPositionOnTheNextRecord) {
  Add("Aino", 1);
  Add("Bertta", 1);
  Add("Cecilia", 1);
  table_->First();
  table_->Next();
  // Deleting Bertta moves the cursor to the next record, Cecilia. Deleting the last record moves
  // it back to Aino.
  table_->Delete();
  EXPECT_EQ(table_->AsString("Name"), "Cecilia");
  table_->Delete();
  EXPECT_EQ(table_->AsString("Name"), "Aino");
  table_->EmptyTable();
  EXPECT_TRUE(table_->IsEmpty());
  EXPECT_THROW(table_->Delete(), DatabaseError);
}

TEST(TableFile, MissingOrDamagedFileIsADatabaseError) {
  const auto folder = std::filesystem::path(testsupport::IsolateEnvironment()) / "damaged";
  std::filesystem::create_directories(folder);
  Table table("People", std::make_shared<TableStore>(People()));
  table.SetDatabaseFolder(folder);
  EXPECT_THROW(table.Open(), DatabaseError);
  {
    std::ofstream junk(folder / "People.DB", std::ios::binary);
    // 4096 bytes of 'x' are not a table file, so Open fails and the table stays inactive.
    junk << std::string(4096, 'x');
  }
  EXPECT_THROW(table.Open(), DatabaseError);
  EXPECT_FALSE(table.Active());
}

TEST(NaturalOrder, NumbersByValueThenTheRest) {
  // Numbers compare by value, so "004a" falls between "4" and "10", and "10.2" comes before
  // "10.10". Every pair is checked in both orders and against itself.
  const std::vector<std::string> ordered = {"1", "2", "3", "3a", "3B", "3b1", "4", "004a", "10", "10.2", "10.10",
                                            "Liite", "Muut"};
  for (std::size_t i = 0; i < ordered.size(); ++i)
    for (std::size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(CompareNatural(ordered[i], ordered[j]), i < j ? -1 : (i > j ? 1 : 0)) << ordered[i] << " " << ordered[j];
  // Strings that differ only by case still get a fixed, nonzero order.
  EXPECT_EQ(CompareNatural("3a", "3A"), 1);  // the same but for case: still a fixed order
}

TEST(TimeText, ParsesAndFormats) {
  // 3725 seconds is 1 hour, 2 minutes and 5 seconds.
  EXPECT_EQ(FormatTime(3725), "01:02:05");
  EXPECT_EQ(ParseTime("1:02:05"), 3725);
  // Two parts are read as hours and minutes, and a leading space is allowed.
  EXPECT_EQ(ParseTime("23:59"), 23 * 3600 + 59 * 60);
  EXPECT_EQ(ParseTime(" 0:05:00"), 300);
  // Refused: empty text, hour 24, minute or second 60, four parts, letters, a trailing colon and a
  // three-digit hour.
  for (const char* bad : {"", "24:00:00", "12:60:00", "12:00:60", "1:2:3:4", "ab:cd", "12:", "123:00:00"})
    EXPECT_FALSE(ParseTime(bad).has_value()) << bad;
}

}  // namespace
