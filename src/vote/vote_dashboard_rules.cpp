/*
 * Holds the dashboard's window-free rules as plain functions over phases, seat lists and tallies.
 * ControlsFor turns a phase and a count of bad readings into the set of enabled controls.
 * WeightsInUse and AbsentShown decide how counts are shown, and StoredResultText picks one of six
 * result texts for a voter. ExportFileName builds the automatic export's path from the matter's
 * first words, which FirstWords cuts at a word boundary. FillJournalVote copies a tally and a seat
 * list into the journal's record of a vote.
 */
#include "vote/vote_dashboard_rules.h"

#include "common/string_table.h"

namespace vote {

// Running with 2 bad readings enables done, cancel and handle. FinalReading leaves only cancel and
// handle, and Ending enables nothing.
DashControls ControlsFor(DashPhase phase, int badReadings) {
  DashControls c;
  switch (phase) {
    case DashPhase::Preparing:
    case DashPhase::Waiting:
      c.settings = c.start = true;
      break;
    case DashPhase::Running:
      c.done = c.cancel = true;
      c.handle = badReadings != 0;
      break;
    case DashPhase::FinalReading:
      c.cancel = true;
      c.handle = badReadings != 0;
      break;
    case DashPhase::Ending:
      break;
    case DashPhase::Done:
      c.reset = c.results = true;
      break;
    case DashPhase::ArmingFailed:
      c.settings = c.reset = true;
      break;
  }
  return c;
}

// Only present voters are checked, and a weight counts only if it is not exactly 1.0. An empty
// present list gives false.
bool WeightsInUse(const seats::SeatList& list) {
  for (const seats::presentvoters& voter : list.presentVoters)
    if (list.seats[static_cast<std::size_t>(voter.seatIndex)].voteWeight != 1.0f) return true;
  return false;
}

int AbsentShown(int absentVoters, int notVoted, bool nonVotingAbsent) {
  // 2 absent voters and 3 who did not vote give 5 when nonVotingAbsent is set, and 2 when it is
  // not.
  return absentVoters + (nonVotingAbsent ? notVoted : 0);
}

std::string StoredResultText(const seats::seatinfo& seat, int voteType, bool nonVotingAbsent, bool emphasize,
                             const std::vector<std::string>& texts) {
  const std::uint8_t code = seat.voteCode.Get();
  // texts must hold six entries, because at() throws otherwise. A voter who is not present gets
  // the absent text, and so does one who cast nothing when non-voters count as absent.
  if (seat.presentAndVoting == 0 || (nonVotingAbsent && code == 0)) return texts.at(5);
  // In a closed vote, any cast code stores the closed text.
  if (voteType == 1 && code != 0) return texts.at(4);
  // Codes 0 to 3 index their own text, and any higher code falls back to the not-voted text.
  const std::string& text = code < 4 ? texts.at(code) : texts.at(0);
  return seat.manualVote.Get() != 0 && emphasize ? strings::UpperText(text) : text;
}

namespace {

// The first words of text within limit characters (a single longer word is cut), whole
// UTF-8 characters only; any white space or control character parts words.
std::string FirstWords(const std::string& text, std::size_t limit) {
  // Walks whole UTF-8 characters: each step passes a lead byte and its 10xxxxxx continuation bytes
  // and counts one character, remembering where the last white space began. For "Budget for all"
  // with limit 8, it stops inside "for" and cuts back to "Budget".
  std::size_t end = 0, chars = 0, lastSpace = 0;
  while (end < text.size() && chars < limit) {
    std::size_t next = end + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    if (static_cast<unsigned char>(text[end]) <= ' ') lastSpace = end;
    end = next;
    ++chars;
  }
  // It cuts back only when the stop fell inside a word and white space was seen after the first
  // byte. Otherwise a single long word is cut at the limit.
  if (end < text.size() && static_cast<unsigned char>(text[end]) > ' ' && lastSpace > 0) end = lastSpace;
  std::string out = text.substr(0, end);
  while (!out.empty() && static_cast<unsigned char>(out.back()) <= ' ') out.pop_back();
  return out;
}

}  // namespace

// With folder "out", matter "A/B", short and serial 7, the result is "out/A_B - Short_7.rtf". An
// empty matter uses a fixed default name.
std::string ExportFileName(const std::string& matter, bool full, int serial, const std::string& folder) {
  const std::string words = FirstWords(matter, kExportNameWords);
  std::string name = (words.empty() ? std::string("Zazuded Aradoza") : words) + (full ? " - Full_" : " - Short_") +
                     std::to_string(serial) + ".rtf";
  // Only the name is cleaned, so separators inside folder stay.
  for (char& c : name)
    if (std::string_view("\\/:*?<>|").find(c) != std::string_view::npos || static_cast<unsigned char>(c) < 0x20)
      c = '_';
  // The folder is kept without a closing separator: one is put between.
  return folder.empty() || folder.back() == '/' ? folder + name : folder + '/' + name;
}

// vote.type must be set before the call, because it decides whether voters are kept.
void FillJournalVote(db::JournalVote& vote, const seats::SeatList& seats, const controller::VoteTally& tally,
                     bool nonVotingAbsent) {
  vote.votesMade = static_cast<int>(tally.votesMade);
  vote.yes = static_cast<int>(tally.yesCount);
  vote.no = tally.noCount;
  vote.abstain = tally.abstainCount;
  vote.notVoted = tally.notVoted;
  vote.absent = AbsentShown(seats.absentVoterCount, tally.notVoted, nonVotingAbsent);
  vote.yesWeight = tally.yesWeight;
  vote.noWeight = tally.noWeight;
  vote.abstainWeight = tally.abstainWeight;
  vote.totalWeight = tally.totalWeight;
  // The list is cleared first, so refilling the same vote never doubles its voters. A closed vote
  // ends with none.
  vote.voters.clear();
  if (vote.type == 1) return;
  for (std::size_t i = 0; i < seats.voters.size(); ++i) {
    // voters holds seat indices. voterIndex is the position in that list, not the seat index.
    const seats::seatinfo& seat = seats.seats[static_cast<std::size_t>(seats.voters[i])];
    db::JournalVoter r;
    r.voterIndex = static_cast<int>(i);
    r.delegateId = seat.delegateId;
    r.seatNumber = seat.seatNumber;
    r.name = seat.name;
    r.present = seat.presentAndVoting != 0;
    r.code = seat.voteCode.Get();
    r.manual = seat.manualVote.Get() != 0;
    r.badReading = seat.badReading.Get() != 0;
    vote.voters.push_back(std::move(r));
  }
}

}  // namespace vote
