/*
 * Checks that ReadSeatLabels turns a set's Seating and Delegate tables into labels keyed by unit
 * id. It refuses to read while the tables are held open and names a missing table file in the
 * problem text. The fixture opens both tables through db::Table on a fresh set, so each test
 * decides when the set counts as in use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "cusim/panel/seat_names.h"
#include "database/participant_schema.h"
#include "database/table.h"
#include "support/isolated_env.h"

namespace cusim::panel {
namespace {

class SeatNamesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The current test's name becomes part of the folder, so each test gets its own set.
    folder_ = std::filesystem::path(testsupport::IsolateEnvironment()) /
              testing::UnitTest::GetInstance()->current_test_info()->name();
    db::schema::CreateSetTables(folder_);
    delegates_.SetDatabaseFolder(folder_);
    seating_.SetDatabaseFolder(folder_);
    delegates_.Open();
    seating_.Open();
  }
  std::int64_t AddDelegate(const char* first, const char* last) {
    delegates_.Insert();
    delegates_.Set("FirstName", std::string(first));
    delegates_.Set("LastName", std::string(last));
    EXPECT_TRUE(delegates_.Post());
    return delegates_.AsInteger("DelegateID");
  }
  void AddSeat(std::int64_t number, std::int64_t unit, std::int64_t delegate) {
    seating_.Insert();
    seating_.Set("SeatNumber", number);
    seating_.Set("DelegateUnitID", unit);
    // Zero means no delegate, so DelegateID is left null, as on an empty seat.
    if (delegate != 0) seating_.Set("DelegateID", delegate);
    EXPECT_TRUE(seating_.Post());
  }

  std::filesystem::path folder_;
  db::Table delegates_{"Delegate", std::make_shared<db::TableStore>(db::schema::Delegate())};
  db::Table seating_{"Seating", std::make_shared<db::TableStore>(db::schema::Seating())};
};

TEST_F(SeatNamesTest, ReadsSeatsAndSeatedDelegatesOfAClosedSet) {
  const auto aino = AddDelegate("Aino", "Aaltonen");
  const auto laine = AddDelegate("Eero", "Laine");
  AddSeat(3, 1001, aino);
  AddSeat(4, 1002, laine);
  AddSeat(5, 1003, 0);  // nobody sits there
  AddSeat(6, 0, aino);  // no unit: not in the panel
  std::string problem;
  EXPECT_TRUE(ReadSeatLabels(folder_, &problem).empty());  // the console has the set open
  EXPECT_NE(problem.find("open"), std::string::npos);

  // Both tables must be closed before the read succeeds. While either is open, the call returns an
  // empty map and writes the cause into problem.
  delegates_.Close();
  seating_.Close();
  problem.clear();
  const SeatLabels labels = ReadSeatLabels(folder_, &problem);
  EXPECT_EQ(problem, "");
  // Four seats give three labels: the seat with unit 0 is dropped, and seat 5 appears with an
  // empty name because nobody sits there.
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels.at(1001).seat, 3);
  EXPECT_EQ(labels.at(1001).name, "Aino Aaltonen");
  EXPECT_EQ(labels.at(1002).name, "Eero Laine");
  EXPECT_EQ(labels.at(1003).seat, 5);
  EXPECT_EQ(labels.at(1003).name, "");
  delegates_.Open();  // nothing of the set was kept open or changed
  EXPECT_EQ(delegates_.RecordCount(), 2);

  std::filesystem::remove(folder_ / "Seating.DB");
  delegates_.Close();
  // With the Seating file removed and both tables closed, the read returns nothing and the problem
  // text names the missing file.
  EXPECT_TRUE(ReadSeatLabels(folder_, &problem).empty());
  EXPECT_NE(problem.find("Seating.DB"), std::string::npos);
}

}  // namespace
}  // namespace cusim::panel
