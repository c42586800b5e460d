#pragma once
// The speaking times of a meeting as the speaking-time window lists them and its report
// prints them: one row a delegate (every delegate of the set, and any unit without a seated
// delegate that spoke) with speaker, reply and chairman time, and where the delegates belong
// to groups (their organisation) a total row after each group's delegates. The window and the
// report read the same rows, so they cannot tell different figures.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "database/participant_data.h"
#include "meeting/participant_reports.h"
#include "meeting/speaking_time.h"
#include "reports/report_model.h"

namespace meeting {

struct SheetRow {
  std::string name, group;
  SpeakingTotals totals;
  bool groupTotal = false;  // the sum of the group's rows above it
  bool overQuota = false;   // over the meeting's quota (over all its items)
};

struct SheetPerson {
  std::string name, group;
};

// The delegate table's delegates by id: "Last First" and their organisation.
std::map<std::int64_t, SheetPerson> SheetPeople(db::ParticipantData& dm);

// Rows by group (delegates without a group first, no total for them), names in order within
// a group. Speeches up to nowMs; with agendaItem, that item's only. unitName names a unit
// nobody sits at (the chairman's, say). A delegate whose time in the whole meeting is over
// quotaMs (OverQuota; 0: none) is marked, whichever item is shown.
std::vector<SheetRow> SpeakingTimeSheet(const std::vector<Speech>& speeches, std::int64_t nowMs,
                                        const std::string* agendaItem,
                                        const std::map<std::int64_t, SheetPerson>& people,
                                        const std::function<std::string(std::uint32_t)>& unitName,
                                        std::int64_t quotaMs = 0);

// "h:mm:ss" of a length in milliseconds (whole seconds, rounded down).
std::string DurationText(std::int64_t ms);

// The cells of a row as the window and the report show them: name, group, speaker, reply,
// chairman and all time; the name of a delegate over the quota says so.
std::vector<std::string> SheetCells(const SheetRow& row);

// The report of the rows; meetingText and itemText are the window's choices.
report::Report SpeakingTimeReport(const std::vector<SheetRow>& rows, const ReportContext& ctx,
                                  const std::string& meetingText, const std::string& itemText);

}  // namespace meeting
