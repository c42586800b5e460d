/*
 * Keeps the delegate-unit test results in one database table in the root folder. DataModuleCreate
 * replaces the table file at program start and OpenTable opens it for the window. StoreResults
 * swaps all rows for the finished test's units, and StoredResults reads them back as display text.
 * CloseTable empties the table before closing, so stored results last only while the window holds
 * it open.
 */
#include "diagnostics/unit_test_table.h"

#include "database/table_store.h"

namespace unittest {

// Built once on the first call and shared by every caller; of its eleven columns StoreResults
// fills seven.
const db::TableDef& DelegateUnitTestDef() {
  // RunningTimeCounter, BatteryLevelData, FailedContactCounter and EstimatedBatteryCapacity
  // are kept for the table's layout; the grid and the report leave them out.
  static const db::TableDef def{
      "DelegateUnitTest.DB",
      {db::Int("SeatNumber"), db::Int("DelegateUnitID"), db::Text("Status", 32), db::Int("RunningTimeCounter"),
       db::Text("RunningTime", 16), db::Int("BatteryLevelData"), db::Text("BatteryLevel", 16),
       db::Int("GoodContactCount"), db::Int("FailedContactCount"), db::Int("FailedContactCounter"),
       db::Text("EstimatedBatteryCapacity", 16)},
      {}};
  return def;
}

ResultRow ResultOf(const testunit& u) {
  // The two counts are converted from the int counters, not taken from their Text fields.
  return {u.seat,          u.unitText, u.status, u.runningTimeText, u.batteryText, std::to_string(u.goodContacts),
          std::to_string(u.failedContacts)};
}

UnitTestTable::UnitTestTable()
    : DelegateUnitTestTable("DelegateUnitTestTable", std::make_shared<db::TableStore>(DelegateUnitTestDef())) {}

UnitTestTable::~UnitTestTable() { CloseTable(); }

bool UnitTestTable::DataModuleCreate(const std::filesystem::path& root) {
  root_ = root;
  DelegateUnitTestTable.SetDatabaseFolder(root);
  try {
    std::filesystem::create_directories(root);
    // Removing a file that is not there is no error, so a first start simply creates the table;
    // filesystem failures throw and end up as false.
    std::filesystem::remove(root / DelegateUnitTestDef().fileName);
    db::TableStore::Create(root, DelegateUnitTestDef());
  } catch (const std::exception& e) {
    lastError_ = e.what();
    return false;
  }
  return true;
}

bool UnitTestTable::OpenTable() {
  if (TableOpen()) return true;
  try {
    DelegateUnitTestTable.SetDatabaseFolder(root_);
    DelegateUnitTestTable.Open();
  } catch (const std::exception& e) {
    lastError_ = e.what();
    // Closing after a failed open leaves TableOpen() false, so StoreResults and StoredResults then
    // skip the table.
    DelegateUnitTestTable.Close();
    return false;
  }
  return true;
}

void UnitTestTable::CloseTable() {
  if (!TableOpen()) return;
  try {
    // An error while emptying is only recorded; the table is closed either way.
    DelegateUnitTestTable.EmptyTable();
  } catch (const std::exception& e) {
    lastError_ = e.what();
  }
  DelegateUnitTestTable.Close();
}

void UnitTestTable::StoreResults(const std::vector<testunit>& units) {
  if (!TableOpen()) return;
  db::Table& t = DelegateUnitTestTable;
  t.Store().Batch([&] {
    t.EmptyTable();
    for (const testunit& u : units) {
      t.Insert();
      // std::stoll reads the seat text's leading number and throws on a text without one; the
      // throw leaves this method, and TestFinished reports it.
      t.Set("SeatNumber", static_cast<std::int64_t>(std::stoll(u.seat)));
      t.Set("DelegateUnitID", static_cast<std::int64_t>(u.unit));
      t.Set("Status", u.status);
      t.Set("RunningTime", u.runningTimeText);
      t.Set("BatteryLevel", u.batteryText);
      t.Set("GoodContactCount", static_cast<std::int64_t>(u.goodContacts));
      t.Set("FailedContactCount", static_cast<std::int64_t>(u.failedContacts));
      t.Post();
    }
  });
}

std::vector<ResultRow> UnitTestTable::StoredResults() const {
  std::vector<ResultRow> rows;
  if (!TableOpen()) return rows;
  static const char* const kFields[] = {"SeatNumber",   "DelegateUnitID",   "Status",           "RunningTime",
                                        "BatteryLevel", "GoodContactCount", "FailedContactCount"};
  for (int i = 0; i < DelegateUnitTestTable.RecordCount(); ++i) {
    ResultRow row;
    // The seven field names line up with the seven ResultRow columns; each cell is the table's
    // display text of that field.
    for (std::size_t f = 0; f < row.size(); ++f) row[f] = DelegateUnitTestTable.DisplayAt(i, kFields[f]);
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace unittest
