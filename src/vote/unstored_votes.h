#pragma once
// The finished votes that the vote journal or the vote record could not take (a full disk,
// a file that cannot be written), kept in memory by the vote dashboard until a later try
// writes them. A vote counts as stored in either only once that store, read back, holds it.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "reports/report_model.h"
#include "vote/vote_journal.h"

namespace vote {

struct UnstoredVote {
  std::filesystem::path folder;  // the folder of the set the vote was taken in
  db::JournalVote vote;          // as the journal holds a finished vote (id 0: no row yet)
  std::string object;            // the vote's record entry, a JSON object
  report::Report report;         // the full vote report, for a copy kept elsewhere
  bool inJournal = false, inRecord = false;
  std::string entryHash;  // the record entry's hash, once the record holds it
};

struct StoreOutcome {
  // Votes each store took in this try, the newest included.
  int journalled = 0, recorded = 0;
  // Where the newest vote (the one handed to Store) now is.
  bool newestInJournal = false, newestInRecord = false;
  std::string newestEntryHash;
  std::int64_t newestJournalId = 0;  // its journal row (a row begun only now gets its id here)
  // Why the oldest vote still waiting for a store could not be written; empty when none waits.
  std::string journalError, recordError;
  // The record's notices (a partial last line set aside, a head not stored).
  std::vector<std::string> notices;
};

// The votes waiting, oldest first. Each store takes them in that order, so the journal and
// the record keep the votes' order; a vote leaves only when both stores hold it.
class UnstoredVotes {
 public:
  // Adds newest (when given) after the votes waiting, then writes every waiting vote to the
  // store that lacks it, oldest first, each read back; each store stops at its first failure.
  StoreOutcome Store(std::optional<UnstoredVote> newest);

  std::size_t Count() const { return votes_.size(); }
  int NotInJournal() const;
  int NotInRecord() const;
  const std::deque<UnstoredVote>& Votes() const { return votes_; }

 private:
  // Each store's pass: the votes written, and why it stopped (empty when all were).
  std::string WriteJournal(int& written);
  std::string WriteRecord(int& written, std::vector<std::string>& notices);

  std::deque<UnstoredVote> votes_;
};

}  // namespace vote
