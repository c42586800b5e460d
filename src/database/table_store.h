#pragma once
// One table's file: a SQLite database holding one table "data", opened exclusively,
// with every record kept in memory by row id. Cursors (Table) read the records here.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <utility>
#include <stdexcept>
#include <vector>

#include "database/schema.h"

struct sqlite3;

namespace db {

// An error of the table engine, carrying the engine's message.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A table file that another program (another console on the same data) holds.
class TableInUseError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

// The message that a table file is in use by another console.
std::string InUseText(const std::filesystem::path& file);
// The message that a table file is damaged or no table, with the engine's reason.
std::string DamagedTable(const std::string& file, const std::string& reason);

using Row = std::vector<Value>;  // one value per declared field (derived fields stay null)

class TableStore {
 public:
  explicit TableStore(TableDef def);
  ~TableStore();
  TableStore(const TableStore&) = delete;
  TableStore& operator=(const TableStore&) = delete;

  const TableDef& Def() const { return def_; }
  std::filesystem::path FilePath() const { return folder_ / def_.fileName; }
  void SetFolder(const std::filesystem::path& folder);
  const std::filesystem::path& Folder() const { return folder_; }

  // Open and Close are counted: the file stays open while any cursor has it open.
  void Open();
  void Close();
  bool IsOpen() const { return db_ != nullptr; }

  const std::map<std::int64_t, Row>& Rows() const { return rows_; }
  const Row* Find(std::int64_t rowId) const;

  // Each write is one transaction (or joins the batch that runs); the in-memory copy
  // follows the file.
  std::int64_t Insert(Row row);
  void Update(std::int64_t rowId, const Row& row);
  void Remove(std::int64_t rowId);
  void RemoveAll();
  void Reload();

  // Bulk writes, each one transaction with one change notice: new records (their row ids
  // in order), one field set on many records.
  std::vector<std::int64_t> InsertRows(std::vector<Row> rows);
  void UpdateField(int fieldIndex, const std::vector<std::pair<std::int64_t, Value>>& changes);
  void RemoveRows(const std::vector<std::int64_t>& rowIds);

  // Runs several writes as one transaction (nested calls join the outer one); observers
  // hear of the changes once, when it ends. A failure rolls everything back.
  void Batch(const std::function<void()>& writes);

  // Bumped by every change; cursors rebuild their order when it moves.
  std::uint64_t Version() const { return version_; }

  // Observers told after every change (with the store's new version).
  int Subscribe(std::function<void()> onChange);
  void Unsubscribe(int id);

  // Creates an empty table file for def in folder (replacing nothing: throws if it exists).
  static void Create(const std::filesystem::path& folder, const TableDef& def);
  // True when the table file in folder has a column of that name (false when unreadable).
  static bool HasColumn(const std::filesystem::path& folder, const TableDef& def,
                        const std::string& column);
  // Every record of a table that no program has open, read without a lock and without
  // writing anything (not even a journal), for tools that look at a set beside the console.
  // Throws DatabaseError when the file is missing or not a table, or when its write-ahead
  // file shows it open (or left open by a crash, which only its next open may repair).
  static std::map<std::int64_t, Row> ReadClosed(const std::filesystem::path& folder,
                                                const TableDef& def);

 private:
  void Exec(const char* sql);
  void Load();
  void Changed();
  std::vector<int> StoredFields() const;
  [[noreturn]] void Fail(const std::string& what) const;

  TableDef def_;
  std::filesystem::path folder_;
  sqlite3* db_ = nullptr;
  int openCount_ = 0;
  int batchDepth_ = 0;
  bool changedInBatch_ = false;
  std::map<std::int64_t, Row> rows_;
  std::uint64_t version_ = 0;
  std::map<int, std::function<void()>> observers_;
  int nextObserver_ = 1;
};

}  // namespace db
