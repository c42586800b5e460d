#pragma once
// The vote dashboard's side of the vote record (see record/record_file.h): a finished vote's
// entry (written by vote/unstored_votes.h), and the export menu's items that check the record and export
// the finished vote as JSON and, when open, as CSV with its individual votes.

#include <functional>

#include "vote/vote_dashboard.h"

class QMenu;

namespace vote {

// The finished vote (as the journal holds it) as the record writes it: a JSON object.
std::string RecordObject(const VoteDashServices& s, const db::JournalVote& vote);

// The short form of an entry's hash that the vote reports print (the start the record's
// check takes with --expect), and the record key's fingerprint ("" when unsigned).
std::string ShortEntryHash(const std::string& entryHash);
std::string RecordKeyFingerprint();

// finishedVote: the vote whose result is on show, or null; exported runs after the vote
// was written to a JSON or CSV file (it then counts as exported).
void AddRecordItems(QMenu& menu, QWidget* owner, const VoteDashServices& s,
                    std::function<const db::JournalVote*()> finishedVote, std::function<void()> exported);

}  // namespace vote
