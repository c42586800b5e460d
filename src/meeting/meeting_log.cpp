#include "meeting/meeting_log.h"

#include <map>

namespace meeting {
namespace {

constexpr const char* kArrived = "Arrived";
constexpr const char* kDeparted = "Departed";

std::vector<db::ParticipantData::LogRecord> Records(const std::vector<SeatedDelegate>& seats, const char* type,
                                         const std::string& time) {
  std::vector<db::ParticipantData::LogRecord> records;
  records.reserve(seats.size());
  for (const SeatedDelegate& s : seats) records.push_back({s.delegateId, s.seatNumber, type, time});
  return records;
}

}  // namespace

std::vector<SeatedDelegate> PresentSeats(db::ParticipantData& dm, const std::string& presentText) {
  std::vector<SeatedDelegate> seats;
  const db::Table& seating = dm.SeatingTable;
  const int count = seating.RecordCount();
  for (int i = 0; i < count; ++i) {
    const db::Value text = seating.ValueAt(i, "Present");
    const db::Value delegate = seating.ValueAt(i, "DelegateID");
    const db::Value number = seating.ValueAt(i, "SeatNumber");
    const auto* isText = std::get_if<std::string>(&text);
    const auto* id = std::get_if<std::int64_t>(&delegate);
    const auto* seat = std::get_if<std::int64_t>(&number);
    // A seat nobody sits on has nobody to log; a seat whose number is being edited has
    // no number to log it under.
    if (isText && *isText == presentText && id && *id != 0 && seat) seats.push_back({*id, *seat});
  }
  return seats;
}

void LogMeetingStart(db::ParticipantData& dm, const std::vector<SeatedDelegate>& present, const std::string& startText) {
  // The lists of a meeting come from that meeting alone. The marks are only derived from
  // the log, so a crash between the two transactions loses nothing.
  dm.MarkParticipants({});
  dm.AppendLog(Records(present, kArrived, startText));
}

std::vector<std::int64_t> LogMeetingEnd(db::ParticipantData& dm, const std::vector<SeatedDelegate>& leaving,
                                        const std::string& stopText, const std::function<void()>& step) {
  const std::vector<std::int64_t> written = dm.AppendLog(Records(leaving, kDeparted, stopText));
  if (step)
    for (std::size_t i = 0; i < leaving.size(); ++i) step();
  std::vector<std::int64_t> participants;
  try {
    dm.CollectLoggedDelegates(participants);
    dm.MarkParticipants(participants);
  } catch (...) {
    // The departures go again, so the meeting can be ended once more. (A crash before this
    // point leaves an ended meeting in the log, whose marks are made again from it.)
    dm.DelegateLogTable.Store().RemoveRows(written);
    throw;
  }
  return participants;
}

std::optional<LoggedMeeting> FindLoggedMeeting(db::ParticipantData& dm) {
  const std::vector<db::ParticipantData::LogRecord> log = dm.ReadLog();
  if (log.empty()) return std::nullopt;
  LoggedMeeting meeting{log.front().eventTime, log.back().eventTime, {}};
  // The last entry of each delegate, in the order the delegates first appear.
  std::vector<std::int64_t> order;
  std::map<std::int64_t, const db::ParticipantData::LogRecord*> last;
  for (const auto& record : log) {
    if (!last.count(record.delegateId)) order.push_back(record.delegateId);
    last[record.delegateId] = &record;
  }
  for (const std::int64_t id : order)
    if (last[id]->eventType == kArrived) meeting.stillPresent.push_back({id, last[id]->seatNumber});
  return meeting;
}

}  // namespace meeting
