#pragma once
// A finished vote as the vote record writes it: the journal's picture of the vote, with
// the counts of manual votes and bad readings taken from the seat list (for a closed vote
// those counts are all the record keeps of its voters).

#include "common/seat_snapshot.h"
#include "vote/vote_journal.h"
#include "record/record_entries.h"

namespace vote {

record::VoteEntry RecordEntryOf(const db::JournalVote& vote, const seats::SeatList* seats);

}  // namespace vote
