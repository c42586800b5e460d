/*
 * Declares the tables of a participant database set for the table engine and creates their files.
 * Each table function builds its TableDef once, in a function-local static, and hands out a
 * reference to it. The field and index builders below keep those declarations short. SetTables
 * gathers every set table so that CreateSetTables can create the missing files of one set folder.
 * Other subsystems add shared tables through RegisterSharedTable, and CreateSharedTables creates
 * only what has been registered when it runs.
 */
#include "database/participant_schema.h"

#include "database/table_store.h"

namespace db::schema {
namespace {

// By default an index is neither unique nor case-insensitive.
IndexDef Index(std::string name, std::vector<std::string> fields, bool unique = false, bool ci = false) {
  return IndexDef{std::move(name), std::move(fields), unique, ci};
}

// Case-insensitive in the file; in memory, texts by their numbers first (3, 3a, 4, 10).
IndexDef NaturalIndex(std::string name, std::vector<std::string> fields) {
  // The case-insensitive flag goes through Index, and the natural flag is set on the result
  // afterwards.
  IndexDef index = Index(std::move(name), std::move(fields), false, true);
  index.natural = true;
  return index;
}

// Lookups into the delegate lookup view by a delegate id field.
FieldDef DelegateLookup(std::string name, FieldKind kind, int size, std::string key, std::string result) {
  // The caller gives the field of this table that holds the delegate id; its value is matched
  // against DelegateID and the lookup yields the result field.
  return Lookup(std::move(name), kind, size, std::move(key), "DelegateID", std::move(result));
}

// The list is a function-local static, so it is built on its first call. A registration from
// another file's static initializer therefore never finds it unconstructed.
std::vector<const TableDef*>& Shared() {
  static std::vector<const TableDef*> shared;
  return shared;
}

}  // namespace

// The FeeTypeLookup matches the delegate's hidden FeeID against FeeTypeID and shows FeeName, so
// FeeID holds a fee type id. The calculated full name is 65 characters wide, the two 32-character
// name fields plus one.
const TableDef& Delegate() {
  static const TableDef def{
      "Delegate.DB",
      {AutoInc("DelegateID"), Text("LastName", 32, true), Text("FirstName", 32, true),
       Text("Organisation", 64), Text("Function", 40), SmallInt("OrderNumber"), Text("Region", 32),
       Text("SocSecNumber", 32), Float("VoteWeight"),
       Lookup("FeeTypeLookup", FieldKind::Text, 16, "FeeID", "FeeTypeID", "FeeName"), Hidden(Int("FeeID")),
       Hidden(Calculated("FirstLastNameCalculated", FieldKind::Text, 65)), Time("SpeakingTime"),
       Time("ReplyTime"), Hidden(Text("VoteResult", 16)), Hidden(Int("VoteResultSeatNumber"))},
      {Index("byLastName", {"LastName"}), Index("byFirstName", {"FirstName"}),
       Index("byLastNameOrganisation", {"LastName", "Organisation"}), Index("byOrganisation", {"Organisation"}),
       Index("byRegOrgOrd", {"Region", "Organisation", "OrderNumber"}), Index("byFunction", {"Function"}),
       Index("byRegion", {"Region"})}};
  return def;
}

const TableDef& Organisation() {
  static const TableDef def{"Organisation.db",
                            {AutoInc("OrganisationID"), Text("OrganisationName", 64, true)},
                            {Index("byOrganisationName", {"OrganisationName"})}};
  return def;
}

const TableDef& Function() {
  static const TableDef def{"Function.db",
                            {AutoInc("FunctionID"), Text("FunctionName", 40, true)},
                            {Index("byFunctionName", {"FunctionName"})}};
  return def;
}

const TableDef& SpeakingTime() {
  static const TableDef def{"SpeakingTime.db",
                            {AutoInc("SpeakingTimeID"), Time("SpeakingTimeData")},
                            {Index("bySpeakingTimeData", {"SpeakingTimeData"})}};
  return def;
}

const TableDef& Region() {
  // Region has no index beyond what its AutoInc field gives.
  static const TableDef def{"Region.db", {AutoInc("RegionID"), Text("RegionName", 32, true)}, {}};
  return def;
}

const TableDef& FeeType() {
  static const TableDef def{"FeeType.db",
                            {AutoInc("FeeTypeID"), Text("FeeName", 16, true), Text("FeeMethod", 16)},
                            {Index("byFeeName", {"FeeName"})}};
  return def;
}

const TableDef& Fee() {
  // The index named FeeTypeID orders fees by fee type first and by FeeTime within one type.
  static const TableDef def{
      "Fee.DB",
      {AutoInc("FeeID"), Hidden(Int("FeeTypeID")), Currency("FeeAmount", true), Time("FeeTime")},
      {Index("FeeTypeID", {"FeeTypeID", "FeeTime"})}};
  return def;
}

const TableDef& Seating() {
  // The sizes of the name, organisation and function lookups (65, 64, 40) match those of the
  // Delegate fields they show. The seat and ordinary-member lookups both resolve through
  // DelegateLookup, from DelegateID and OrdinaryDelegateID respectively. Only SeatNumberID is
  // declared unique, so the bySeatNumber index does not stop two seats from sharing a number.
  static const TableDef def{
      "Seating.DB",
      {AutoInc("SeatNumberID"), Int("SeatNumber", true),
       DelegateLookup("OrdinaryDelegateNameLookup", FieldKind::Text, 65, "OrdinaryDelegateID",
                      "FirstLastNameCalculated"),
       ReadOnly(DelegateLookup("OrdinaryDelegateOrganisationLookup", FieldKind::Text, 64, "OrdinaryDelegateID",
                               "Organisation")),
       Hidden(Int("OrdinaryDelegateID")),
       DelegateLookup("DelegateNameLookup", FieldKind::Text, 65, "DelegateID", "FirstLastNameCalculated"),
       ReadOnly(DelegateLookup("DelegateOrganisationLookup", FieldKind::Text, 64, "DelegateID", "Organisation")),
       ReadOnly(DelegateLookup("DelegateFunctionLookup", FieldKind::Text, 40, "DelegateID", "Function")),
       Hidden(Int("DelegateID")), Text("Present", 16), Text("Voting", 16), Int("DelegateUnitID"),
       Hidden(DelegateLookup("VoteWeightLookup", FieldKind::Float, 0, "DelegateID", "VoteWeight")),
       Hidden(DelegateLookup("SpeakingTimeLookup", FieldKind::Time, 0, "DelegateID", "SpeakingTime")),
       Hidden(DelegateLookup("ReplyTimeLookup", FieldKind::Time, 0, "DelegateID", "ReplyTime"))},
      {Index("SeatingTableIndex1", {"SeatNumberID"}, true), Index("bySeatNumber", {"SeatNumber"})}};
  return def;
}

const TableDef& Agenda() {
  static const TableDef def{"Agenda.db",
                            {AutoInc("MatterID"), Text("MatterOrderNumber", 8), Text("Matter", 128)},
                            {Index("AgendaTableIndex1", {"MatterID"}, true),
                             NaturalIndex("byMatterNumber", {"MatterOrderNumber"})}};
  return def;
}

const TableDef& DelegateLog() {
  // The log has no AutoInc key and no index; all four fields are required.
  static const TableDef def{"DelegateLog.DB",
                            {Int("DelegateID", true), Int("SeatNumber", true), Text("EventType", 16, true),
                             Text("EventTime", 16, true)},
                            {}};
  return def;
}

std::vector<const TableDef*> SetTables() {
  return {&Delegate(), &Organisation(), &Function(), &SpeakingTime(), &Region(),
          &FeeType(),  &Fee(),          &Seating(),  &Agenda(),       &DelegateLog()};
}

void CreateSetTables(const std::filesystem::path& folder) {
  // When the folder already exists this does nothing, so the call can run on every start.
  std::filesystem::create_directories(folder);
  for (const TableDef* def : SetTables())
    if (!std::filesystem::exists(folder / def->fileName)) TableStore::Create(folder, *def);
}

void RegisterSharedTable(const TableDef* def) { Shared().push_back(def); }

void CreateSharedTables(const std::filesystem::path& root) {
  std::filesystem::create_directories(root);
  // Only tables registered before this call are created; a later registration has to wait for the
  // next call.
  for (const TableDef* def : Shared())
    if (!std::filesystem::exists(root / def->fileName)) TableStore::Create(root, *def);
}

}  // namespace db::schema
