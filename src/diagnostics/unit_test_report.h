#pragma once
// The delegate-unit test's report: how the test was run and what it found, with one line per
// tested unit.

#include <string>
#include <vector>

#include "diagnostics/unit_test_table.h"
#include "meeting/participant_reports.h"
#include "reports/report_model.h"

namespace unittest {

// What the report's header tells about the test.
struct TestSummary {
  std::string tested;    // the chosen item of what was tested
  std::string testType;  // the chosen item of how
  int elapsed = 0;       // seconds the test ran
  int testTime = 0;      // seconds
  int retryCount = 0;
  int tryTimeout = 0;
  int units = 0;
  int failedUnits = 0;
  std::string comment;
};

report::Report UnitTestReport(const meeting::ReportContext& ctx, const TestSummary& summary,
                              const std::vector<ResultRow>& rows);

}  // namespace unittest
