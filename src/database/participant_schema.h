#pragma once
// The participant tables of a database set, as declared for the table engine.

#include <filesystem>
#include <vector>

#include "database/schema.h"

namespace db::schema {

const TableDef& Delegate();     // Delegate.DB
const TableDef& Organisation(); // Organisation.db
const TableDef& Function();     // Function.db
const TableDef& SpeakingTime(); // SpeakingTime.db
const TableDef& Region();       // Region.db
const TableDef& FeeType();      // FeeType.db
const TableDef& Fee();          // Fee.DB
const TableDef& Seating();      // Seating.DB
const TableDef& Agenda();       // Agenda.db
const TableDef& DelegateLog();  // DelegateLog.DB

// Every table of one set.
std::vector<const TableDef*> SetTables();

// Creates the empty tables of one set in folder (created when missing); tables that
// already exist are left alone. Throws DatabaseError on failure.
void CreateSetTables(const std::filesystem::path& folder);

// Tables shared by all sets, kept in the database root; other subsystems register theirs.
void RegisterSharedTable(const TableDef* def);
void CreateSharedTables(const std::filesystem::path& root);

}  // namespace db::schema
