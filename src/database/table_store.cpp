/*
 * Keeps one table's SQLite file, which holds the table "data", open with an exclusive lock while
 * TableStore's open count is above zero, and mirrors its records in rows_ keyed by row id. Open
 * loads every stored field. Each write runs its SQL first, then changes rows_ to match and calls
 * Changed, which bumps version_ and tells observers, or waits for the commit when inside Batch.
 * Batch runs writes in one transaction and, on failure, rolls back and reloads rows_ from the
 * file. Create, HasColumn and ReadClosed work on a file without an open store; ReadClosed opens it
 * immutable and takes no lock.
 */
#include "database/table_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "common/string_table.h"

namespace db {
namespace {

// Float and Currency share REAL, and every kind not named here, AutoInc included, maps to INTEGER,
// though Create writes AutoInc columns itself.
const char* SqlType(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text: return "TEXT";
    case FieldKind::Float:
    case FieldKind::Currency: return "REAL";
    default: return "INTEGER";
  }
}

// Double quotes let field and index names that are SQL keywords or that hold spaces serve as
// identifiers.
std::string Quote(const std::string& identifier) { return '"' + identifier + '"'; }

}  // namespace

std::string InUseText(const std::filesystem::path& file) { return strings::Fill(strings::Str(19217), {file.string()}); }

// The engine's reason, such as "file is not a database", follows the looked-up text in
// parentheses.
std::string DamagedTable(const std::string& file, const std::string& reason) {
  return strings::Fill(strings::Str(19213), {file}) + " (" + reason + ")";
}

namespace {

struct StmtDeleter {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Throws with the connection's message; on success, Stmt owns the handle and finalizes it.
Stmt Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK)
    throw DatabaseError(sqlite3_errmsg(db));
  return Stmt(raw);
}

// The held alternative picks the bind call; any alternative other than int64, double or string
// binds NULL.
void Bind(sqlite3_stmt* stmt, int pos, const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    sqlite3_bind_int64(stmt, pos, *i);
  } else if (const auto* d = std::get_if<double>(&v)) {
    sqlite3_bind_double(stmt, pos, *d);
  } else if (const auto* s = std::get_if<std::string>(&v)) {
    // The explicit length keeps embedded NUL bytes, and SQLITE_TRANSIENT makes SQLite copy the
    // text before the string can go away.
    sqlite3_bind_text(stmt, pos, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
  } else {
    sqlite3_bind_null(stmt, pos);
  }
}

// The field's declared kind, not the stored value's type, picks the conversion: in an INTEGER
// field, text "12" reads as 12 and a REAL 2.5 reads as 2. A NULL is the empty Value whatever the
// kind.
Value Column(sqlite3_stmt* stmt, int col, FieldKind kind) {
  if (sqlite3_column_type(stmt, col) == SQLITE_NULL) return {};
  switch (kind) {
    case FieldKind::Text: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      // sqlite3_column_bytes is called after sqlite3_column_text, so it counts the bytes of that
      // text.
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
    }
    case FieldKind::Float:
    case FieldKind::Currency: return sqlite3_column_double(stmt, col);
    default: return static_cast<std::int64_t>(sqlite3_column_int64(stmt, col));
  }
}

// Only for statements that return no rows: a returned row counts as a failure just as an error
// does.
void Step(sqlite3* db, sqlite3_stmt* stmt) {
  if (sqlite3_step(stmt) != SQLITE_DONE) throw DatabaseError(sqlite3_errmsg(db));
}

// Opens a table file for reading and writing; the file must exist.
sqlite3* OpenFile(const std::filesystem::path& path) {
  if (!std::filesystem::is_regular_file(path))
    throw DatabaseError("Table file not found: " + path.string());
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw DatabaseError("Cannot open " + path.string() + ": " + message);
  }
  // Extended result codes make sqlite3_errcode report codes such as SQLITE_BUSY_SNAPSHOT; Open
  // masks them back to the primary code.
  sqlite3_extended_result_codes(db, 1);
  return db;
}

// Every record of the table "data": the row id and the stored fields in declared order.
std::map<std::int64_t, Row> SelectRows(sqlite3* db, const TableDef& def, const std::vector<int>& stored) {
  // The AutoInc field is read as rowid, which its INTEGER PRIMARY KEY column aliases. With fields
  // id (AutoInc), name (Text) and one derived field, stored is [0, 1], the query is SELECT rowid,
  // rowid, "name" FROM data, and each row comes out as [id, name, null].
  std::string sql = "SELECT rowid";
  for (int field : stored) {
    const auto& f = def.fields[static_cast<std::size_t>(field)];
    sql += ", " + (f.kind == FieldKind::AutoInc ? std::string("rowid") : Quote(f.name));
  }
  Stmt stmt = Prepare(db, sql + " FROM data");
  std::map<std::int64_t, Row> rows;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    Row row(def.fields.size());
    for (std::size_t c = 0; c < stored.size(); ++c) {
      const auto field = static_cast<std::size_t>(stored[c]);
      row[field] = Column(stmt.get(), static_cast<int>(c + 1), def.fields[field].kind);
    }
    rows.emplace(sqlite3_column_int64(stmt.get(), 0), std::move(row));
  }
  // Anything other than SQLITE_DONE ending the loop is a read error, and no partial map is
  // returned.
  if (rc != SQLITE_DONE) throw DatabaseError(def.fileName + ": read failed: " + sqlite3_errmsg(db));
  return rows;
}

}  // namespace

TableStore::TableStore(TableDef def) : def_(std::move(def)) {}

// Closes the connection whatever the open count is.
TableStore::~TableStore() {
  if (db_) sqlite3_close(db_);
}

void TableStore::SetFolder(const std::filesystem::path& folder) {
  // Refused while open because FilePath would then name a different file from the one held.
  if (IsOpen()) throw DatabaseError("Cannot move the open table " + def_.fileName);
  folder_ = folder;
}

// Only Data fields have columns in the file; all other fields stay null in every Row.
std::vector<int> TableStore::StoredFields() const {
  std::vector<int> out;
  for (std::size_t i = 0; i < def_.fields.size(); ++i)
    if (def_.fields[i].role == FieldRole::Data) out.push_back(static_cast<int>(i));
  return out;
}

void TableStore::Fail(const std::string& what) const {
  // Appends the engine message of the last call, or "not open" when there is no connection.
  throw DatabaseError(def_.fileName + ": " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "not open"));
}

void TableStore::Exec(const char* sql) {
  char* error = nullptr;
  // sqlite3_exec runs each statement of sql in turn, stops at the first failure and allocates that
  // failure's message in error.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw DatabaseError(def_.fileName + ": " + message);
  }
}

void TableStore::Open() {
  // A second Open only counts; Close must be called once per Open.
  if (IsOpen()) {
    ++openCount_;
    return;
  }
  // Set before the try so that the handler can read the connection's error code and close it.
  db_ = OpenFile(FilePath());
  try {
    // Write-ahead journal: a transaction costs one synced append instead of rewriting the
    // journal and the file, with the same durability (synchronous FULL). With exclusive
    // locking there is no shared-memory file, and closing folds the journal back into the
    // table file and removes it; a journal left by a crash is rolled in at the next open.
    Exec("PRAGMA locking_mode=EXCLUSIVE; PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    // Taking the write lock now keeps the table ours for as long as it is open.
    Exec("BEGIN EXCLUSIVE");
    // Preparing a query on each column checks that the file has every declared column; a missing
    // one fails Prepare and is reported as a damaged table. LIMIT 0 means nothing is read, and the
    // statement is dropped at once.
    for (int field : StoredFields()) {
      const auto& f = def_.fields[static_cast<std::size_t>(field)];
      if (f.kind == FieldKind::AutoInc) continue;
      Stmt check = Prepare(db_, "SELECT " + Quote(f.name) + " FROM data LIMIT 0");
    }
    // Load runs inside the exclusive transaction, so the records come from a file that no one else
    // can write.
    Load();
    Exec("COMMIT");
  } catch (const DatabaseError& e) {
    // A table another program holds (a second console on the same data) is in use, not
    // damaged.
    const int code = sqlite3_errcode(db_) & 0xFF;
    sqlite3_close(db_);
    db_ = nullptr;
    rows_.clear();
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw TableInUseError(InUseText(FilePath()));
    throw DatabaseError(DamagedTable(def_.fileName, e.what()));
  }
  // The count is set only after success, so a failed Open leaves the store closed with a count of
  // 0.
  openCount_ = 1;
  // Observers hear of the freshly loaded records.
  Changed();
}

void TableStore::Close() {
  // Open, Open, Close leaves the count at 1 and the file open; the second Close closes it, drops
  // the records and notifies. Close on a closed store does nothing.
  if (!IsOpen() || --openCount_ > 0) return;
  sqlite3_close(db_);
  db_ = nullptr;
  openCount_ = 0;
  rows_.clear();
  Changed();
}

void TableStore::Load() { rows_ = SelectRows(db_, def_, StoredFields()); }

// The pointer stays valid until that record is erased or the records are reloaded or cleared.
const Row* TableStore::Find(std::int64_t rowId) const {
  auto it = rows_.find(rowId);
  return it == rows_.end() ? nullptr : &it->second;
}

void TableStore::Batch(const std::function<void()>& writes) {
  if (!IsOpen()) Fail("write refused");
  // A nested call runs inside the outer transaction; only the outermost call begins and commits.
  if (batchDepth_ > 0) {
    writes();
    return;
  }
  // BEGIN IMMEDIATE takes the write lock at once, so a failure to start shows before any write
  // runs.
  Exec("BEGIN IMMEDIATE");
  ++batchDepth_;
  changedInBatch_ = false;
  try {
    writes();
    Exec("COMMIT");
    // The depth drops only after COMMIT succeeds; a failed COMMIT reaches the handler below with
    // the depth still at 1.
    --batchDepth_;
  } catch (...) {
    // Nested calls do not catch, so every failure lands here in the outermost call, which clears
    // the depth and the pending notice.
    batchDepth_ = 0;
    changedInBatch_ = false;
    // Writes may already have changed rows_ before the failure, which is why the reload follows
    // the rollback.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    Load();  // the memory copy follows the file again
    Changed();
    throw;
  }
  // A single notice covers the whole batch, and it is sent after the depth is back at 0 so that
  // Changed reaches the observers.
  if (changedInBatch_) {
    changedInBatch_ = false;
    Changed();
  }
}

// The AutoInc column is left out of the insert so that SQLite assigns the row id, which is then
// written into that field of the stored row. One statement is prepared and reset for each row;
// with no columns to bind, DEFAULT VALUES is used. Ids come back in input order.
std::vector<std::int64_t> TableStore::InsertRows(std::vector<Row> rows) {
  if (!IsOpen()) Fail("insert refused");
  std::vector<std::int64_t> ids;
  ids.reserve(rows.size());
  Batch([&] {
    std::string cols, marks;
    std::vector<int> bound;
    for (int field : StoredFields()) {
      const auto& f = def_.fields[static_cast<std::size_t>(field)];
      if (f.kind == FieldKind::AutoInc) continue;
      cols += (cols.empty() ? "" : ", ") + Quote(f.name);
      marks += marks.empty() ? "?" : ", ?";
      bound.push_back(field);
    }
    Stmt stmt = Prepare(db_, cols.empty() ? "INSERT INTO data DEFAULT VALUES"
                                          : "INSERT INTO data (" + cols + ") VALUES (" + marks + ")");
    const int autoInc = def_.AutoIncField();
    for (Row& row : rows) {
      // Resizing gives short rows null values and puts the AutoInc index in range.
      row.resize(def_.fields.size());
      sqlite3_reset(stmt.get());
      for (std::size_t i = 0; i < bound.size(); ++i)
        Bind(stmt.get(), static_cast<int>(i + 1), row[static_cast<std::size_t>(bound[i])]);
      Step(db_, stmt.get());
      // Read right after this row's step on the same connection, so it is this row's id.
      const std::int64_t id = sqlite3_last_insert_rowid(db_);
      if (autoInc >= 0) row[static_cast<std::size_t>(autoInc)] = id;
      rows_[id] = std::move(row);
      ids.push_back(id);
    }
    // Inside the batch this only marks a change; the notice goes out after COMMIT.
    Changed();
  });
  return ids;
}

void TableStore::UpdateField(int fieldIndex, const std::vector<std::pair<std::int64_t, Value>>& changes) {
  // at throws std::out_of_range for an index beyond the fields; only stored, non-AutoInc fields
  // can be set.
  const auto& f = def_.fields.at(static_cast<std::size_t>(fieldIndex));
  if (f.role != FieldRole::Data || f.kind == FieldKind::AutoInc)
    throw DatabaseError(def_.fileName + ": field '" + f.name + "' cannot be modified");
  if (!IsOpen()) Fail("update refused");
  if (changes.empty()) return;
  Batch([&] {
    Stmt stmt = Prepare(db_, "UPDATE data SET " + Quote(f.name) + " = ? WHERE rowid = ?");
    for (const auto& [rowId, value] : changes) {
      auto it = rows_.find(rowId);
      // A row id missing from rows_ throws, and Batch rolls back every change this call has
      // already made.
      if (it == rows_.end()) throw DatabaseError(def_.fileName + ": the record no longer exists");
      sqlite3_reset(stmt.get());
      Bind(stmt.get(), 1, value);
      sqlite3_bind_int64(stmt.get(), 2, rowId);
      Step(db_, stmt.get());
      // rows_ is updated after each successful step; on a later failure, Batch reloads it from the
      // file.
      it->second[static_cast<std::size_t>(fieldIndex)] = value;
    }
    Changed();
  });
}

void TableStore::RemoveRows(const std::vector<std::int64_t>& rowIds) {
  if (rowIds.empty()) return;
  // Batch refuses a closed store; a row id with no record deletes nothing and raises no error.
  Batch([&] {
    Stmt stmt = Prepare(db_, "DELETE FROM data WHERE rowid = ?");
    for (const std::int64_t rowId : rowIds) {
      sqlite3_reset(stmt.get());
      sqlite3_bind_int64(stmt.get(), 1, rowId);
      Step(db_, stmt.get());
      rows_.erase(rowId);
    }
    Changed();
  });
}

std::int64_t TableStore::Insert(Row row) {
  std::vector<Row> rows;
  rows.push_back(std::move(row));
  // front is the id of the only row.
  return InsertRows(std::move(rows)).front();
}

void TableStore::Update(std::int64_t rowId, const Row& row) {
  // Not wrapped in Batch: outside a batch, the UPDATE is its own transaction. Every stored
  // non-AutoInc field is rewritten, so row must hold a value at each of their indexes.
  if (!IsOpen()) Fail("update refused");
  std::string sets;
  std::vector<int> bound;
  for (int field : StoredFields()) {
    const auto& f = def_.fields[static_cast<std::size_t>(field)];
    if (f.kind == FieldKind::AutoInc) continue;
    sets += (sets.empty() ? "" : ", ") + Quote(f.name) + " = ?";
    bound.push_back(field);
  }
  // When the AutoInc field is the only stored field, there is nothing to update and no notice is
  // sent.
  if (sets.empty()) return;
  Stmt stmt = Prepare(db_, "UPDATE data SET " + sets + " WHERE rowid = ?");
  for (std::size_t i = 0; i < bound.size(); ++i)
    Bind(stmt.get(), static_cast<int>(i + 1), row[static_cast<std::size_t>(bound[i])]);
  sqlite3_bind_int64(stmt.get(), static_cast<int>(bound.size() + 1), rowId);
  Step(db_, stmt.get());
  // Zero changed rows means no record has that row id, and the file is unchanged.
  if (sqlite3_changes(db_) != 1) throw DatabaseError(def_.fileName + ": the record no longer exists");
  Row stored = row;
  stored.resize(def_.fields.size());
  // The AutoInc field mirrors the row id whatever value row held there.
  if (const int autoInc = def_.AutoIncField(); autoInc >= 0) stored[static_cast<std::size_t>(autoInc)] = rowId;
  rows_[rowId] = std::move(stored);
  Changed();
}

void TableStore::Remove(std::int64_t rowId) {
  // A row id with no record deletes nothing and still notifies.
  if (!IsOpen()) Fail("delete refused");
  Stmt stmt = Prepare(db_, "DELETE FROM data WHERE rowid = ?");
  sqlite3_bind_int64(stmt.get(), 1, rowId);
  Step(db_, stmt.get());
  rows_.erase(rowId);
  Changed();
}

void TableStore::RemoveAll() {
  if (!IsOpen()) Fail("empty refused");
  // DELETE without WHERE empties the table in one statement.
  Exec("DELETE FROM data");
  rows_.clear();
  Changed();
}

void TableStore::Reload() {
  // A closed store has nothing to reload and notifies no one.
  if (!IsOpen()) return;
  Load();
  Changed();
}

int TableStore::Subscribe(std::function<void()> onChange) {
  // Ids start at 1 and grow by one with each call.
  observers_[nextObserver_] = std::move(onChange);
  return nextObserver_++;
}

void TableStore::Unsubscribe(int id) { observers_.erase(id); }

void TableStore::Changed() {
  // The version moves even inside a batch, while the notice waits for the commit.
  ++version_;
  if (batchDepth_ > 0) {  // told once, when the transaction has committed
    changedInBatch_ = true;
    return;
  }
  // Copy: an observer may subscribe or unsubscribe while being told.
  const auto observers = observers_;
  for (const auto& [id, fn] : observers) fn();
}

void TableStore::Create(const std::filesystem::path& folder, const TableDef& def) {
  // The file is created without the exclusive lock and with a rollback journal; Open later
  // switches it to WAL. Fields id (AutoInc) and name (Text) with a case-insensitive index byName
  // on name give CREATE TABLE data ("id" INTEGER PRIMARY KEY AUTOINCREMENT, "name" TEXT);CREATE
  // INDEX "byName" ON data ("name" COLLATE NOCASE);.
  const auto path = folder / def.fileName;
  if (std::filesystem::exists(path)) throw DatabaseError("Table already exists: " + path.string());
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw DatabaseError("Cannot create " + path.string() + ": " + message);
  }
  std::string sql = "PRAGMA journal_mode=DELETE; BEGIN; CREATE TABLE data (";
  bool first = true;
  for (const auto& f : def.fields) {
    if (f.role != FieldRole::Data) continue;
    sql += (first ? "" : ", ") + Quote(f.name) + ' ' +
           (f.kind == FieldKind::AutoInc ? "INTEGER PRIMARY KEY AUTOINCREMENT" : SqlType(f.kind));
    first = false;
  }
  sql += ");";
  for (const auto& index : def.indexes) {
    // A one-field index on the AutoInc field is skipped because the primary key already indexes
    // it.
    if (index.fields.size() == 1 && def.FieldIndex(index.fields[0]) == def.AutoIncField()) continue;
    sql += std::string("CREATE ") + (index.unique ? "UNIQUE " : "") + "INDEX " + Quote(index.name) + " ON data (";
    for (std::size_t i = 0; i < index.fields.size(); ++i)
      sql += (i ? ", " : "") + Quote(index.fields[i]) + (index.caseInsensitive ? " COLLATE NOCASE" : "");
    sql += ");";
  }
  sql += "COMMIT;";
  char* error = nullptr;
  // The whole script runs in one sqlite3_exec, and its BEGIN and COMMIT make the table and its
  // indexes appear together.
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  // The connection is closed before the half-made file is removed, so a later Create is not
  // refused by the exists check above.
  if (rc != SQLITE_OK) {
    std::filesystem::remove(path);
    throw DatabaseError("Cannot create " + path.string() + ": " + message);
  }
}

bool TableStore::HasColumn(const std::filesystem::path& folder, const TableDef& def, const std::string& column) {
  // Any failure, from a missing file to a column that is not there, yields false; only
  // DatabaseError is caught.
  try {
    sqlite3* db = OpenFile(folder / def.fileName);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "SELECT " + Quote(column) + " FROM data LIMIT 0";
    const bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) == SQLITE_OK;
    // sqlite3_finalize accepts the null statement left when preparing failed.
    sqlite3_finalize(raw);
    return ok;
  } catch (const DatabaseError&) {
    return false;
  }
}

namespace {

// A path as a SQLite URI: everything but letters, digits and "/-._~" percent-encoded.
std::string FileUri(const std::filesystem::path& path) {
  // "/data/my table.db" becomes "file:/data/my%20table.db?immutable=1", and the UTF-8 bytes C3 A9
  // of "é" become %C3%A9, so ?, # and % in a path cannot be read as URI syntax.
  std::string uri = "file:";
  for (const char c : path.string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || std::strchr("/-._~", c) != nullptr) {
      uri += c;
    } else {
      char escaped[4];
      // Four bytes hold "%XX" and its terminating NUL.
      std::snprintf(escaped, sizeof escaped, "%%%02X", unsigned{byte});
      uri += escaped;
    }
  }
  return uri + "?immutable=1";
}

}  // namespace

std::map<std::int64_t, Row> TableStore::ReadClosed(const std::filesystem::path& folder,
                                                   const TableDef& def) {
  const auto path = folder / def.fileName;
  if (!std::filesystem::is_regular_file(path))
    throw DatabaseError("Table file not found: " + path.string());
  // An open table keeps its write-ahead file; its records are not all in the table file.
  if (std::filesystem::exists(path.string() + "-wal"))
    throw DatabaseError(path.string() + " is open in another program");
  sqlite3* raw = nullptr;
  // Immutable: no lock is taken and no file is written, so the console is never in the way.
  const int rc = sqlite3_open_v2(FileUri(path).c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  if (rc != SQLITE_OK)
    throw DatabaseError("Cannot open " + path.string() + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  try {
    // A temporary TableStore is built only to compute the stored fields and never opens a file;
    // errors from SelectRows are relabelled as a damaged table.
    return SelectRows(db.get(), def, TableStore(def).StoredFields());
  } catch (const DatabaseError& e) {
    throw DatabaseError(DamagedTable(def.fileName, e.what()));
  }
}

}  // namespace db
