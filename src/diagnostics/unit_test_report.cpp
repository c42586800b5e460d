/*
 * Builds the printable report model for a delegate-unit test run. It holds a heading from the
 * context and title, header lines that show the test summary, an optional comment line, seven
 * titled columns and one group holding the result rows.
 */
#include "diagnostics/unit_test_report.h"

#include "common/string_table.h"
#include "common/time_text.h"

namespace unittest {

report::Report UnitTestReport(const meeting::ReportContext& ctx, const TestSummary& summary,
                              const std::vector<ResultRow>& rows) {
  using strings::Str;
  report::Report r;
  const std::string title = Str(17100);
  r.heading = report::Heading(ctx.reportHeader, title);
  r.jobName = ctx.applicationTitle + " - " + title;
  r.dateText = ctx.dateText;
  r.pageCaption = Str(17101);
  // The two times are in seconds and go through the time formatter; the counts are printed as
  // plain decimals.
  r.headerLines = {{Str(17108), summary.tested},
                   {Str(17109), summary.testType},
                   {Str(17107), timetext::FormatSeconds(summary.elapsed)},
                   {Str(17106), timetext::FormatSeconds(summary.testTime)},
                   {Str(17103), std::to_string(summary.retryCount)},
                   {Str(17110), std::to_string(summary.tryTimeout)},
                   {Str(17104), std::to_string(summary.units)},
                   {Str(17105), std::to_string(summary.failedUnits)}};
  // An empty comment leaves the intro without a line.
  if (!summary.comment.empty()) r.intro.push_back({Str(17102), summary.comment});
  // Title text, width and kind of each column. Numeric columns are right aligned and marked
  // numeric; the rest are left aligned.
  const struct {
    int title;
    double width;
    bool numeric;
  } columns[] = {{17040, 16, true}, {17041, 22, true}, {17042, 44, false}, {17043, 22, false},
                 {17044, 22, false}, {17045, 22, true}, {17046, 26, true}};
  for (const auto& c : columns)
    r.columns.push_back({Str(c.title), c.width, c.numeric ? report::Align::Right : report::Align::Left, c.numeric});
  report::Group group;
  for (const ResultRow& row : rows) {
    report::Row line;
    // Each row's strings become cells in their order, and all rows go into the one group.
    for (const std::string& text : row) line.cells.push_back({text});
    group.rows.push_back(std::move(line));
  }
  r.groups.push_back(std::move(group));
  return r;
}

}  // namespace unittest
