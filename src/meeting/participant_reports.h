#pragma once
// The six participant reports filled from the participant tables, and the fee cache.

#include <string>

#include "database/participant_data.h"
#include "meeting/fee_rules.h"
#include "reports/report_model.h"

namespace meeting {

struct ReportContext {
  std::string reportHeader;      // the ReportHeader setting
  std::string dateText;          // today, as printed beside the heading
  std::string applicationTitle;  // names the delegate list's print job
};

// The meeting's start and stop as date-time texts and its duration in minutes.
struct MeetingTimes {
  std::string startText, stopText;
  int durationMinutes = 0;
};

// Fee types in FeeType order with their rows in the fee table's order, minutes
// without seconds; the fee table's master link is kept.
fees::FeeCache BuildFeeCache(db::ParticipantData& dm);

// The delegate table as currently filtered and ordered.
report::Report DelegateListReport(db::ParticipantData& dm, const ReportContext& ctx);
// Seats in seat order; empty seats skipped; substitutes struck through beside the member.
report::Report SeatingListReport(db::ParticipantData& dm, const ReportContext& ctx);
// Ordinary members by last name with their seats and substitutes. The delegates'
// participation marks are kept as they were.
report::Report ParticipantsByNameReport(db::ParticipantData& dm, const ReportContext& ctx);
report::Report AgendaReport(db::ParticipantData& dm, const ReportContext& ctx);
// The participants (the delegate table as the meeting dashboard filters it) with their
// attendance periods from the delegate log.
report::Report AttendanceReport(db::ParticipantData& dm, const ReportContext& ctx, const MeetingTimes& meeting);
// As above with the fee of each period (method 0) or of the whole attendance (method 1).
report::Report FeeReport(db::ParticipantData& dm, const ReportContext& ctx, const MeetingTimes& meeting,
                         const fees::FeeCache& cache, int feeMethod);

}  // namespace meeting
