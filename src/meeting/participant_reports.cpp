/*
 * Builds the printable tables of the participant database: the delegate, seating, members-by-name
 * and agenda lists, the attendance and fee lists of a meeting, and the fee cache the fee list is
 * priced from. Every builder starts from Base, which supplies the heading, date and page caption
 * and one empty group, then fills columns and group 0 while walking a db::Table. The attendance
 * and fee lists share Participants, which gives the delegate rows in view with removed
 * participants merged in by last name, and LogOf, which narrows the log table to one delegate. Any
 * filter, index or log-filter id these helpers change is set back before they return, so the
 * caller's views are left as they found them.
 */
#include "meeting/participant_reports.h"

#include <algorithm>
#include <map>

#include "common/string_table.h"

namespace meeting {
namespace {

using report::Align;
using strings::Str;

// Strings come back unchanged and null gives an empty string. Any other value is shown through its
// field definition when one is given; without one it must be an integer, because std::get throws
// std::bad_variant_access otherwise.
std::string Text(const db::Value& v, const db::FieldDef* def = nullptr) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (db::IsNull(v)) return {};
  return def ? db::Table::Display(*def, v) : std::to_string(std::get<std::int64_t>(v));
}

// A null or non-integer value gives 0, which the builders below read as "nobody".
std::int64_t Id(const db::Value& v) {
  const auto* i = std::get_if<std::int64_t>(&v);
  return i ? *i : 0;
}

// jobName starts as the heading, which DelegateListReport replaces. The single empty group lets
// every builder push straight into groups[0].
report::Report Base(const ReportContext& ctx, int title, int pageCaption, bool headingOnEveryPage) {
  report::Report r;
  r.heading = report::Heading(ctx.reportHeader, Str(title));
  r.jobName = r.heading;
  r.dateText = ctx.dateText;
  r.pageCaption = Str(pageCaption);
  r.headingOnEveryPage = headingOnEveryPage;
  r.groups.emplace_back();
  return r;
}

// Both style flags of every cell start cleared; the builders set strike-out or underline
// afterwards.
report::Row Row(std::initializer_list<std::string> cells) {
  report::Row row;
  for (const auto& c : cells) row.cells.push_back(report::Cell{c, false, false});
  return row;
}

// The log records of one delegate, in log order.
std::vector<fees::LogEntry> LogOf(db::ParticipantData& dm, std::int64_t delegateId) {
  db::Table& log = dm.DelegateLogTable;
  // The table's filtered flag and LogFilterDelegateID are saved and put back after the copy, so
  // the caller's view of the log is unchanged. The seat is read through Id, the event time through
  // Text.
  const bool wasFiltered = log.Filtered();
  const std::int64_t previous = dm.LogFilterDelegateID;
  dm.LogFilterDelegateID = delegateId;
  log.SetFiltered(true);
  std::vector<fees::LogEntry> out;
  for (int i = 0; i < log.RecordCount(); ++i)
    out.push_back({Id(log.ValueAt(i, "SeatNumber")), Text(log.ValueAt(i, "EventTime"))});
  dm.LogFilterDelegateID = previous;
  log.SetFiltered(wasFiltered);
  return out;
}

struct Participant {
  std::int64_t id = 0, feeId = 0;
  std::string lastName, name, function, socSec;
};

// The delegates the delegate table shows (the participants, by last name, after a meeting),
// and among them, by last name, those deleted since: their log still counts, under their name.
std::vector<Participant> Participants(db::ParticipantData& dm) {
  const db::Table& t = dm.DelegateTable;
  std::vector<Participant> out;
  for (int i = 0; i < t.RecordCount(); ++i)
    out.push_back({Id(t.ValueAt(i, "DelegateID")), Id(t.ValueAt(i, "FeeID")), Text(t.ValueAt(i, "LastName")),
                   Text(t.ValueAt(i, "FirstLastNameCalculated")), Text(t.ValueAt(i, "Function")),
                   Text(t.ValueAt(i, "SocSecNumber"))});
  // Each removed participant goes in before the first entry with a greater last name, after any
  // with the same name. For example, with Adams and Cole in the list, a removed Baker lands
  // between them.
  for (const db::Row& row : dm.RemovedParticipants()) {
    const db::RecordView r(t, row);
    // The removed row is read through the delegate table's definition, and its name comes from
    // ParticipantData::FullName rather than the table's calculated column.
    Participant p{r.AsInteger("DelegateID"), r.AsInteger("FeeID"), r.AsString("LastName"),
                  Text(db::ParticipantData::FullName(r)), r.AsString("Function"), r.AsString("SocSecNumber")};
    const auto at = std::find_if(out.begin(), out.end(), [&](const Participant& o) { return o.lastName > p.lastName; });
    out.insert(at, std::move(p));
  }
  return out;
}

// Three header lines: the start text, the stop text and the duration in minutes as
// fees::HoursMinutes formats it.
void MeetingLines(report::Report& r, const MeetingTimes& m, int start, int stop, int duration) {
  r.headerLines = {{Str(start), m.startText},
                   {Str(stop), m.stopText},
                   {Str(duration), fees::HoursMinutes(m.durationMinutes)}};
}

}  // namespace

// The fee rows are read from the table's store in one pass, not through RecordCount and ValueAt.
// FeeTime is whole seconds cut down to whole minutes, so 5400 gives 90 and 89 gives 1; an amount
// that is not a double counts as 0. Fee types are then taken in the type table's order. A type
// with no fee rows gets an empty list, because operator[] inserts one, and rows whose type is not
// in the type table are left out.
fees::FeeCache BuildFeeCache(db::ParticipantData& dm) {
  fees::FeeCache cache;
  db::Table& types = dm.FeeTypeTable;
  const auto& fee = dm.FeeTable;
  // Rows of every type from the whole fee table, in its stored order.
  std::map<std::int64_t, std::vector<fees::feedata>> rows;
  for (const auto& [rowId, row] : fee.Store().Rows()) {
    const auto& def = fee.Def();
    const std::int64_t type = Id(row[static_cast<std::size_t>(def.FieldIndex("FeeTypeID"))]);
    const std::int64_t seconds = Id(row[static_cast<std::size_t>(def.FieldIndex("FeeTime"))]);
    const db::Value amount = row[static_cast<std::size_t>(def.FieldIndex("FeeAmount"))];
    const auto* a = std::get_if<double>(&amount);
    rows[type].push_back({static_cast<int>(seconds / 60), a ? static_cast<float>(*a) : 0.0f});
  }
  for (int i = 0; i < types.RecordCount(); ++i) {
    const std::int64_t id = Id(types.ValueAt(i, "FeeTypeID"));
    cache.push_back({id, Text(types.ValueAt(i, "FeeMethod")), rows[id]});
  }
  return cache;
}

// Unlike the other lists, the job name is the application title followed by the list title.
report::Report DelegateListReport(db::ParticipantData& dm, const ReportContext& ctx) {
  report::Report r = Base(ctx, 12105, 12104, true);
  r.jobName = ctx.applicationTitle + " - " + Str(12105);
  r.columns = {{Str(12100), 38, Align::Left, false}, {Str(12106), 32, Align::Left, false},
               {Str(12101), 45, Align::Left, false}, {Str(12102), 35, Align::Left, false},
               {Str(12103), 30, Align::Left, false}};
  db::Table& t = dm.DelegateTable;
  for (int i = 0; i < t.RecordCount(); ++i)
    r.groups[0].rows.push_back(Row({Text(t.ValueAt(i, "LastName")), Text(t.ValueAt(i, "FirstName")),
                                    Text(t.ValueAt(i, "Organisation")), Text(t.ValueAt(i, "Function")),
                                    Text(t.ValueAt(i, "SocSecNumber"))}));
  return r;
}

// A seat with neither an ordinary member nor anybody in it gives no row.
report::Report SeatingListReport(db::ParticipantData& dm, const ReportContext& ctx) {
  report::Report r = Base(ctx, 12004, 12003, true);
  r.columns = {{Str(12000), 20, Align::Right, true}, {Str(12001), 80, Align::Left, false},
               {Str(12002), 80, Align::Left, false}};
  db::Table& t = dm.SeatingTable;
  for (int i = 0; i < t.RecordCount(); ++i) {
    const db::Value ordinary = t.ValueAt(i, "OrdinaryDelegateID"), seated = t.ValueAt(i, "DelegateID");
    if (Id(ordinary) == 0 && Id(seated) == 0) continue;
    report::Row row = Row({Text(t.ValueAt(i, "SeatNumber")), Text(t.ValueAt(i, "OrdinaryDelegateNameLookup")), ""});
    // A second name is shown only when somebody other than the member sits in the seat. It is
    // struck through only when the seat has a member: with member 3 and delegate 7 both names are
    // struck, and with no member and delegate 7 nothing is. An empty member seat gives a plain
    // row.
    if (Id(seated) != 0 && Id(seated) != Id(ordinary)) {
      row.cells[2].text = Text(t.ValueAt(i, "DelegateNameLookup"));
      // A substitute sits in the member's place: the row is struck through.
      row.cells[1].strikeOut = row.cells[2].strikeOut = Id(ordinary) != 0;
    }
    r.groups[0].rows.push_back(std::move(row));
  }
  return r;
}

// Only the first seat listed for each member counts. A seat counts as replaced whenever its
// DelegateID differs from the member's, including an empty seat, whose substitute text is then
// whatever the name lookup gives.
report::Report ParticipantsByNameReport(db::ParticipantData& dm, const ReportContext& ctx) {
  report::Report r = Base(ctx, 12004, 12003, true);
  r.columns = {{Str(12000), 20, Align::Right, true}, {Str(12001), 80, Align::Left, false},
               {Str(12002), 80, Align::Left, false}};
  db::Table& seating = dm.SeatingTable;
  db::Table& delegates = dm.DelegateTable;
  // Seat and substitute of every ordinary member, in seat order.
  struct Entry {
    std::int64_t seat = 0;
    std::string substitute;
    bool replaced = false;  // somebody else, or nobody, sits in the member's seat
  };
  std::map<std::int64_t, Entry> members;
  for (int i = 0; i < seating.RecordCount(); ++i) {
    const std::int64_t ordinary = Id(seating.ValueAt(i, "OrdinaryDelegateID"));
    if (ordinary == 0 || members.count(ordinary)) continue;
    Entry e{Id(seating.ValueAt(i, "SeatNumber")), {}, false};
    if (Id(seating.ValueAt(i, "DelegateID")) != ordinary) {
      e.replaced = true;
      e.substitute = Text(seating.ValueAt(i, "DelegateNameLookup"));
    }
    members[ordinary] = e;
  }
  // Walk the delegates by last name without touching their stored marks.
  const std::string index = delegates.IndexName();
  const bool filtered = delegates.Filtered();
  delegates.DisableControls();
  delegates.SetFiltered(false);
  delegates.SetIndexName("byLastName");
  for (int i = 0; i < delegates.RecordCount(); ++i) {
    const auto it = members.find(Id(delegates.ValueAt(i, "DelegateID")));
    if (it == members.end()) continue;
    report::Row row = Row({std::to_string(it->second.seat), Text(delegates.ValueAt(i, "FirstLastNameCalculated")),
                           it->second.substitute});
    // Underlining marks a member who does not sit in their own seat, on both the name and the
    // substitute cell.
    row.cells[1].underline = row.cells[2].underline = it->second.replaced;
    r.groups[0].rows.push_back(std::move(row));
  }
  delegates.SetIndexName(index);
  delegates.SetFiltered(filtered);
  delegates.EnableControls();
  return r;
}

// Unlike the delegate and seating lists, the heading appears on the first page only.
report::Report AgendaReport(db::ParticipantData& dm, const ReportContext& ctx) {
  report::Report r = Base(ctx, 12303, 12302, false);
  r.columns = {{Str(12300), 20, Align::Center, false}, {Str(12301), 160, Align::Left, false}};
  db::Table& t = dm.AgendaTable;
  for (int i = 0; i < t.RecordCount(); ++i)
    r.groups[0].rows.push_back(Row({Text(t.ValueAt(i, "MatterOrderNumber")), Text(t.ValueAt(i, "Matter"))}));
  return r;
}

// One row for each participant, even one without a logged period, who then gets empty seat and
// time cells.
report::Report AttendanceReport(db::ParticipantData& dm, const ReportContext& ctx, const MeetingTimes& meeting) {
  report::Report r = Base(ctx, 12503, 12502, false);
  MeetingLines(r, meeting, 12508, 12509, 12510);
  // A delegate with one period has a plain seat number, which spreadsheets get as a number.
  r.columns = {{Str(12500), 18, Align::Right, true}, {Str(12501), 60, Align::Left, false},
               {Str(12507), 40, Align::Left, false}, {Str(12504), 31, Align::Left, false},
               {Str(12505), 31, Align::Left, false}};
  for (const Participant& who : Participants(dm)) {
    std::string seats, arrivals, departures;
    // Periods are joined with CRLF in all three cells, so their lines stay level. For example,
    // seat 12 from 09:00 to 10:00 and then seat 14 from 10:30 to 11:00 give "12\r\n14",
    // "09:00\r\n10:30" and "10:00\r\n11:00".
    for (const fees::Period& p : fees::Periods(LogOf(dm, who.id))) {
      const char* sep = seats.empty() ? "" : "\r\n";
      seats += sep + std::to_string(p.seat);
      arrivals += sep + p.arrival;
      departures += sep + p.departure;
    }
    r.groups[0].rows.push_back(Row({seats, who.name, who.function, arrivals, departures}));
  }
  return r;
}

// fees::FeeBand prices each participant from their own log, the cache, their FeeID and the
// meeting's duration in minutes, with the hour and period texts of the data module. It returns the
// seat, time and fee cells.
report::Report FeeReport(db::ParticipantData& dm, const ReportContext& ctx, const MeetingTimes& meeting,
                         const fees::FeeCache& cache, int feeMethod) {
  report::Report r = Base(ctx, 12703, 12702, false);
  MeetingLines(r, meeting, 12708, 12709, 12710);
  // Seat and fee are numbers for spreadsheets where the delegate has one period, so they add up.
  r.columns = {{Str(12700), 16, Align::Right, true},  {Str(12701), 50, Align::Left, false},
               {Str(12711), 30, Align::Left, false},  {Str(12707), 34, Align::Left, false},
               {Str(12704), 20, Align::Right, false}, {Str(12705), 24, Align::Right, true}};
  const fees::FeeTexts texts{dm.FeeMethodHourText, dm.FeeMethodPeriodText};
  for (const Participant& who : Participants(dm)) {
    const auto cells =
        fees::FeeBand(feeMethod, LogOf(dm, who.id), cache, who.feeId, meeting.durationMinutes, texts);
    r.groups[0].rows.push_back(Row({cells.seats, who.name, who.socSec, who.function, cells.times, cells.fees}));
  }
  return r;
}

}  // namespace meeting
