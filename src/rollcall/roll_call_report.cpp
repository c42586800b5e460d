/*
 * Turns a RollCallResult into the audience-display text and into a report listing each seating
 * record's seat, delegate, organisation and present flag, followed by the present and absent
 * counts and the quorum when one is set.
 */
#include "rollcall/roll_call_report.h"

#include <variant>

#include "common/string_table.h"
#include "database/seat_flags.h"

namespace rollcall {

using strings::Str;

// Lines are joined with "\n". For example, present 12 and absent 3 gives a heading line, the
// present line ending in 12, and the absent line ending in 3. A fourth line is added only when the
// quorum text is non-empty.
std::string ResultText(const RollCallResult& result) {
  std::string text = Str(18824) + "\n" + Str(12630) + " " + std::to_string(result.present) + "\n" + Str(18823) + " " +
                     std::to_string(result.absent);
  if (!result.quorum.empty()) text += "\n" + result.quorum;
  return text;
}

report::Report RollCallReport(db::ParticipantData& dm, const RollCallResult& result, const std::string& reportHeader,
                              const std::string& dateText) {
  report::Report r;
  r.heading = report::Heading(reportHeader, Str(18824));
  r.jobName = r.heading;
  r.dateText = dateText;
  r.pageCaption = Str(12003);
  r.columns = {{Str(11100), 20, report::Align::Right, true},
               {Str(11102), 70, report::Align::Left, false},
               {Str(11112), 60, report::Align::Left, false},
               {Str(11104), 25, report::Align::Left, false}};
  // A single group holds every row, one per seating record, in the table's current order.
  r.groups.emplace_back();
  const db::Table& seats = dm.SeatingTable;
  for (int i = 0; i < seats.RecordCount(); ++i) {
    report::Row row;
    for (const char* field : {"SeatNumber", "DelegateNameLookup", "DelegateOrganisationLookup"})
      row.cells.push_back(report::Cell{seats.DisplayAt(i, field), false, false});
    // The Present field's display text goes through ShownSeatFlag before it fills the fourth
    // column.
    row.cells.push_back(report::Cell{db::ShownSeatFlag(seats.DisplayAt(i, "Present")), false, false});
    r.groups[0].rows.push_back(std::move(row));
  }
  r.totals = {{Str(12630), std::to_string(result.present)}, {Str(18823), std::to_string(result.absent)}};
  if (!result.quorum.empty()) r.totals.push_back({Str(18834), result.quorum});
  return r;
}

}  // namespace rollcall
