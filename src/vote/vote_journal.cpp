/*
 * Keeps a journal of votes in an SQLite file. Each vote gets one row in votes with its texts,
 * counts, weights and rule result, and votes that are not closed also get one voters row per
 * voter. Opening creates the file and tables and adds the rule columns when votes lacks them.
 * Begin inserts a running row and fills it, Save rewrites it, and both go through Write inside an
 * immediate transaction that is rolled back on failure. Votes reads rows back with their voters,
 * and TakeInterrupted marks every vote still running as interrupted and returns those votes.
 */
#include "vote/vote_journal.h"

#include <sqlite3.h>

#include <memory>

#include "database/table_store.h"

namespace db {
namespace {

// Finalizes a statement on every exit path, throws included.
struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

constexpr JournalState kStates[] = {JournalState::Running, JournalState::Done, JournalState::Failed,
                                    JournalState::Cancelled, JournalState::Interrupted};

// A name matching no state, including an empty one from a NULL column, reads as Interrupted.
JournalState StateOf(const std::string& name) {
  for (JournalState s : kStates)
    if (name == JournalStateName(s)) return s;
  return JournalState::Interrupted;
}

// A NULL column gives an empty string. The length comes from the byte count, so text containing a
// zero byte is kept whole.
std::string Text(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}

// Throws DatabaseError with SQLite's message. A statement that prepares successfully comes back
// owned, so it is always finalized.
Stmt Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) throw DatabaseError(sqlite3_errmsg(db));
  return Stmt(raw);
}

void BindText(sqlite3_stmt* stmt, int pos, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so text need not outlive the statement.
  sqlite3_bind_text(stmt, pos, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Keying voters on vote and voter index lets INSERT OR REPLACE overwrite a voter's row when the
// same vote is written again.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS votes (id INTEGER PRIMARY KEY, serial INTEGER, started TEXT, ended TEXT,"
    " matter TEXT, yes_text TEXT, no_text TEXT, type INTEGER, mode INTEGER, state TEXT,"
    " votes_made INTEGER, yes INTEGER, no INTEGER, abstain INTEGER, not_voted INTEGER, absent INTEGER,"
    " yes_weight REAL, no_weight REAL, abstain_weight REAL, total_weight REAL, rule TEXT, outcome TEXT,"
    " reasoning TEXT);"
    "CREATE TABLE IF NOT EXISTS voters (vote_id INTEGER, voter_index INTEGER, delegate_id INTEGER,"
    " seat_number INTEGER, name TEXT, present INTEGER, code INTEGER, manual INTEGER, bad_reading INTEGER,"
    " PRIMARY KEY (vote_id, voter_index));";

// Votes reads these columns by position after id, with serial at 1 and reasoning at 22. The order
// here and the indexes there must change together.
constexpr const char* kVoteColumns =
    "serial, started, ended, matter, yes_text, no_text, type, mode, state, votes_made, yes, no, abstain,"
    " not_voted, absent, yes_weight, no_weight, abstain_weight, total_weight, rule, outcome, reasoning";

}  // namespace

const char* JournalStateName(JournalState state) {
  switch (state) {
    case JournalState::Running: return "running";
    case JournalState::Done: return "done";
    case JournalState::Failed: return "failed";
    case JournalState::Cancelled: return "cancelled";
    case JournalState::Interrupted: return "interrupted";
  }
  return "interrupted";
}

// A failed open may still return a handle, which supplies the message and is then closed. No
// handle is reported as out of memory. The 2000 ms busy timeout lets statements wait for another
// connection's lock instead of failing at once.
VoteJournal::VoteJournal(const std::filesystem::path& folder) {
  const std::string path = (folder / kFileName).string();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(path + ": " + message);
  }
  sqlite3_busy_timeout(db_, 2000);
  try {
    // WAL with FULL synchronous makes each commit durable before it returns.
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    Exec(kSchema);
    AddMissingColumns();
  } catch (...) {
    // A journal that cannot be set up (a full disk) is closed, not left open.
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
}

void VoteJournal::AddMissingColumns() {
  // Column 1 of table_info is the column name. Only rule is checked, and all three columns are
  // added together.
  Stmt info = Prepare(db_, "PRAGMA table_info(votes)");
  bool hasRule = false;
  while (sqlite3_step(info.get()) == SQLITE_ROW) hasRule = hasRule || Text(info.get(), 1) == "rule";
  if (!hasRule) Exec("ALTER TABLE votes ADD COLUMN rule TEXT; ALTER TABLE votes ADD COLUMN outcome TEXT;"
                     " ALTER TABLE votes ADD COLUMN reasoning TEXT;");
}

VoteJournal::~VoteJournal() { sqlite3_close(db_); }

void VoteJournal::Exec(const char* sql) {
  char* error = nullptr;
  // The error text from sqlite3_exec is copied and then freed. If it gave none, SQLite's current
  // message is used.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw DatabaseError(message);
  }
}

// BEGIN IMMEDIATE takes the write lock at once. The bare running row supplies the id that Write
// updates by. On failure the row is rolled back and vote.id goes back to 0, so no id of a removed
// row is kept.
void VoteJournal::Begin(JournalVote& vote) {
  Exec("BEGIN IMMEDIATE");
  try {
    Exec("INSERT INTO votes (state) VALUES ('running')");
    vote.id = sqlite3_last_insert_rowid(db_);
    Write(vote);
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    vote.id = 0;
    throw;
  }
}

// vote.id must name an existing row, because Write throws when no row changes.
void VoteJournal::Save(const JournalVote& vote) {
  Exec("BEGIN IMMEDIATE");
  try {
    Write(vote);
    Exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void VoteJournal::Write(const JournalVote& v) {
  auto prepare = [this](const std::string& sql) { return Prepare(db_, sql); };
  // Each statement is reset right after its step, so the voter statement can be rebound for the
  // next voter.
  auto step = [this](sqlite3_stmt* stmt) {
    if (sqlite3_step(stmt) != SQLITE_DONE) throw DatabaseError(sqlite3_errmsg(db_));
    sqlite3_reset(stmt);
  };
  // Parameters are bound by number, so id at 20 and the rule fields at 21 to 23 need no set place
  // in the text.
  Stmt update = prepare(
      "UPDATE votes SET serial=?1, started=?2, ended=?3, matter=?4, yes_text=?5, no_text=?6, type=?7, mode=?8,"
      " state=?9, votes_made=?10, yes=?11, no=?12, abstain=?13, not_voted=?14, absent=?15, yes_weight=?16,"
      " no_weight=?17, abstain_weight=?18, total_weight=?19, rule=?21, outcome=?22, reasoning=?23 WHERE id=?20");
  sqlite3_bind_int(update.get(), 1, v.serial);
  BindText(update.get(), 2, v.started);
  BindText(update.get(), 3, v.ended);
  BindText(update.get(), 4, v.matter);
  BindText(update.get(), 5, v.yesText);
  BindText(update.get(), 6, v.noText);
  sqlite3_bind_int(update.get(), 7, v.type);
  sqlite3_bind_int(update.get(), 8, v.mode);
  BindText(update.get(), 9, JournalStateName(v.state));
  // Counts bind to 10 through 15 and weights to 16 through 19, matching the column order in the
  // statement.
  const int counts[] = {v.votesMade, v.yes, v.no, v.abstain, v.notVoted, v.absent};
  for (int i = 0; i < 6; ++i) sqlite3_bind_int(update.get(), 10 + i, counts[i]);
  const double weights[] = {v.yesWeight, v.noWeight, v.abstainWeight, v.totalWeight};
  for (int i = 0; i < 4; ++i) sqlite3_bind_double(update.get(), 16 + i, weights[i]);
  sqlite3_bind_int64(update.get(), 20, v.id);
  BindText(update.get(), 21, v.rule);
  BindText(update.get(), 22, v.outcome);
  BindText(update.get(), 23, v.reasoning);
  step(update.get());
  // No changed row means the id is missing. The throw makes Begin or Save roll back.
  if (sqlite3_changes(db_) != 1) throw DatabaseError("vote " + std::to_string(v.id) + " is not in the journal");
  if (v.type == 1) return;  // a closed vote keeps its totals only
  Stmt voter = prepare(
      "INSERT OR REPLACE INTO voters (vote_id, voter_index, delegate_id, seat_number, name, present, code,"
      " manual, bad_reading) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  for (const JournalVoter& r : v.voters) {
    sqlite3_bind_int64(voter.get(), 1, v.id);
    sqlite3_bind_int(voter.get(), 2, r.voterIndex);
    sqlite3_bind_int64(voter.get(), 3, r.delegateId);
    sqlite3_bind_int(voter.get(), 4, r.seatNumber);
    BindText(voter.get(), 5, r.name);
    sqlite3_bind_int(voter.get(), 6, r.present ? 1 : 0);
    sqlite3_bind_int(voter.get(), 7, r.code);
    sqlite3_bind_int(voter.get(), 8, r.manual ? 1 : 0);
    sqlite3_bind_int(voter.get(), 9, r.badReading ? 1 : 0);
    step(voter.get());
  }
}

// runningOnly keeps only rows in the running state, and the votes come back in id order. Votes are
// read first, then each vote's voters with one statement bound per vote.
std::vector<JournalVote> VoteJournal::Votes(bool runningOnly) const {
  std::vector<JournalVote> out;
  Stmt votes = Prepare(db_, std::string("SELECT id, ") + kVoteColumns + " FROM votes" +
                                (runningOnly ? " WHERE state='running'" : "") + " ORDER BY id");
  while (sqlite3_step(votes.get()) == SQLITE_ROW) {
    sqlite3_stmt* s = votes.get();
    JournalVote v;
    v.id = sqlite3_column_int64(s, 0);
    v.serial = sqlite3_column_int(s, 1);
    v.started = Text(s, 2);
    v.ended = Text(s, 3);
    v.matter = Text(s, 4);
    v.yesText = Text(s, 5);
    v.noText = Text(s, 6);
    v.type = sqlite3_column_int(s, 7);
    v.mode = sqlite3_column_int(s, 8);
    v.state = StateOf(Text(s, 9));
    int* counts[] = {&v.votesMade, &v.yes, &v.no, &v.abstain, &v.notVoted, &v.absent};
    for (int i = 0; i < 6; ++i) *counts[i] = sqlite3_column_int(s, 10 + i);
    double* weights[] = {&v.yesWeight, &v.noWeight, &v.abstainWeight, &v.totalWeight};
    for (int i = 0; i < 4; ++i) *weights[i] = sqlite3_column_double(s, 16 + i);
    v.rule = Text(s, 20);
    v.outcome = Text(s, 21);
    v.reasoning = Text(s, 22);
    out.push_back(std::move(v));
  }
  Stmt voters = Prepare(db_,
                        "SELECT voter_index, delegate_id, seat_number, name, present, code, manual, bad_reading"
                        " FROM voters WHERE vote_id=?1 ORDER BY voter_index");
  for (JournalVote& v : out) {
    sqlite3_bind_int64(voters.get(), 1, v.id);
    while (sqlite3_step(voters.get()) == SQLITE_ROW) {
      sqlite3_stmt* s = voters.get();
      JournalVoter r;
      r.voterIndex = sqlite3_column_int(s, 0);
      r.delegateId = sqlite3_column_int64(s, 1);
      r.seatNumber = sqlite3_column_int(s, 2);
      r.name = Text(s, 3);
      r.present = sqlite3_column_int(s, 4) != 0;
      r.code = static_cast<std::uint8_t>(sqlite3_column_int(s, 5));
      r.manual = sqlite3_column_int(s, 6) != 0;
      r.badReading = sqlite3_column_int(s, 7) != 0;
      v.voters.push_back(std::move(r));
    }
    // Reset so the statement can be bound to the next vote's id.
    sqlite3_reset(voters.get());
  }
  return out;
}

// Each vote left running is saved as interrupted in its own transaction. If one save throws, the
// votes saved before it stay marked. The returned votes carry the new state.
std::vector<JournalVote> VoteJournal::TakeInterrupted() {
  std::vector<JournalVote> interrupted = Votes(true);
  for (JournalVote& v : interrupted) {
    v.state = JournalState::Interrupted;
    Save(v);
  }
  return interrupted;
}

}  // namespace db
