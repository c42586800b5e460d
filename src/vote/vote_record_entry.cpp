/*
 * Turns a journalled vote into the vote record's entry. The journal's times, texts, counts,
 * weights and outcome are copied; manual votes and bad readings are counted from the seat list
 * when one is given; voters are copied for an open vote only.
 */
#include "vote/vote_record_entry.h"

namespace vote {

record::VoteEntry RecordEntryOf(const db::JournalVote& vote, const seats::SeatList* seats) {
  record::VoteEntry e;
  e.time = vote.ended;
  e.started = vote.started;
  e.serial = vote.serial;
  e.matter = vote.matter;
  e.yesText = vote.yesText;
  e.noText = vote.noText;
  e.closed = vote.type == 1;
  e.mode = vote.mode;
  e.votesMade = vote.votesMade;
  e.yes = vote.yes;
  e.no = vote.no;
  e.abstain = vote.abstain;
  e.notVoted = vote.notVoted;
  e.absent = vote.absent;
  e.yesWeight = vote.yesWeight;
  e.noWeight = vote.noWeight;
  e.abstainWeight = vote.abstainWeight;
  e.totalWeight = vote.totalWeight;
  if (!vote.rule.empty()) e.rule = vote.rule;
  // The outcome and its reasoning become one text, so outcome "Passed" with reasoning "r" gives
  // "Passed: r"; an empty outcome leaves the entry's default.
  if (!vote.outcome.empty()) e.outcome = vote.outcome + ": " + vote.reasoning;
  if (seats) {
    for (int index : seats->voters) {
      const seats::seatinfo& seat = seats->seats[static_cast<std::size_t>(index)];
      e.manualVotes += seat.manualVote.Get() != 0 ? 1 : 0;
      e.badReadings += seat.badReading.Get() != 0 ? 1 : 0;
    }
  }
  // A closed vote's entry ends here, with no voter rows.
  if (e.closed) return e;
  for (const db::JournalVoter& v : vote.voters)
    e.voters.push_back({v.seatNumber, v.delegateId, v.name, v.present, v.code, v.manual, v.badReading});
  return e;
}

}  // namespace vote
