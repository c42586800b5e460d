/*
 * Turns speeches into the rows of the speaking-time sheet, and those rows into cells and a report.
 * SheetPeople reads names and organisations from the delegate table. SpeakingTimeSheet adds up the
 * speeches through AddUp, sets them against those people, sorts by group and name, and inserts
 * group totals. SheetCells formats one row, and SpeakingTimeReport lays the same cells into a
 * single report group.
 */
#include "meeting/speaking_time_sheet.h"

#include <algorithm>
#include <cstdio>

#include "common/string_table.h"

namespace meeting {
namespace {

using strings::Str;

// Returns an empty string when the field index is negative or when the cell holds no string, such
// as a null or a number.
std::string TextOf(const db::Row& row, int field) {
  if (field < 0) return {};
  const auto* text = std::get_if<std::string>(&row[static_cast<std::size_t>(field)]);
  return text ? *text : std::string();
}

// Adds more into sum role by role over the whole ms array.
void Add(SpeakingTotals& sum, const SpeakingTotals& more) {
  for (std::size_t r = 0; r < sum.ms.size(); ++r) sum.ms[r] += more.ms[r];
}

}  // namespace

// Rows without an integer DelegateID are skipped, and a later row with the same id replaces an
// earlier one. The name is the last name, a space and the first name, or either alone: "B" and "A"
// give "B A", and an empty last name gives "A".
std::map<std::int64_t, SheetPerson> SheetPeople(db::ParticipantData& dm) {
  std::map<std::int64_t, SheetPerson> people;
  const db::TableStore& store = dm.DelegateTable.Store();
  const db::TableDef& def = store.Def();
  const int id = def.FieldIndex("DelegateID"), last = def.FieldIndex("LastName"),
            first = def.FieldIndex("FirstName"), group = def.FieldIndex("Organisation");
  for (const auto& [rowId, row] : store.Rows()) {
    const auto* key = std::get_if<std::int64_t>(&row[static_cast<std::size_t>(id)]);
    if (!key) continue;
    std::string name = TextOf(row, last);
    if (const std::string f = TextOf(row, first); !f.empty()) name += (name.empty() ? "" : " ") + f;
    people[*key] = {name, TextOf(row, group)};
  }
  return people;
}

std::vector<SheetRow> SpeakingTimeSheet(const std::vector<Speech>& speeches, std::int64_t nowMs,
                                        const std::string* agendaItem,
                                        const std::map<std::int64_t, SheetPerson>& people,
                                        const std::function<std::string(std::uint32_t)>& unitName,
                                        std::int64_t quotaMs) {
  // Sums are keyed by (delegate id, unit): a delegate's time is found under unit 0, and a unit
  // with no delegate under id 0. With an item chosen, the whole meeting is added up a second time
  // so that the quota looks at all items. Otherwise one sum serves both.
  const auto totals = AddUp(speeches, nowMs, agendaItem);
  const auto meetingTotals = agendaItem ? AddUp(speeches, nowMs) : totals;
  const auto over = [&](std::int64_t id) {
    const auto it = meetingTotals.find({id, 0u});
    // Rows with id 0 (units alone) are never marked, and a delegate missing from the meeting's
    // sums is not over quota.
    return id != 0 && it != meetingTotals.end() && OverQuota(it->second, quotaMs);
  };
  std::vector<SheetRow> rows;
  for (const auto& [id, person] : people) {
    const auto it = totals.find({id, 0u});
    // Every delegate of the set gets a row, with zero times if they did not speak.
    rows.push_back({person.name, person.group, it == totals.end() ? SpeakingTotals{} : it->second, false, over(id)});
  }
  for (const auto& [key, sum] : totals) {
    if (key.first != 0 && people.count(key.first)) continue;
    // A delegate removed from the set since he spoke keeps his time under his number.
    rows.push_back(
        {key.first != 0 ? "#" + std::to_string(key.first) : unitName(key.second), {}, sum, false, over(key.first)});
  }
  // The sort is stable, so rows equal in group and name keep their order. The empty group sorts
  // before any other.
  std::stable_sort(rows.begin(), rows.end(), [](const SheetRow& a, const SheetRow& b) {
    return a.group != b.group ? a.group < b.group : a.name < b.name;
  });
  std::vector<SheetRow> withTotals;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    withTotals.push_back(rows[i]);
    const bool lastOfGroup = i + 1 == rows.size() || rows[i + 1].group != rows[i].group;
    // A total follows the last row of each non-empty group; ungrouped rows get none.
    if (!lastOfGroup || rows[i].group.empty()) continue;
    SheetRow total{strings::Str(19331), rows[i].group, {}, true};
    // Walks back from row i while the group matches. For groups A, A, B at i = 1, it adds rows 1
    // and 0 and then stops at the start.
    for (std::size_t j = i + 1; j-- > 0 && rows[j].group == rows[i].group;) Add(total.totals, rows[j].totals);
    withTotals.push_back(total);
  }
  return withTotals;
}

std::string DurationText(std::int64_t ms) {
  // Negative lengths show as 0:00:00, and hours do not wrap. For example, 3725999 ms is 3725 s,
  // which gives "1:02:05", and 90000000 ms gives "25:00:00".
  const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

std::vector<std::string> SheetCells(const SheetRow& row) {
  return {row.overQuota ? strings::Fill(Str(19223), {row.name}) : row.name, row.group, DurationText(row.totals[SpeechRole::kSpeaker]),
          DurationText(row.totals[SpeechRole::kReply]), DurationText(row.totals[SpeechRole::kChairman]),
          DurationText(row.totals.All())};
}

report::Report SpeakingTimeReport(const std::vector<SheetRow>& rows, const ReportContext& ctx,
                                  const std::string& meetingText, const std::string& itemText) {
  report::Report r;
  r.heading = report::Heading(ctx.reportHeader, Str(19321));
  r.jobName = r.heading;
  r.dateText = ctx.dateText;
  r.pageCaption = Str(12502);
  r.headerLines = {{Str(19328), meetingText}, {Str(19329), itemText}};
  using report::Align;
  r.columns = {{Str(19322), 55, Align::Left, false},  {Str(19323), 45, Align::Left, false},
               {Str(19324), 22, Align::Right, false}, {Str(19325), 22, Align::Right, false},
               {Str(19326), 22, Align::Right, false}, {Str(19327), 22, Align::Right, false}};
  // All rows go into one report group; group totals are only bold lines within it.
  r.groups.emplace_back();
  for (const SheetRow& row : rows) {
    report::Row line;
    line.bold = row.groupTotal;
    for (std::string& cell : SheetCells(row)) line.cells.push_back({std::move(cell), false, false});
    r.groups[0].rows.push_back(std::move(line));
  }
  return r;
}

}  // namespace meeting
