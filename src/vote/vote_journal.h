#pragma once
// The vote journal: every vote of a set, from its start to its outcome, in a SQLite file
// of the set's folder. A vote is written when it starts, again whenever its counts change
// and once more when it ends, each time in one transaction with its voters' codes, so a
// crash loses nothing written before it; a vote still marked running at the next start
// was interrupted, and its last writing tells what had been read. A closed vote keeps its
// totals only: its voters' codes are never written.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace db {

struct JournalVoter {
  int voterIndex = 0;
  std::int64_t delegateId = 0;
  std::int32_t seatNumber = 0;
  std::string name;
  bool present = false;
  std::uint8_t code = 0;  // 0 not voted, 1 no, 2 abstain, 3 yes
  bool manual = false, badReading = false;
};

enum class JournalState { Running, Done, Failed, Cancelled, Interrupted };

struct JournalVote {
  std::int64_t id = 0;  // given by Begin
  int serial = 0;
  std::string started, ended;  // local time, "yyyy-mm-dd hh:mm:ss"
  std::string matter, yesText, noText;
  int type = 0;  // 0 open, 1 closed
  int mode = 0;
  JournalState state = JournalState::Running;
  int votesMade = 0, yes = 0, no = 0, abstain = 0, notVoted = 0, absent = 0;
  double yesWeight = 0, noWeight = 0, abstainWeight = 0, totalWeight = 0;
  std::vector<JournalVoter> voters;  // empty for a closed vote
  // The majority rule the vote was decided by, its outcome and the reasoning line.
  std::string rule, outcome, reasoning;
};

class VoteJournal {
 public:
  static constexpr const char* kFileName = "VoteJournal.db";

  // Opens (creating when missing) the journal of the set in folder.
  explicit VoteJournal(const std::filesystem::path& folder);
  ~VoteJournal();
  VoteJournal(const VoteJournal&) = delete;
  VoteJournal& operator=(const VoteJournal&) = delete;

  // Writes a new vote; its id is set.
  void Begin(JournalVote& vote);
  // Writes the vote again, counts, state and codes in one transaction.
  void Save(const JournalVote& vote);
  std::vector<JournalVote> Votes(bool runningOnly = false) const;
  // The votes left running by a program that ended during them, now marked interrupted
  // (with what they held when last written).
  std::vector<JournalVote> TakeInterrupted();

 private:
  void Exec(const char* sql);
  // Journals written before the majority rules get their columns.
  void AddMissingColumns();
  void Write(const JournalVote& vote);

  sqlite3* db_ = nullptr;
};

const char* JournalStateName(JournalState state);

}  // namespace db
