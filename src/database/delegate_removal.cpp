// ParticipantData: deleting a delegate together with the seats that name them, and the
// deleted delegates whose log still belongs to the meeting.

#include <algorithm>

#include "common/string_table.h"
#include "database/participant_data.h"
#include "database/seat_flags.h"

namespace db {
namespace {

std::int64_t IdOf(const Value& v) {
  const auto* i = std::get_if<std::int64_t>(&v);
  return i ? *i : 0;
}

}  // namespace

std::vector<std::int64_t> ParticipantData::SeatsOf(std::int64_t delegateId) const {
  std::vector<std::int64_t> seats;
  if (delegateId == 0 || !SeatingTable.Active()) return seats;
  const TableDef& def = SeatingTable.Def();
  const auto at = [&](const char* field) { return static_cast<std::size_t>(def.FieldIndex(field)); };
  for (const auto& [rowId, row] : SeatingTable.Store().Rows())
    if (IdOf(row[at("DelegateID")]) == delegateId || IdOf(row[at("OrdinaryDelegateID")]) == delegateId)
      seats.push_back(IdOf(row[at("SeatNumber")]));
  std::sort(seats.begin(), seats.end());
  return seats;
}

void ParticipantData::DeleteCurrentDelegate() {
  if (DelegateTable.State() != TableState::Browse || DelegateTable.IsEmpty()) {
    DelegateTable.Delete();  // a record being typed is only dropped
    return;
  }
  const std::int64_t id = DelegateTable.AsInteger("DelegateID");
  const Row* stored = DelegateTable.Store().Find(DelegateTable.GetBookmark());
  const Row removed = stored ? *stored : Row{};
  const TableDef& seatDef = SeatingTable.Def();
  const int delegateField = seatDef.FieldIndex("DelegateID");
  const int ordinaryField = seatDef.FieldIndex("OrdinaryDelegateID");
  const auto at = [&](int field) { return static_cast<std::size_t>(field); };
  const Value nobody;
  std::vector<std::pair<std::int64_t, Value>> unseat, unmember;
  std::vector<LogRecord> departures;
  const bool running = host_.MeetingState() == 1;
  const std::string time = running ? host_.TimeOfDayText() : std::string();
  for (const auto& [rowId, row] : SeatingTable.Store().Rows()) {
    if (IdOf(row[at(delegateField)]) == id) {
      unseat.emplace_back(rowId, nobody);
      // As when the seat is emptied in the seating list: who leaves a present seat during
      // the meeting departs now.
      const Value& present = row[at(seatDef.FieldIndex("Present"))];
      const auto* text = std::get_if<std::string>(&present);
      if (running && text && *text == SeatFlagYes())
        departures.push_back({id, IdOf(row[at(seatDef.FieldIndex("SeatNumber"))]), "Departed", time});
    }
    if (IdOf(row[at(ordinaryField)]) == id) unmember.emplace_back(rowId, nobody);
  }
  // The seats let go of the delegate, and the delegate goes, or nothing changes: the
  // seating file commits only after the delegate is gone, and the departures are taken
  // back when either fails.
  std::vector<std::int64_t> written;
  try {
    SeatingTable.Store().Batch([&] {
      if (!departures.empty()) written = AppendLog(departures);
      SeatingTable.Store().UpdateField(delegateField, unseat);
      SeatingTable.Store().UpdateField(ordinaryField, unmember);
      DelegateTable.Delete();
    });
  } catch (...) {
    if (!written.empty()) DelegateLogTable.Store().RemoveRows(written);
    throw;
  }
  // The log of the meeting keeps the delegate's entries: the lists name them still.
  if (!removed.empty()) removedDelegates_[id] = removed;
}

std::vector<Row> ParticipantData::RemovedParticipants() const {
  std::vector<Row> rows;
  const auto log = ReadLog();
  for (const auto& [id, row] : removedDelegates_)
    if (std::any_of(log.begin(), log.end(), [id = id](const LogRecord& r) { return r.delegateId == id; }))
      rows.push_back(row);
  return rows;
}

}  // namespace db
