/*
 * Holds in memory the finished votes that the journal or the record has not yet taken, in a deque
 * with the oldest first. Store appends the newest vote and runs the journal pass, then the record
 * pass. Each pass walks the votes oldest first, skips those its store already holds, marks a vote
 * only after reading it back, and stops at its own first failure, so a newer vote never gets in
 * ahead of an older one. A vote leaves only once both flags are set.
 */
#include "vote/unstored_votes.h"

#include <algorithm>
#include <map>
#include <memory>

#include "common/string_table.h"
#include "record/record_head.h"
#include "record/record_key.h"

namespace vote {
namespace {

// Whether the journal's row is the vote as it was written.
bool Holds(const db::JournalVote& stored, const db::JournalVote& vote) {
  // Matches on state, counts and outcome and on the number of voters, but not on each voter's
  // entry.
  return stored.id == vote.id && stored.state == vote.state && stored.votesMade == vote.votesMade &&
         stored.yes == vote.yes && stored.no == vote.no && stored.abstain == vote.abstain &&
         stored.notVoted == vote.notVoted && stored.absent == vote.absent &&
         stored.outcome == vote.outcome && stored.voters.size() == vote.voters.size();
}

}  // namespace

int UnstoredVotes::NotInJournal() const {
  return static_cast<int>(std::count_if(votes_.begin(), votes_.end(),
                                        [](const UnstoredVote& v) { return !v.inJournal; }));
}

int UnstoredVotes::NotInRecord() const {
  return static_cast<int>(std::count_if(votes_.begin(), votes_.end(),
                                        [](const UnstoredVote& v) { return !v.inRecord; }));
}

std::string UnstoredVotes::WriteJournal(int& written) {
  // Each set's journal is opened the first time one of its votes needs it, and is reused for later
  // votes of the same folder in this pass.
  std::map<std::filesystem::path, std::unique_ptr<db::VoteJournal>> journals;  // one a set
  for (UnstoredVote& waiting : votes_) {
    if (waiting.inJournal) continue;
    try {
      auto& journal = journals[waiting.folder];
      if (!journal) journal = std::make_unique<db::VoteJournal>(waiting.folder);
      // A vote whose start could not be written gets its row now.
      if (waiting.vote.id == 0)
        journal->Begin(waiting.vote);
      else
        journal->Save(waiting.vote);
      // All rows are read back; if none matches the vote as written, the pass stops with a fixed
      // message and the vote stays unmarked.
      const auto stored = journal->Votes();
      if (std::none_of(stored.begin(), stored.end(),
                       [&](const db::JournalVote& v) { return Holds(v, waiting.vote); }))
        return strings::Str(18891);
    } catch (const std::exception& e) {
      // Returning here stops the pass, so every newer vote waits behind this one.
      return e.what();
    }
    waiting.inJournal = true;
    ++written;
  }
  return {};
}

std::string UnstoredVotes::WriteRecord(int& written, std::vector<std::string>& notices) {
  for (UnstoredVote& waiting : votes_) {
    if (waiting.inRecord) continue;
    try {
      const auto result =
          record::AppendAnchored(waiting.folder, waiting.object, record::InstallationKey());
      if (std::string notice = record::AppendNotice(result); !notice.empty())
        notices.push_back(std::move(notice));
      // The record is read back and checked against the hash of the entry just appended before the
      // vote counts as recorded.
      const record::VerifyResult readBack = record::VerifyRecord(waiting.folder / record::kFileName,
                                                                 {std::nullopt, result.entryHash});
      if (!readBack.Ok()) return record::VerifyReport(readBack);
      // The hash is kept only after the read-back passed.
      waiting.entryHash = result.entryHash;
    } catch (const std::exception& e) {
      return e.what();
    }
    waiting.inRecord = true;
    ++written;
  }
  return {};
}

StoreOutcome UnstoredVotes::Store(std::optional<UnstoredVote> newest) {
  if (newest) votes_.push_back(std::move(*newest));
  StoreOutcome outcome;
  // The record pass runs even when the journal pass stopped, so each store advances on its own.
  outcome.journalError = WriteJournal(outcome.journalled);
  outcome.recordError = WriteRecord(outcome.recorded, outcome.notices);
  if (newest) {
    // The newest vote is still last, because the passes do not reorder and nothing has been erased
    // yet; its flags must be read before erase_if can remove it.
    const UnstoredVote& last = votes_.back();
    outcome.newestInJournal = last.inJournal;
    outcome.newestInRecord = last.inRecord;
    outcome.newestEntryHash = last.entryHash;
    outcome.newestJournalId = last.vote.id;
  }
  // Only votes that both stores hold leave; the rest wait for the next Store.
  std::erase_if(votes_, [](const UnstoredVote& v) { return v.inJournal && v.inRecord; });
  return outcome;
}

}  // namespace vote
