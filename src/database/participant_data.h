#pragma once
// ParticipantData: every participant table of the selected database set, the rules that keep the
// seating list consistent, the record filters, the full name and the bulk operations.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/data_module_host.h"
#include "database/table.h"

namespace db {

class ParticipantData {
 public:
  explicit ParticipantData(DataModuleHost& host);
  ~ParticipantData();
  ParticipantData(const ParticipantData&) = delete;
  ParticipantData& operator=(const ParticipantData&) = delete;

  // Start-up: texts, flags and OpenTables in folder (the fee-table upgrade runs before,
  // with the database manager).
  void DataModuleCreate(const std::filesystem::path& folder);

  void SetDatabaseFolder(const std::filesystem::path& folder);
  const std::filesystem::path& DatabaseFolder() const { return folder_; }
  bool OpenTables();
  void CloseTables();
  // Why the last OpenTables opened nothing when another console holds the set's tables;
  // empty otherwise.
  const std::string& InUseMessage() const { return inUseMessage_; }

  int DelegateCount() { return DelegateTable.RecordCount(); }
  int AgendaCount() { return AgendaTable.RecordCount(); }
  int SeatCount() { return SeatingTable.RecordCount(); }

  void SetNewSeatPresent(const std::string& text) { NewSeatPresentText = text; }
  void SetNewSeatVoting(const std::string& text) { NewSeatVotingText = text; }

  void FillListFromField(Table& table, std::vector<std::string>& list, bool leadingEmpty, const std::string& field);
  void MakeAllSeatsOrdinary();
  void SetVotingOnAllSeats(const std::string& text);
  void GoToMatter(std::int64_t matterId);
  void EmptyDelegateLog();
  void LogArrival(std::int64_t delegateId, std::int64_t seatNumber, const std::string& time);
  void LogDeparture(std::int64_t delegateId, std::int64_t seatNumber, const std::string& time);
  // One record of the delegate log; eventType "Arrived" or "Departed".
  struct LogRecord {
    std::int64_t delegateId = 0;
    std::int64_t seatNumber = 0;
    std::string eventType, eventTime;
  };
  // Appends the records in one transaction; their row ids, in order.
  std::vector<std::int64_t> AppendLog(const std::vector<LogRecord>& records);
  // The whole log in log order, whatever its filter.
  std::vector<LogRecord> ReadLog() const;
  void MoveLogEntries(std::int64_t oldId, std::int64_t newId);
  // The numbers of the seats where the delegate sits or is the ordinary member, ascending.
  std::vector<std::int64_t> SeatsOf(std::int64_t delegateId) const;
  // Deletes the current delegate and lets go of them on every seat (as the seating list's
  // "no delegate" does, with the departure from a present seat during a meeting), all or
  // nothing. The log keeps their entries, and the lists of the meeting their name.
  void DeleteCurrentDelegate();
  // The stored records of deleted delegates that the log still holds entries of.
  std::vector<Row> RemovedParticipants() const;
  void DeleteLogEntries(std::int64_t delegateId);
  void CollectLoggedDelegates(std::vector<std::int64_t>& ids);
  // Marks exactly the delegates in ids: marks left by an earlier meeting are cleared in the
  // same transaction.
  void MarkParticipants(const std::vector<std::int64_t>& ids);
  void ClearParticipationMarks();
  // The vote result fields of the delegates named (by DelegateID) in results and seats,
  // in one transaction, stepping the progress window once per delegate when it is open;
  // a null pointer leaves that field alone.
  using DelegateValues = std::map<std::int64_t, Value>;
  void WriteVoteFields(const DelegateValues* results, const DelegateValues* seatNumbers);
  // viewSeats ascending. apply creates and removes the recorded seat numbers in the seat
  // view before the closing message. True when no difference was found.
  using ApplySeatViewChanges =
      std::function<void(const std::vector<std::int64_t>& create, const std::vector<std::int64_t>& remove)>;
  bool CompareSeatingWithSeatView(bool reportOnly, const std::vector<std::int64_t>& viewSeats,
                                  const ApplySeatViewChanges& apply);
  void LocateSeatByID(std::int64_t seatNumberId);

  // Full name of first and last name, as the calculated field shows it.
  static Value FullName(const RecordView& record);

  // State other parts switch.
  bool SeatRulesActive = true;
  std::int64_t PostedSeatID = 0;
  bool ParticipantFilterActive = false;
  std::int64_t LogFilterDelegateID = -1;
  std::string NewSeatPresentText, NewSeatVotingText;
  std::string FeeMethodHourText, FeeMethodPeriodText;

 private:
  std::shared_ptr<TableStore> delegateStore_;

 public:
  // Changes every seat without the seat rules, in one transaction, keeping the position.
  void ChangeEverySeat(const std::function<void(Table&)>& change);

  Table DelegateTable, DelegateLookupTable, OrganisationTable, FunctionTable, SpeakingTimeTable, RegionTable,
      FeeTypeTable, FeeTable, SeatingTable, AgendaTable, DelegateLogTable;

 private:
  bool DelegateTableFilterRecord(const RecordView& r) const;
  bool DelegateLogTableFilterRecord(const RecordView& r) const;
  void LookupTableAfterPost(Table& table, const std::string& nameField);
  bool FeeTypeTableBeforePost(Table& t);
  void SeatingTableAfterInsert(Table& t);
  bool SeatingTableBeforePost(Table& t);
  void SeatingTableAfterPost(Table& t);
  // Sets the participation mark of every delegate to marked(id) (null or 1) in one
  // transaction, stepping the progress window once per delegate when it is open.
  void SetParticipationMarks(const std::function<bool(std::int64_t)>& marked);
  std::vector<Table*> OpenOrder();
  Value storedSeatNumber_;  // of the seat being posted, as saved before (null for a new seat)
  std::int64_t storedUnit_ = 0;  // its unit id as saved before (0 for none or a new seat)

  DataModuleHost& host_;
  std::filesystem::path folder_;
  bool inAfterPost_ = false;
  std::map<std::int64_t, Row> removedDelegates_;
  std::string inUseMessage_;  // by DelegateID, until the log is emptied
};

// Switches the seating rules off for a change made without them and gives them back
// their value after.
class SeatRulesOff {
 public:
  explicit SeatRulesOff(ParticipantData& dm) : dm_(dm), was_(dm.SeatRulesActive) { dm_.SeatRulesActive = false; }
  ~SeatRulesOff() { dm_.SeatRulesActive = was_; }
  SeatRulesOff(const SeatRulesOff&) = delete;
  SeatRulesOff& operator=(const SeatRulesOff&) = delete;

 private:
  ParticipantData& dm_;
  bool was_;
};

}  // namespace db
