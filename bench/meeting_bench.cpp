// Starts and ends a meeting with 500 present seats in a set of 5,000 delegates: the
// arrivals logged with the state set, then the departures, the participation marks and
// the attendance and fee lists built; then the dashboard's close (marks cleared, log
// emptied).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "database/seat_flags.h"
#include "bench_set.h"
#include "common/string_table.h"
#include "database/participant_schema.h"
#include "meeting/meeting_log.h"
#include "meeting/participant_reports.h"

namespace {

// Converts a clock interval to fractional milliseconds.
double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The host's meeting state is settable, so the logging code sees 1 while the meeting runs, 3 after
// it ends and 0 after the close.
struct MeetingHost : benchset::QuietHost {
  int state = 0;
  int MeetingState() const override { return state; }
};

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / ("meeting-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  db::schema::CreateSetTables(folder);
  benchset::Fill(folder);

  MeetingHost host;
  db::ParticipantData dm(host);
  dm.DataModuleCreate(folder);
  const std::string present = db::SeatFlagYes();
  // Seat rules are off while all 500 seats are marked present. This setup happens before any timer
  // starts.
  dm.SeatRulesActive = false;
  dm.SeatingTable.Store().Batch([&] {
    for (dm.SeatingTable.First(); !dm.SeatingTable.Eof(); dm.SeatingTable.Next()) {
      dm.SeatingTable.Set("Present", present);
      dm.SeatingTable.Post();
    }
  });
  dm.SeatRulesActive = true;

  using Clock = std::chrono::steady_clock;
  const auto s0 = Clock::now();
  // The meeting start covers building the present-seat list and logging the arrivals.
  meeting::LogMeetingStart(dm, meeting::PresentSeats(dm, present), "09:00:00");
  host.state = 1;
  const auto s1 = Clock::now();

  const auto e0 = Clock::now();
  // The end covers logging the departures, switching the delegate table to last-name order
  // filtered to participants, and building both lists.
  const auto participants = meeting::LogMeetingEnd(dm, meeting::PresentSeats(dm, present), "10:30:00");
  dm.DelegateTable.SetIndexName("byLastName");
  dm.ParticipantFilterActive = true;
  dm.DelegateTable.SetFiltered(true);
  const meeting::ReportContext context{"", "1.1.2027", "Kokous"};
  const meeting::MeetingTimes times{"09:00:00", "10:30:00", 90};
  const report::Report attendance = meeting::AttendanceReport(dm, context, times);
  // The fee cache is built inside the timed end, so its cost counts towards "meeting end".
  const report::Report fee = meeting::FeeReport(dm, context, times, meeting::BuildFeeCache(dm), 0);
  host.state = 3;
  const auto e1 = Clock::now();

  const auto c0 = Clock::now();
  // The close clears the marks, drops the participant filter and empties the log, in that order.
  dm.ClearParticipationMarks();
  dm.ParticipantFilterActive = false;
  dm.DelegateTable.SetFiltered(false);
  dm.EmptyDelegateLog();
  host.state = 0;
  const auto c1 = Clock::now();

  // This check comes after all timing. Every seat was present, so each list must have 500 entries;
  // otherwise the run exits with 1 and prints no times.
  if (participants.size() != 500 || attendance.RowCount() != 500 || fee.RowCount() != 500) {
    std::fprintf(stderr, "unexpected lists: %zu participants, %zu and %zu rows\n", participants.size(),
                 attendance.RowCount(), fee.RowCount());
    return 1;
  }
  std::printf("meeting start: %.1f ms\n", Ms(s1 - s0));
  std::printf("meeting end: %.1f ms\n", Ms(e1 - e0));
  std::printf("meeting close: %.1f ms\n", Ms(c1 - c0));
  dm.CloseTables();
  std::filesystem::remove_all(folder);
  return 0;
}
