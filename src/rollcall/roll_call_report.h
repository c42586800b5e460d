#pragma once
// The result of a finished roll call as a report: every seat with its delegate and whether
// present, then the counts and, when the chosen majority rule has one, the quorum.

#include <string>

#include "database/participant_data.h"
#include "reports/report_model.h"

namespace rollcall {

struct RollCallResult {
  int present = 0, absent = 0;
  std::string quorum;  // "Päätösvaltainen: ..." / "Ei päätösvaltainen: ...", empty without a quorum rule
};

// The result's lines as the audience display shows them.
std::string ResultText(const RollCallResult& result);

// reportHeader: the ReportHeader setting; dateText: printed beside the heading.
report::Report RollCallReport(db::ParticipantData& dm, const RollCallResult& result, const std::string& reportHeader,
                              const std::string& dateText);

}  // namespace rollcall
