/*
 * Copies, checks and describes SQLite table files, opening each one through OpenLocked, which
 * takes the file's exclusive lock for the life of the connection and throws TableInUseError at
 * once when another connection holds it. CopyTableFile and CopyPlainFile write into to+".part"
 * inside WriteThenRename, so the name to is replaced only by a finished copy, and a failed copy
 * leaves no part file. CheckNotInUse, CheckWhole and SchemaOf each hold their lock only until they
 * return. SyncFolder is separate: a caller that wants a rename to be durable calls it on the
 * destination folder afterwards.
 */
#include "database/table_copy.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "database/table_store.h"

namespace db::tablecopy {
namespace {

using Connection = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// The step hook runs after every step that returns SQLITE_OK. A 200-page source reaches 64, 128
// and then 192 pages, with three hook calls; the fourth step copies the last 8 pages and returns
// SQLITE_DONE without a call.
constexpr int kPagesPerStep = 64;

// With a handle, the connection's latest message is used; without one, as when opening could not
// allocate it, only the result code can be described.
std::string Message(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// Opens a table file and takes its lock for as long as the connection lives, as the
// table engine does; a table another connection holds is refused at once.
Connection OpenLocked(const std::filesystem::path& file, bool create) {
  // Without create, a missing path is refused here with a plain not-found message rather than an
  // engine error.
  if (!create && !std::filesystem::is_regular_file(file))
    throw DatabaseError("Table file not found: " + file.string());
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  // The handle is wrapped before rc is checked because sqlite3_open_v2 can hand back a handle even
  // when it fails; the wrapper closes it on every throw below.
  Connection db(raw, sqlite3_close);
  if (rc != SQLITE_OK) throw DatabaseError("Cannot open " + file.string() + ": " + Message(raw, rc));
  // A zero busy timeout makes a lock held elsewhere fail at once with SQLITE_BUSY instead of
  // waiting.
  sqlite3_busy_timeout(raw, 0);
  char* error = nullptr;
  // In exclusive locking mode, the lock that the empty exclusive transaction takes is kept after
  // COMMIT until the connection closes. The transaction also makes SQLite read the file, so a file
  // that is not a database fails here.
  if (sqlite3_exec(raw, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr, nullptr, &error) !=
      SQLITE_OK) {
    const int code = sqlite3_errcode(raw);
    std::string message = error ? error : Message(raw, code);
    sqlite3_free(error);
    // Busy or locked means another connection holds the file; every other failure is reported as a
    // damaged table with the engine's message.
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) throw TableInUseError(InUseText(file));
    throw DatabaseError(DamagedTable(file.string(), message));
  }
  return db;
}

// The empty suffix removes the file itself; the other three are the journal files SQLite may keep
// beside it. The error_code overload swallows errors, a missing file included.
void RemoveWithSideFiles(const std::filesystem::path& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ec);
}

// Writes part through write, then renames it to to; on any failure part is removed.
void WriteThenRename(const std::filesystem::path& part, const std::filesystem::path& to,
                     const std::function<void()>& write) {
  // write must produce part; rename then moves it to to in one step, replacing any file there.
  try {
    write();
    std::filesystem::rename(part, to);
  } catch (const std::filesystem::filesystem_error& e) {
    // Filesystem errors, whether from rename or from write, become DatabaseError so that callers
    // catch one type; any other exception is rethrown unchanged after the same cleanup.
    RemoveWithSideFiles(part);
    throw DatabaseError(e.what());
  } catch (...) {
    RemoveWithSideFiles(part);
    throw;
  }
}

}  // namespace

void CopyTableFile(const std::filesystem::path& from, const std::filesystem::path& to, const StepHook& step) {
  // The source stays locked until the function returns, so no writer can change it between backup
  // steps.
  Connection source = OpenLocked(from, false);
  const std::filesystem::path part = to.string() + ".part";
  // A part file left by an earlier failed run, with its journal files, is cleared so the target
  // starts empty.
  RemoveWithSideFiles(part);
  WriteThenRename(part, to, [&] {
    // The target lives inside the lambda, so every throw below closes it before WriteThenRename
    // removes the part files.
    Connection target = OpenLocked(part, true);
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (backup == nullptr) throw DatabaseError("Cannot copy " + from.string() + ": " + sqlite3_errmsg(target.get()));
    int rc;
    // Each SQLITE_OK step copies up to kPagesPerStep pages; any other code ends the loop, and only
    // SQLITE_DONE means the copy is whole.
    while ((rc = sqlite3_backup_step(backup, kPagesPerStep)) == SQLITE_OK)
      if (step) step();
    // Finishing frees the backup whatever rc is; the last step's rc, not this call's result,
    // decides success.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw DatabaseError("Cannot copy " + from.string() + ": " + sqlite3_errstr(rc));
    // The target is released and closed here so that a failed close is reported before the rename;
    // the wrapper then holds null and closes nothing.
    if (sqlite3_close(target.release()) != SQLITE_OK) throw DatabaseError("Cannot close " + part.string());
  });
}

// Opening and then dropping a locked connection is the whole check: the lock goes when the
// returned connection is destroyed at the end of this statement.
void CheckNotInUse(const std::filesystem::path& file) { OpenLocked(file, false); }

void CheckWhole(const std::filesystem::path& file) {
  Connection db = OpenLocked(file, false);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.get(), "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK)
    throw DatabaseError(file.string() + ": " + sqlite3_errmsg(db.get()));
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
  // quick_check's first row is "ok" for a sound file; otherwise it holds the first problem found,
  // which becomes the reason.
  const int rc = sqlite3_step(raw);
  // A step that yields no row leaves text null, and the engine's message goes into the error
  // instead.
  const auto* text = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)) : nullptr;
  if (text == nullptr || std::string(text) != "ok")
    throw DatabaseError(DamagedTable(file.string(), text ? text : sqlite3_errmsg(db.get())));
}

// A file holding people(id integer, name text) gives "people(id:INTEGER,name:TEXT,);". Tables are
// sorted by name and types are upper-cased, so files that differ only in table creation order or
// in type case compare equal.
std::string SchemaOf(const std::filesystem::path& file) {
  Connection db = OpenLocked(file, false);
  // Runs sql, binding bound as parameter 1 when it is given, and joins the first columns values of
  // each row with ":"; a NULL value contributes empty text.
  const auto rows = [&](const char* sql, int columns, const std::string* bound) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr) != SQLITE_OK)
      throw DatabaseError(file.string() + ": " + sqlite3_errmsg(db.get()));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the string
    // staying alive.
    if (bound) sqlite3_bind_text(raw, 1, bound->data(), static_cast<int>(bound->size()), SQLITE_TRANSIENT);
    std::vector<std::string> out;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      std::string row;
      for (int c = 0; c < columns; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
        row += (c ? ":" : "") + std::string(text ? text : "");
      }
      out.push_back(row);
    }
    if (rc != SQLITE_DONE) throw DatabaseError(file.string() + ": " + sqlite3_errmsg(db.get()));
    return out;
  };
  std::string schema;
  // The sqlite_ filter leaves out SQLite's own tables, such as the sqlite_sequence table that
  // AUTOINCREMENT creates.
  for (const std::string& table :
       rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", 1,
            nullptr)) {
    schema += table + "(";
    for (const std::string& column : rows("SELECT name, upper(type) FROM pragma_table_info(?)", 2, &table))
      schema += column + ",";
    schema += ");";
  }
  return schema;
}

void CopyPlainFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The whole file is held in memory, both to write it and to compare it with the copy read back.
  const auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DatabaseError("Cannot read " + file.string());
    // The extra parentheses keep this a variable built from an iterator range rather than a
    // function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw DatabaseError("Cannot read " + file.string());
    return bytes;
  };
  const std::string bytes = read(from);
  const std::filesystem::path part = to.string() + ".part";
  WriteThenRename(part, to, [&] {
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      if (!out) throw DatabaseError("Cannot write " + part.string());
    }
    // flush only hands the bytes to the system; fsync on a fresh descriptor makes them durable
    // before the rename.
    const int fd = ::open(part.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced) throw DatabaseError("Cannot write " + part.string());
    // Reading part back and comparing it catches a copy that was written short or differently.
    if (read(part) != bytes) throw DatabaseError("The copy of " + from.string() + " differs from it");
  });
}

// Opening the directory itself and syncing it makes its entries durable, such as a name that a
// rename has just placed; a folder that cannot be opened is passed over.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace db::tablecopy
