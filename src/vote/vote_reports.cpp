/*
 * Builds the vote result report from the input's texts and totals. For an open vote it also adds
 * the participants from the delegate table: every row with five fields in the full report, or the
 * names grouped by result in the short one. FreeExportFileName picks a file name for the automatic
 * export that no existing file already has.
 */
#include "vote/vote_reports.h"

#include <filesystem>

#include "common/string_table.h"
#include "database/participant_data.h"
#include "vote/vote_dashboard_rules.h"

namespace vote {

report::Report VoteResultReport(db::ParticipantData& dm, const VoteReportInput& in) {
  using strings::Str;
  report::Report r;
  r.heading = report::Heading(in.reportHeader, Str(12205));
  r.jobName = Str(12205);
  r.dateText = in.dateText;
  r.headingOnEveryPage = false;
  // The yes and no texts get a header line only when set; the serial and the matter always get
  // one.
  if (!in.yesText.empty()) r.headerLines.push_back({Str(182), in.yesText});
  if (!in.noText.empty()) r.headerLines.push_back({Str(183), in.noText});
  r.headerLines.push_back({Str(199), std::to_string(in.serial)});
  if (!in.voteId.empty()) r.headerLines.push_back({Str(18584), in.voteId});
  r.headerLines.push_back({Str(181), in.matter});
  if (in.closed) r.headerLines.push_back({Str(187), {}});
  r.totals = {{Str(194), in.yesWeight}, {Str(195), in.noWeight}, {Str(196), in.abstainWeight}};
  if (!in.notVoted.empty()) r.totals.push_back({Str(18586), in.notVoted});
  r.totals.push_back({Str(193), std::to_string(in.absent)});
  // The rule and reasoning are printed only with an outcome; the summary line's caption is
  // followed directly by the rule.
  if (!in.outcome.empty()) {
    r.totals.push_back({Str(18538), in.outcome});
    r.summary.push_back({Str(18539) + in.rule, in.reasoning});
  }
  // The printed page anchors the record: its check confirms this entry with --expect.
  if (!in.recordEntry.empty())
    r.totals.push_back({Str(18860), in.recordKey.empty() ? in.recordEntry
                                                         : strings::Fill(Str(18861), {in.recordEntry, in.recordKey})});
  if (in.closed) return r;

  const db::Table& delegates = dm.DelegateTable;  // the participants, by last name
  // An inactive table gives no rows, so the report then holds only its header lines and totals.
  const int count = delegates.Active() ? delegates.RecordCount() : 0;
  if (in.full) {
    r.pageCaption = Str(12204);
    r.columns = {{Str(12201), 15, report::Align::Left, true},
                 {Str(12200), 33},
                 {Str(12206), 37},
                 {Str(12202), 42},
                 {Str(12203), 40}};
    report::Group group;
    for (int i = 0; i < count; ++i) {
      report::Row row;
      for (const char* field : {"VoteResultSeatNumber", "LastName", "FirstName", "Function", "VoteResult"})
        row.cells.push_back({delegates.DisplayAt(i, field)});
      group.rows.push_back(std::move(row));
    }
    r.groups.push_back(std::move(group));
    return r;
  }
  // Results typed in by the operator are stored in capitals: both sides are compared so.
  const std::string yes = strings::UpperText(in.yesResult), no = strings::UpperText(in.noResult);
  std::string yesNames, noNames;
  for (int i = 0; i < count; ++i) {
    const std::string result = strings::UpperText(delegates.DisplayAt(i, "VoteResult"));
    // A participant whose result matches neither text, such as one who did not vote, is in no
    // list; each list joins its names with ", ".
    std::string* names = result == yes ? &yesNames : result == no ? &noNames : nullptr;
    if (!names) continue;
    if (!names->empty()) *names += ", ";
    *names += delegates.DisplayAt(i, "FirstLastNameCalculated");
  }
  // The yes and no lists go before any rule line already in the summary.
  r.summary.insert(r.summary.begin(), {{Str(188), yesNames}, {Str(189), noNames}});
  return r;
}

std::string FreeExportFileName(const std::string& matter, bool full, int serial, const std::string& folder) {
  const std::filesystem::path first = ExportFileName(matter, full, serial, folder);
  std::filesystem::path candidate = first;
  // Each try starts again from the first name, so the second free name for "matter.ext" is "matter
  // (3).ext", not "matter (2) (3).ext".
  for (int n = 2; std::filesystem::exists(candidate); ++n) {
    candidate = first;
    candidate.replace_filename(first.stem().string() + " (" + std::to_string(n) + ")" + first.extension().string());
  }
  return candidate.string();
}

}  // namespace vote
