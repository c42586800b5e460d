#pragma once
// The vote dashboard's rules that need no window: which controls a phase of the vote
// allows, the absent count shown, the result text stored for a voter, the automatic
// export's file name, and the journal's record of the vote under way.

#include <string>
#include <vector>

#include "common/seat_snapshot.h"
#include "controller/vote_job.h"
#include "vote/vote_journal.h"

namespace vote {

// Preparing: the units are being armed; Waiting: ready to start; Running: the vote time
// runs; FinalReading: every voter is read once more; Done: the result is on show;
// Ending: the vote is counted and its result waits for the display delay, when nothing may
// change it; ArmingFailed: a unit could not be armed, so no vote may start before a reset
// arms again.
enum class DashPhase { Preparing, Waiting, Running, FinalReading, Ending, Done, ArmingFailed };

struct DashControls {
  bool settings = false;  // vote type, time and the yes and no descriptions
  bool start = false, done = false, cancel = false, reset = false;
  bool results = false;  // the print and export menus' four result items
  bool handle = false;   // the bad readings
};

DashControls ControlsFor(DashPhase phase, int badReadings);

// Some present voter's weight is not 1: figures say which are counts and which weights.
bool WeightsInUse(const seats::SeatList& list);

// The absent count of the dashboard, the display and the reports.
int AbsentShown(int absentVoters, int notVoted, bool nonVotingAbsent);

// texts: the six result texts (not voted, no, abstain, yes, closed, absent). A closed
// vote stores the closed text for every voter who voted: its choices are never stored.
std::string StoredResultText(const seats::seatinfo& seat, int voteType, bool nonVotingAbsent, bool emphasize,
                             const std::vector<std::string>& texts);

// The matter's first words (at most kExportNameWords characters; "Zazuded Aradoza" when
// empty) + " - Short_" / " - Full_" + the vote's identifier + ".rtf", with \ / : * ? < > |
// and control characters made "_", in folder: short enough for any file system.
inline constexpr std::size_t kExportNameWords = 40;
std::string ExportFileName(const std::string& matter, bool full, int serial, const std::string& folder);

// The journal's picture of the vote: its voters from the seat list, its counts from the
// tally (absent as shown).
void FillJournalVote(db::JournalVote& vote, const seats::SeatList& seats, const controller::VoteTally& tally,
                     bool nonVotingAbsent);

}  // namespace vote
