#pragma once
// UnitTestTable: the unit-test table in the database root, shared by every database set. It holds the
// results of the last finished delegate-unit test, one row per tested unit, and starts empty
// at every program start.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "database/schema.h"
#include "database/table.h"
#include "diagnostics/unit_test_run.h"

namespace unittest {

const db::TableDef& DelegateUnitTestDef();

// The printed fields of one result row, in column order: seat, unit, status, running time,
// battery, good and failed contacts.
using ResultRow = std::array<std::string, 7>;
ResultRow ResultOf(const testunit& unit);

class UnitTestTable {
 public:
  UnitTestTable();
  ~UnitTestTable();
  UnitTestTable(const UnitTestTable&) = delete;
  UnitTestTable& operator=(const UnitTestTable&) = delete;

  // Program start: an empty table in root, in place of any older one. False (with
  // LastError()) when it could not be made; the test then runs without storing.
  bool DataModuleCreate(const std::filesystem::path& root);
  // Opens the table for this window alone; false (with LastError()) on a database error.
  bool OpenTable();
  // Empties the table and closes it.
  void CloseTable();
  bool TableOpen() const { return DelegateUnitTestTable.Active(); }
  const std::string& LastError() const { return lastError_; }

  // Replaces the rows by the units' results, in one transaction.
  void StoreResults(const std::vector<testunit>& units);
  std::vector<ResultRow> StoredResults() const;

  db::Table DelegateUnitTestTable;

 private:
  std::filesystem::path root_;
  std::string lastError_;
};

}  // namespace unittest
