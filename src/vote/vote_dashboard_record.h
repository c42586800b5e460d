#pragma once
// The vote dashboard's side of the vote record (see record/record_file.h): each finished
// vote appended as it ends, and the export menu's items that check the record and export
// the finished vote as JSON and, when open, as CSV with its individual votes.

#include <functional>

#include "vote/unrecorded_votes.h"
#include "vote/vote_dashboard.h"

class QMenu;

namespace vote {

// Appends the finished vote (as the journal holds it) to the set's record after any vote
// still waiting, synced and read back before it returns; gives the entry's hash. A failure
// gives an empty text and is told to the operator: the vote is said to be kept in the journal
// only when journalHolds (the journal read back holds it); else that it is in the program's
// memory alone. Either way it waits in `waiting` for the next try; votes that waited and are
// now written are told.
std::string AppendVoteRecord(const VoteDashServices& s, const db::JournalVote& vote, bool journalHolds,
                             UnrecordedVotes& waiting);
// Another try at the waiting votes, told only when it writes them.
void RetryUnrecordedVotes(const VoteDashServices& s, UnrecordedVotes& waiting);

// The short form of an entry's hash that the vote reports print (the start the record's
// check takes with --expect), and the record key's fingerprint ("" when unsigned).
std::string ShortEntryHash(const std::string& entryHash);
std::string RecordKeyFingerprint();

// finishedVote: the vote whose result is on show, or null; exported runs after the vote
// was written to a JSON or CSV file (it then counts as exported).
void AddRecordItems(QMenu& menu, QWidget* owner, const VoteDashServices& s,
                    std::function<const db::JournalVote*()> finishedVote, std::function<void()> exported);

}  // namespace vote
