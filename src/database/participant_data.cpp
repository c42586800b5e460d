/*
 * Sets up the participant tables and enforces the rules that keep seats, delegates and the
 * attendance log consistent. The constructor links the tables to their stores and attaches the
 * lookup, filter and post handlers. OpenTables and CloseTables walk one fixed table order.
 * SeatingTableBeforePost records the seat as stored (PostedSeatID, storedSeatNumber_,
 * storedUnit_), and SeatingTableAfterPost reads those values to undo a clashing edit; the two
 * always run as a pair around one post. The editor's SeatEditNotes decide what is logged. Bulk
 * changes turn the seat rules or the table notices off and write in one store batch.
 */
#include "database/participant_data.h"

#include <algorithm>
#include <set>
#include <utility>

#include "common/string_table.h"
#include "database/participant_schema.h"
#include "database/seat_flags.h"

namespace db {
namespace {

// SeatingTableBeforePost refuses any seat number above this: 501 is refused, 500 is accepted.
constexpr std::int64_t kHighestSeatNumber = 500;

// Null, text or any other non-integer value reads as 0, so 0 means "none" in every comparison
// below; a null and a stored 0 cannot be told apart.
std::int64_t OrZero(const Value& v) {
  const auto* i = std::get_if<std::int64_t>(&v);
  return i ? *i : 0;
}

// Restores a flag when a scope ends, also by an exception.
class FlagGuard {
 public:
  // The old value is saved before it is overwritten, so nested guards restore in reverse order.
  FlagGuard(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~FlagGuard() { flag_ = saved_; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// Switches a table's filter and change notices for a scan and restores both.
class ScanGuard {
 public:
  // Notices are switched off before the filter changes. The destructor restores the filter before
  // switching notices back on, so neither switch is announced.
  ScanGuard(Table& table, bool filtered) : table_(table), wasFiltered_(table.Filtered()) {
    table_.DisableControls();
    if (wasFiltered_ != filtered) table_.SetFiltered(filtered);
  }
  ~ScanGuard() {
    if (table_.Filtered() != wasFiltered_) table_.SetFiltered(wasFiltered_);
    table_.EnableControls();
  }
  ScanGuard(const ScanGuard&) = delete;
  ScanGuard& operator=(const ScanGuard&) = delete;

 private:
  Table& table_;
  bool wasFiltered_;
};

}  // namespace

// DelegateTable and DelegateLookupTable are built on the same store, so a delegate posted through
// one is seen by the other.
ParticipantData::ParticipantData(DataModuleHost& host)
    : delegateStore_(std::make_shared<TableStore>(schema::Delegate())),
      DelegateTable("DelegateTable", delegateStore_),
      DelegateLookupTable("DelegateLookupTable", delegateStore_),
      OrganisationTable("OrganisationTable", std::make_shared<TableStore>(schema::Organisation())),
      FunctionTable("FunctionTable", std::make_shared<TableStore>(schema::Function())),
      SpeakingTimeTable("SpeakingTimeTable", std::make_shared<TableStore>(schema::SpeakingTime())),
      RegionTable("RegionTable", std::make_shared<TableStore>(schema::Region())),
      FeeTypeTable("FeeTypeTable", std::make_shared<TableStore>(schema::FeeType())),
      FeeTable("FeeTable", std::make_shared<TableStore>(schema::Fee())),
      SeatingTable("SeatingTable", std::make_shared<TableStore>(schema::Seating())),
      AgendaTable("AgendaTable", std::make_shared<TableStore>(schema::Agenda())),
      DelegateLogTable("DelegateLogTable", std::make_shared<TableStore>(schema::DelegateLog())),
      host_(host) {
  // Both delegate views compute their calculated field as the full name and ignore which field is
  // asked for.
  DelegateTable.SetOnCalcFields([](const RecordView& r, const std::string&) { return FullName(r); });
  DelegateLookupTable.SetOnCalcFields([](const RecordView& r, const std::string&) { return FullName(r); });
  DelegateTable.SetOnFilterRecord([this](const RecordView& r) { return DelegateTableFilterRecord(r); });
  DelegateTable.SetLookupSource("FeeTypeLookup", &FeeTypeTable);
  // Seat lookups read delegate rows, so the seating table is told to refresh after any delegate
  // post.
  DelegateTable.afterPost = [this](Table&) { SeatingTable.NotifyChanged(); };
  // A new delegate votes with the weight of one; no speaking or reply time means no limit.
  DelegateTable.afterInsert = [](Table& t) { t.Set("VoteWeight", 1.0); };

  OrganisationTable.SetIndexName("byOrganisationName");
  FunctionTable.SetIndexName("byFunctionName");
  SpeakingTimeTable.SetIndexName("bySpeakingTimeData");
  FeeTypeTable.SetIndexName("byFeeName");
  // The editors' pick lists depend on these tables. FeeTypeTable is not among them and gets its
  // own checks.
  const std::pair<Table*, const char*> lookups[] = {{&OrganisationTable, "OrganisationName"},
                                                    {&FunctionTable, "FunctionName"},
                                                    {&SpeakingTimeTable, "SpeakingTimeData"},
                                                    {&RegionTable, "RegionName"}};
  for (const auto& [table, field] : lookups) {
    const std::string name = field;
    table->afterPost = [this, name](Table& t) { LookupTableAfterPost(t, name); };
    // A deletion refreshes the pick lists just as a post does.
    table->afterDelete = table->afterPost;
  }

  FeeTypeTable.beforePost = [this](Table& t) { return FeeTypeTableBeforePost(t); };
  FeeTable.SetIndexName("FeeTypeID");
  // FeeTable shows only the fees of the current fee type, joined on FeeTypeID; the index on that
  // field is set first.
  FeeTable.SetMaster(&FeeTypeTable, "FeeTypeID", "FeeTypeID");

  SeatingTable.SetIndexName("bySeatNumber");
  // These seat lookups go through DelegateLookupTable, which has no record filter, so the delegate
  // editor's filter never blanks a seat's name. Speaking and reply times are looked up through
  // DelegateTable.
  for (const char* field : {"OrdinaryDelegateNameLookup", "OrdinaryDelegateOrganisationLookup", "DelegateNameLookup",
                            "DelegateOrganisationLookup", "DelegateFunctionLookup", "VoteWeightLookup"})
    SeatingTable.SetLookupSource(field, &DelegateLookupTable);
  SeatingTable.SetLookupSource("SpeakingTimeLookup", &DelegateTable);
  SeatingTable.SetLookupSource("ReplyTimeLookup", &DelegateTable);
  SeatingTable.afterInsert = [this](Table& t) { SeatingTableAfterInsert(t); };
  SeatingTable.beforePost = [this](Table& t) { return SeatingTableBeforePost(t); };
  SeatingTable.afterPost = [this](Table& t) { SeatingTableAfterPost(t); };

  AgendaTable.SetIndexName("byMatterNumber");
  DelegateLogTable.SetOnFilterRecord([this](const RecordView& r) { return DelegateLogTableFilterRecord(r); });
  // The log stays filtered throughout; with LogFilterDelegateID at -1 every entry passes.
  DelegateLogTable.SetFiltered(true);
}

ParticipantData::~ParticipantData() { CloseTables(); }

// Sets the fee method texts from the string table, turns the seat rules on and the participant
// filter off, and sets the log filter to show every delegate before the tables open.
void ParticipantData::DataModuleCreate(const std::filesystem::path& folder) {
  FeeMethodHourText = strings::Str(45);
  FeeMethodPeriodText = strings::Str(46);
  SeatRulesActive = true;
  ParticipantFilterActive = false;
  LogFilterDelegateID = -1;
  folder_ = folder;
  OpenTables();
}

// One order serves opening, closing and setting the folder.
std::vector<Table*> ParticipantData::OpenOrder() {
  return {&DelegateTable, &DelegateLookupTable, &OrganisationTable, &FunctionTable, &SpeakingTimeTable, &FeeTable,
          &FeeTypeTable,  &SeatingTable,        &AgendaTable,       &RegionTable,   &DelegateLogTable};
}

// Open tables keep their folder; the new one applies when they next open.
void ParticipantData::SetDatabaseFolder(const std::filesystem::path& folder) {
  folder_ = folder;
  for (Table* table : OpenOrder())
    if (!table->Active()) table->SetDatabaseFolder(folder);
}

// Opening is all or nothing: a failure in any Open, or in RepairSeatFlags after them, closes every
// table and returns false. inUseMessage_ is cleared first so an earlier message does not outlive a
// successful open.
bool ParticipantData::OpenTables() {
  SetDatabaseFolder(folder_);
  inUseMessage_.clear();
  try {
    for (Table* table : OpenOrder()) table->Open();
    RepairSeatFlags(*this);
  } catch (const TableInUseError& e) {
    inUseMessage_ = e.what();  // another console has the set: nothing of it is opened
    CloseTables();
    return false;
  } catch (const DatabaseError&) {
    CloseTables();
    return false;
  }
  return true;
}

void ParticipantData::CloseTables() {
  for (Table* table : OpenOrder()) table->Close();
}

// Joins the first and last names with one space, or returns whichever is present. When both are
// null the result is a null Value, not an empty string.
Value ParticipantData::FullName(const RecordView& r) {
  std::string name;
  if (!r.IsNull("FirstName")) name = r.AsString("FirstName");
  if (!r.IsNull("LastName")) {
    if (!name.empty()) name += ' ';
    name += r.AsString("LastName");
  }
  if (name.empty()) return {};
  return name;
}

// When the participant filter is on, it replaces the three selections: only delegates with a
// VoteResultSeatNumber show. Otherwise each non-empty selection must match its field exactly.
bool ParticipantData::DelegateTableFilterRecord(const RecordView& r) const {
  if (ParticipantFilterActive) return !r.IsNull("VoteResultSeatNumber");
  const std::pair<const char*, std::string> filters[] = {{"Organisation", host_.FilterOrganisation()},
                                                         {"Function", host_.FilterFunction()},
                                                         {"Region", host_.FilterRegion()}};
  for (const auto& [field, selected] : filters)
    if (!selected.empty() && r.AsString(field) != selected) return false;
  return true;
}

// Any negative id shows the whole log.
bool ParticipantData::DelegateLogTableFilterRecord(const RecordView& r) const {
  return LogFilterDelegateID < 0 || r.AsInteger("DelegateID") == LogFilterDelegateID;
}

// Reads through the table's records as the table presents them, so its index order and filter
// apply. The optional leading empty item gives the "no choice" entry.
void ParticipantData::FillListFromField(Table& table, std::vector<std::string>& list, bool leadingEmpty,
                             const std::string& field) {
  list.clear();
  if (leadingEmpty) list.emplace_back();
  const int count = table.RecordCount();
  for (int i = 0; i < count; ++i) list.push_back(table.DisplayAt(i, field));
}

// Organisation, function and region also refill the editor's filter lists. The speaking-time list
// feeds both the speaking-time and reply-time pickers and has no filter list.
void ParticipantData::LookupTableAfterPost(Table& table, const std::string& nameField) {
  std::vector<std::string> items;
  FillListFromField(table, items, false, nameField);
  if (nameField == "OrganisationName") host_.LookupListChanged("Organisation", items, true);
  if (nameField == "FunctionName") host_.LookupListChanged("Function", items, true);
  if (nameField == "RegionName") host_.LookupListChanged("Region", items, true);
  if (nameField == "SpeakingTimeData") {
    host_.LookupListChanged("SpeakingTime", items, false);
    host_.LookupListChanged("ReplyTime", items, false);
  }
}

// An empty method defaults to the hour text. Any text other than the two methods is refused with a
// message, and returning false stops the post.
bool ParticipantData::FeeTypeTableBeforePost(Table& t) {
  const std::string method = t.AsString("FeeMethod");
  if (method.empty()) {
    t.Set("FeeMethod", FeeMethodHourText);
    return true;
  }
  if (method == FeeMethodHourText || method == FeeMethodPeriodText) return true;
  host_.ShowMessage(strings::Str(10265), MsgIcon::Stop, MsgButtons::Ok);
  return false;
}

// New seats take the present and voting defaults held in NewSeatPresentText and NewSeatVotingText.
void ParticipantData::SeatingTableAfterInsert(Table& t) {
  t.Set("Present", NewSeatPresentText);
  t.Set("Voting", NewSeatVotingText);
}

// A new seat must first be saved empty: it is refused if it is typed with a member, a delegate or
// a unit. The seat number and unit as stored are also kept so that SeatingTableAfterPost can put
// them back.
bool ParticipantData::SeatingTableBeforePost(Table& t) {
  if (!SeatRulesActive) return true;
  if (t.State() == TableState::Insert &&
      (!t.IsNull("OrdinaryDelegateID") || !t.IsNull("DelegateID") || t.AsInteger("DelegateUnitID") != 0)) {
    host_.ShowMessage(strings::Str(11210), MsgIcon::Information, MsgButtons::Ok);
    return false;
  }
  if (t.AsInteger("SeatNumber") > kHighestSeatNumber) {
    host_.ShowMessage(strings::Format(strings::Str(11214), {kHighestSeatNumber}), MsgIcon::Information,
                      MsgButtons::Ok);
    return false;
  }
  // 0 for a new seat; SeatingTableAfterPost then skips the member and delegate clash checks.
  PostedSeatID = t.State() == TableState::Insert ? 0 : t.AsInteger("SeatNumberID");
  const Row* stored = PostedSeatID != 0 ? t.Store().Find(PostedSeatID) : nullptr;
  storedSeatNumber_ = stored ? (*stored)[static_cast<std::size_t>(t.Def().FieldIndex("SeatNumber"))] : Value{};
  storedUnit_ = stored ? OrZero((*stored)[static_cast<std::size_t>(t.Def().FieldIndex("DelegateUnitID"))]) : 0;
  return true;
}

// Finds the first seat that clashes with the posted one and undoes the offending field. Each fix
// posts again, which runs both seat rules a second time, so the second post does the logging.
void ParticipantData::SeatingTableAfterPost(Table& t) {
  if (!SeatRulesActive) return;
  const std::int64_t postedId = t.AsInteger("SeatNumberID");
  const std::int64_t s = t.AsInteger("SeatNumber");
  const std::int64_t u = t.AsInteger("DelegateUnitID");
  const std::int64_t o = t.AsInteger("OrdinaryDelegateID");
  const std::int64_t d = t.AsInteger("DelegateID");

  enum class Hit { None, SeatNumber, Unit, Ordinary, Delegate } hit = Hit::None;
  std::int64_t at = 0;
  // The posted seat itself counts once, so a second row with the same number is the clash: with
  // seats 3, 5, 5 and 5 posted, the count reaches 2 at the second 5.
  int sameNumber = 0;
  const int count = t.RecordCount();
  for (int i = 0; i < count && hit == Hit::None; ++i) {
    const std::int64_t id = OrZero(t.ValueAt(i, "SeatNumberID"));
    const std::int64_t number = OrZero(t.ValueAt(i, "SeatNumber"));
    const Value xOrd = t.ValueAt(i, "OrdinaryDelegateID");
    const Value xDel = t.ValueAt(i, "DelegateID");
    // The unit, member and delegate checks ignore the posted seat itself.
    const bool other = id != postedId;
    if (number == s && ++sameNumber == 2) {
      hit = Hit::SeatNumber;
    } else if (u != 0 && OrZero(t.ValueAt(i, "DelegateUnitID")) == u && other) {
      hit = Hit::Unit;
    } else if (PostedSeatID != 0 && !IsNull(xOrd) && OrZero(xOrd) == o && o != 0 && other) {
      hit = Hit::Ordinary;
    } else if (PostedSeatID != 0 && !IsNull(xDel) && d != 0 && (d == OrZero(xDel) || d == OrZero(xOrd)) && other) {
      hit = Hit::Delegate;
    }
    // The loop stops right after a hit, so this holds the clashing seat's number for the messages.
    at = number;
  }
  // The fixes below edit the current record, so the posted seat is made current by its id first.
  t.GotoBookmark(postedId);
  SeatEditNotes& notes = host_.SeatNotes();
  // Rebuilds the editor's previous value: null when the notes hold none.
  const auto previous = [](bool has, std::int64_t id) { return has ? Value{id} : Value{}; };
  switch (hit) {
    case Hit::SeatNumber:
      notes.ClearChanges();
      // A saved seat with a member, a delegate or a unit is not deleted for a typed number
      // without asking; kept, it takes its number back. (The post and this rule are one
      // transaction, so no crash leaves two seats with one number.)
      if (PostedSeatID != 0 && (o != 0 || d != 0 || u != 0)) {
        const MsgAnswer answer =
            host_.ShowMessage(strings::Format(strings::Str(12014), {s}), MsgIcon::Question, MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) {
          // Reposting with the stored number re-runs the rules against that number.
          t.Edit();
          t.Set("SeatNumber", storedSeatNumber_);
          t.Post();
          return;
        }
      } else {
        host_.ShowMessage(strings::Str(12013), MsgIcon::Stop, MsgButtons::Ok);
      }
      // Reached for a new or empty seat after the message, or for a saved seat when the answer is
      // Yes.
      t.Delete();
      return;
    case Hit::Unit:
      // For example, if the stored unit is 7 and the typed unit clashes, the seat goes back to 7.
      // If the stored unit is the clashing one, the seat gets no unit.
      host_.ShowMessage(strings::Format(strings::Str(12010), {at}), MsgIcon::Stop, MsgButtons::Ok);
      t.Edit();
      // The seat keeps the unit it had (none when it had none, or when that one clashes too).
      t.Set("DelegateUnitID", storedUnit_ != u ? storedUnit_ : std::int64_t{0});
      t.Post();
      return;  // the repeated post did the rest
    case Hit::Ordinary:
      host_.ShowMessage(strings::Format(strings::Str(12011), {at}), MsgIcon::Stop, MsgButtons::Ok);
      t.Edit();
      t.Set("OrdinaryDelegateID", previous(notes.hasPreviousOrdinary, notes.previousOrdinaryId));
      t.Post();
      return;
    case Hit::Delegate:
      host_.ShowMessage(strings::Format(strings::Str(12012), {at}), MsgIcon::Stop, MsgButtons::Ok);
      t.Edit();
      // The delegate change is undone, so its notes are cleared before the repost and no arrival
      // or departure is logged for it.
      t.Set("DelegateID", previous(notes.hasPreviousDelegate, notes.previousDelegateId));
      notes.ClearChanges();
      t.Post();
      return;
    case Hit::None: break;
  }
  // Logging happens only while the meeting runs (state 1) and the seat is present. A delegate
  // change logs a departure and an arrival. A substitution moves the old delegate's log entries to
  // the new one.
  if (host_.MeetingState() == 1 && t.AsString("Present") == SeatFlagYes()) {
    const std::string time = host_.TimeOfDayText();
    // An empty seat has nobody to log.
    if (notes.delegateChanged) {
      if (notes.changedFrom != 0) LogDeparture(notes.changedFrom, s, time);
      if (notes.changedTo != 0) LogArrival(notes.changedTo, s, time);
    }
    if (notes.substituted && notes.substitutedFrom != 0 && notes.substitutedTo != 0)
      MoveLogEntries(notes.substitutedFrom, notes.substitutedTo);
  }
  notes.ClearChanges();
}

// The seat rules are off so that the per-seat clash checks and logging do not run. The filter
// stays as it is and notices are silenced; all edits go in one batch and the position is restored.
// Both guards also restore on an exception.
void ParticipantData::ChangeEverySeat(const std::function<void(Table&)>& change) {
  FlagGuard rules(SeatRulesActive, false);
  ScanGuard scan(SeatingTable, SeatingTable.Filtered());
  const auto bookmark = SeatingTable.GetBookmark();
  SeatingTable.Store().Batch([&] {
    for (SeatingTable.First(); !SeatingTable.Eof(); SeatingTable.Next()) {
      SeatingTable.Edit();
      change(SeatingTable);
      SeatingTable.Post();
    }
  });
  SeatingTable.GotoBookmark(bookmark);
}

void ParticipantData::MakeAllSeatsOrdinary() {
  // Each seat's seated delegate becomes its ordinary member, or null when the seat has none.
  ChangeEverySeat([](Table& seat) { seat.Set("DelegateID", seat.Get("OrdinaryDelegateID")); });
}

void ParticipantData::SetVotingOnAllSeats(const std::string& text) {
  ChangeEverySeat([&](Table& seat) { seat.Set("Voting", text); });
}

// Leaves the matter current when found, otherwise stops at end of file.
void ParticipantData::GoToMatter(std::int64_t matterId) {
  for (AgendaTable.First(); !AgendaTable.Eof(); AgendaTable.Next())
    if (AgendaTable.AsInteger("MatterID") == matterId) return;
}

// RemovedParticipants lists only removed delegates that still have log entries, so emptying the
// log also forgets them.
void ParticipantData::EmptyDelegateLog() {
  DelegateLogTable.EmptyTable();
  removedDelegates_.clear();
}

// Fields not named in a LogRecord stay default Values. The new row ids are returned so that
// DeleteCurrentDelegate can remove them again if its batch fails.
std::vector<std::int64_t> ParticipantData::AppendLog(const std::vector<LogRecord>& records) {
  const TableDef& def = DelegateLogTable.Def();
  const auto at = [&](const char* field) { return static_cast<std::size_t>(def.FieldIndex(field)); };
  std::vector<Row> rows;
  rows.reserve(records.size());
  for (const LogRecord& r : records) {
    Row row(def.fields.size());
    row[at("DelegateID")] = r.delegateId;
    row[at("SeatNumber")] = r.seatNumber;
    row[at("EventType")] = r.eventType;
    row[at("EventTime")] = r.eventTime;
    rows.push_back(std::move(row));
  }
  return DelegateLogTable.Store().InsertRows(std::move(rows));
}

// Reads the store directly, so the log filter does not apply.
std::vector<ParticipantData::LogRecord> ParticipantData::ReadLog() const {
  const TableDef& def = DelegateLogTable.Def();
  const auto at = [&](const char* field) { return static_cast<std::size_t>(def.FieldIndex(field)); };
  const auto text = [](const Value& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
  };
  std::vector<LogRecord> out;
  // Row ids grow with every append: their order is the order the log was written in.
  for (const auto& [id, row] : DelegateLogTable.Store().Rows())
    out.push_back({OrZero(row[at("DelegateID")]), OrZero(row[at("SeatNumber")]), text(row[at("EventType")]),
                   text(row[at("EventTime")])});
  return out;
}

void ParticipantData::LogArrival(std::int64_t delegateId, std::int64_t seatNumber, const std::string& time) {
  AppendLog({{delegateId, seatNumber, "Arrived", time}});
}

void ParticipantData::LogDeparture(std::int64_t delegateId, std::int64_t seatNumber, const std::string& time) {
  AppendLog({{delegateId, seatNumber, "Departed", time}});
}

// Every entry of oldId is rewritten to newId in one batch, with the filter off so all delegates'
// entries are scanned.
void ParticipantData::MoveLogEntries(std::int64_t oldId, std::int64_t newId) {
  ScanGuard scan(DelegateLogTable, false);
  DelegateLogTable.Store().Batch([&] {
    for (DelegateLogTable.First(); !DelegateLogTable.Eof(); DelegateLogTable.Next()) {
      if (DelegateLogTable.AsInteger("DelegateID") != oldId) continue;
      DelegateLogTable.Set("DelegateID", newId);
      DelegateLogTable.Post();
    }
  });
}

// Delete makes the next record current, so Next runs only when a record is kept; otherwise
// consecutive matches would be skipped.
void ParticipantData::DeleteLogEntries(std::int64_t delegateId) {
  ScanGuard scan(DelegateLogTable, false);
  DelegateLogTable.Store().Batch([&] {
    DelegateLogTable.First();
    while (!DelegateLogTable.Eof()) {
      if (DelegateLogTable.AsInteger("DelegateID") == delegateId)
        DelegateLogTable.Delete();  // the next record becomes current
      else
        DelegateLogTable.Next();
    }
  });
}

// Collects each id once, in the order of first appearance with the filter off: entries for 4, 2,
// 4, 7 give 4, 2, 7.
void ParticipantData::CollectLoggedDelegates(std::vector<std::int64_t>& ids) {
  ids.clear();
  ScanGuard scan(DelegateLogTable, false);
  std::set<std::int64_t> seen;
  const int count = DelegateLogTable.RecordCount();
  for (int i = 0; i < count; ++i) {
    const std::int64_t id = OrZero(DelegateLogTable.ValueAt(i, "DelegateID"));
    if (seen.insert(id).second) ids.push_back(id);
  }
}

// The mark is 1 for wanted delegates and null for the others. For example, a wanted delegate
// marked null becomes 1, a wanted one marked 3 also becomes 1, and an unwanted one marked 1
// becomes null. The progress window, if open, steps once per delegate.
void ParticipantData::SetParticipationMarks(const std::function<bool(std::int64_t)>& marked) {
  TableStore& store = DelegateTable.Store();
  const int idField = DelegateTable.Def().FieldIndex("DelegateID");
  const int markField = DelegateTable.Def().FieldIndex("VoteResultSeatNumber");
  const bool progress = host_.ProgressOpen();
  if (progress) host_.ProgressSetMaximum(static_cast<int>(store.Rows().size()));
  // Only the records whose mark changes are written, all in one transaction: the delegate
  // table is not re-sorted per record.
  const Value markedValue{std::int64_t{1}}, unmarkedValue;
  std::vector<std::pair<std::int64_t, Value>> changes;
  for (const auto& [rowId, row] : store.Rows()) {
    const Value& mark = row[static_cast<std::size_t>(markField)];
    const bool wanted = marked(OrZero(row[static_cast<std::size_t>(idField)]));
    if (wanted && OrZero(mark) != 1)
      changes.emplace_back(rowId, markedValue);
    else if (!wanted && !IsNull(mark))
      changes.emplace_back(rowId, unmarkedValue);
    if (progress) host_.ProgressStep();
  }
  // Notices stay off only for the write, and come back on even if the write throws.
  DelegateTable.DisableControls();
  try {
    store.UpdateField(markField, changes);
  } catch (...) {
    DelegateTable.EnableControls();
    throw;
  }
  DelegateTable.EnableControls();
}

// A null map leaves its field alone. Only delegates present in a map whose stored value differs
// are written. Nothing is written when no value differs; otherwise both fields are written in one
// batch.
void ParticipantData::WriteVoteFields(const DelegateValues* results, const DelegateValues* seatNumbers) {
  TableStore& store = DelegateTable.Store();
  const auto idField = static_cast<std::size_t>(DelegateTable.Def().FieldIndex("DelegateID"));
  const int resultField = DelegateTable.Def().FieldIndex("VoteResult");
  const int seatField = DelegateTable.Def().FieldIndex("VoteResultSeatNumber");
  const bool progress = host_.ProgressOpen();
  if (progress) host_.ProgressSetMaximum(static_cast<int>(store.Rows().size()));
  std::vector<std::pair<std::int64_t, Value>> resultChanges, seatChanges;
  auto collect = [](const DelegateValues* values, std::int64_t id, std::int64_t rowId, const Value& now,
                    std::vector<std::pair<std::int64_t, Value>>& changes) {
    if (!values) return;
    const auto it = values->find(id);
    if (it != values->end() && !(it->second == now)) changes.emplace_back(rowId, it->second);
  };
  for (const auto& [rowId, row] : store.Rows()) {
    const std::int64_t id = OrZero(row[idField]);
    collect(results, id, rowId, row[static_cast<std::size_t>(resultField)], resultChanges);
    collect(seatNumbers, id, rowId, row[static_cast<std::size_t>(seatField)], seatChanges);
    if (progress) host_.ProgressStep();
  }
  if (resultChanges.empty() && seatChanges.empty()) return;
  DelegateTable.DisableControls();
  try {
    store.Batch([&] {
      if (!resultChanges.empty()) store.UpdateField(resultField, resultChanges);
      if (!seatChanges.empty()) store.UpdateField(seatField, seatChanges);
    });
  } catch (...) {
    DelegateTable.EnableControls();
    throw;
  }
  DelegateTable.EnableControls();
}

// Duplicate ids in the input are harmless because they collapse into a set.
void ParticipantData::MarkParticipants(const std::vector<std::int64_t>& ids) {
  const std::set<std::int64_t> wanted(ids.begin(), ids.end());
  SetParticipationMarks([&](std::int64_t id) { return wanted.count(id) > 0; });
}

void ParticipantData::ClearParticipationMarks() {
  // Opens its own progress window so SetParticipationMarks can step it, and closes it on failure
  // too.
  host_.ProgressStart(strings::Str(66), static_cast<int>(DelegateTable.Store().Rows().size()));
  try {
    SetParticipationMarks([](std::int64_t) { return false; });
  } catch (...) {
    host_.ProgressClose();
    throw;
  }
  host_.ProgressClose();
}

// Merges two ascending lists. This relies on SeatingTable being in seat-number order and on
// viewSeats being sorted. For example, seating 1, 2, 4 against view 2, 3, 4 gives missing {1} and
// extra {3}.
bool ParticipantData::CompareSeatingWithSeatView(bool reportOnly, const std::vector<std::int64_t>& viewSeats,
                                      const ApplySeatViewChanges& apply) {
  // The seats the view lacks and those the seating list lacks, both ascending.
  std::vector<std::int64_t> missing, extra;
  const int seats = SeatingTable.RecordCount();
  int i = 0;
  std::size_t v = 0;
  while (i < seats || v < viewSeats.size()) {
    const bool haveSeat = i < seats;
    const std::int64_t seat = haveSeat ? OrZero(SeatingTable.ValueAt(i, "SeatNumber")) : 0;
    if (haveSeat && v < viewSeats.size() && seat == viewSeats[v]) {
      ++i;
      ++v;
    } else if (haveSeat && (v == viewSeats.size() || seat < viewSeats[v])) {
      missing.push_back(seat);
      ++i;
    } else {
      extra.push_back(viewSeats[v++]);
    }
  }
  const bool different = !missing.empty() || !extra.empty();
  if (!reportOnly) {
    // One seat is asked about by its number; several of a kind in one question for them all.
    std::vector<std::int64_t> create, remove;
    // Yes takes every seat found; No takes none but goes on; Cancel stops everything, so nothing
    // is applied.
    const auto ask = [&](const std::vector<std::int64_t>& found, int one, int all, std::vector<std::int64_t>& chosen) {
      if (found.empty()) return true;
      const bool single = found.size() == 1;
      const MsgAnswer answer =
          host_.ShowMessage(strings::Format(strings::Str(single ? one : all),
                                            {single ? found.front() : static_cast<long long>(found.size())}),
                            MsgIcon::Question, MsgButtons::YesNoCancel);
      if (answer == MsgAnswer::Yes) chosen = found;
      return answer != MsgAnswer::Cancel;
    };
    // The kind holding the lowest seat number is asked about first: in the example above, missing
    // 1 comes before extra 3.
    const bool extraFirst = !extra.empty() && (missing.empty() || extra.front() < missing.front());
    // Because of &&, a Cancel on the first question skips the second.
    const bool answered = extraFirst ? ask(extra, 6231, 18836, remove) && ask(missing, 6232, 18835, create)
                                     : ask(missing, 6232, 18835, create) && ask(extra, 6231, 18836, remove);
    // When the lists differ but both answers are No, apply still runs, with empty lists.
    if (answered && !different) {
      host_.ShowMessage(strings::Str(6233), MsgIcon::Information, MsgButtons::Ok);
    } else if (answered) {
      if (apply) apply(create, remove);
      host_.ShowMessage(strings::Format(strings::Str(6234), {static_cast<long long>(create.size()),
                                                            static_cast<long long>(remove.size())}),
                        MsgIcon::Information, MsgButtons::Ok);
    }
  }
  // The seating views refresh even in report-only mode. The result is true when both lists match.
  SeatingTable.NotifyChanged();
  return !different;
}

// Leaves the seat current when found, otherwise stops at end of file.
void ParticipantData::LocateSeatByID(std::int64_t seatNumberId) {
  for (SeatingTable.First(); !SeatingTable.Eof(); SeatingTable.Next())
    if (SeatingTable.AsInteger("SeatNumberID") == seatNumberId) return;
}

}  // namespace db
