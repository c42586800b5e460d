#pragma once
// The vote result reports: short and full, each for an open and a closed vote, filled
// from the delegate table as the vote dashboard holds it (its participants by last name
// with their stored results). A closed vote's reports hold totals only, never a name.

#include <string>
#include <vector>

#include "reports/report_model.h"

namespace db {
class ParticipantData;
}

namespace vote {

struct VoteReportInput {
  bool full = false;
  bool closed = false;
  std::string reportHeader;  // the ReportHeader setting
  std::string dateText;      // the print date and time
  std::string yesText, noText, matter;
  int serial = 0;
  std::string voteId;  // unique in the set; empty: none shown
  // The totals as printed: counts, with their weights in the system's number format where
  // weights are in use. notVoted empty: those voters are counted as absent.
  std::string yesWeight, noWeight, abstainWeight, notVoted;
  int absent = 0;
  // The result texts of a yes and of a no vote: the short report's name lists.
  std::string yesResult, noResult;
  // The majority rule, the outcome and its reasoning (empty: none printed).
  std::string rule, outcome, reasoning;
  // The vote's entry in the vote record (its hash's start) and the record key's fingerprint;
  // empty when the vote is not in the record, or the record is unsigned.
  std::string recordEntry, recordKey;
};

report::Report VoteResultReport(db::ParticipantData& dm, const VoteReportInput& in);

// The automatic export's file: ExportFileName in folder, with " (2)", " (3)"... before
// the extension while a file of that name exists, so no earlier vote's file is replaced.
std::string FreeExportFileName(const std::string& matter, bool full, int serial, const std::string& folder);

}  // namespace vote
