#pragma once
// A cursor on a table: order by a named index, filter, position, bookmarks, the edit
// buffer with its events, derived fields, master and detail, and change notices.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/table_store.h"

namespace db {

class Table;

// Read access to one record, as the filter, calculation and lookup callbacks see it.
class RecordView {
 public:
  RecordView(const Table& table, const Row& row) : table_(table), row_(row) {}
  Value Get(const std::string& field) const;
  bool IsNull(const std::string& field) const { return db::IsNull(Get(field)); }
  std::string AsString(const std::string& field) const;
  std::int64_t AsInteger(const std::string& field) const;

 private:
  const Table& table_;
  const Row& row_;
};

enum class TableState { Inactive, Browse, Edit, Insert };

// What a change notice says to bound views.
enum class Notice { Reset, Scrolled, RecordChanged };

// Thrown for a text longer than its field: the value is refused, never cut.
class FieldSizeError : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

class Table {
 public:
  using Bookmark = std::int64_t;  // a record's row id
  using FilterFn = std::function<bool(const RecordView&)>;
  using CalcFn = std::function<Value(const RecordView&, const std::string& field)>;
  using BeforeFn = std::function<bool(Table&)>;  // false aborts
  using AfterFn = std::function<void(Table&)>;

  Table(std::string name, std::shared_ptr<TableStore> store);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& Name() const { return name_; }
  const TableDef& Def() const { return store_->Def(); }
  TableStore& Store() const { return *store_; }

  void SetDatabaseFolder(const std::filesystem::path& folder);
  void Open();
  void Close();
  bool Active() const { return state_ != TableState::Inactive; }
  TableState State() const { return state_; }

  // Order: a named index; the empty name is primary-key order.
  void SetIndexName(const std::string& name);
  const std::string& IndexName() const { return indexName_; }

  void SetOnFilterRecord(FilterFn fn);
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }

  // Records.
  int RecordCount() const;
  bool IsEmpty() const { return RecordCount() == 0; }
  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof() const;
  bool Bof() const { return bof_; }
  int RecNo() const;  // 0-based position in the current order, -1 without a record
  void MoveTo(int position);
  Bookmark GetBookmark() const;
  Bookmark BookmarkAt(int position) const;  // 0 when there is no record there
  bool GotoBookmark(Bookmark bookmark);  // false when the record is gone
  void Refresh();
  void FlushBuffers() {}  // every post is already committed

  // Editing.
  void Insert();
  void Append() { Insert(); }
  void Edit();
  bool Post();  // false when a before-post handler aborted; the record stays in edit
  void Cancel();
  void Delete();
  void EmptyTable();

  // Fields of the current record (or of the record being edited).
  Value Get(const std::string& field) const;
  bool IsNull(const std::string& field) const { return db::IsNull(Get(field)); }
  std::string AsString(const std::string& field) const;
  std::int64_t AsInteger(const std::string& field) const;
  double AsFloat(const std::string& field) const;
  std::string DisplayText(const std::string& field) const;
  void Set(const std::string& field, Value value);
  // Text entry as a user types it: converted to the field's kind, with a clear error.
  void SetText(const std::string& field, const std::string& text);
  void Clear(const std::string& field) { Set(field, Value{}); }

  // Random access for grids, without moving the current record.
  Value ValueAt(int position, const std::string& field) const;
  std::string DisplayAt(int position, const std::string& field) const;

  // Derived fields.
  void SetOnCalcFields(CalcFn fn) { calc_ = std::move(fn); }
  void SetLookupSource(const std::string& lookupField, Table* source);

  // Master and detail: shows only records whose detailField equals the master's
  // current masterField; an inserted record takes that key.
  void SetMaster(Table* master, const std::string& masterField, const std::string& detailField);

  // Events.
  BeforeFn beforeInsert, beforePost;
  AfterFn afterInsert, afterPost, afterDelete;

  // Change notices to bound views; held while controls are disabled.
  int AddListener(std::function<void(Notice)> fn);
  void RemoveListener(int id);
  void DisableControls() { ++controlsDisabled_; }
  // Tells bound views to show the records again (derived values changed elsewhere).
  void NotifyChanged() { Notify(Notice::Reset); }
  void EnableControls();

  // What the table's messages call a field (the heading of its column) and the table itself;
  // without one, the field's or the table's own name.
  void SetFieldTitle(const std::string& field, std::string title) { fieldTitles_[field] = std::move(title); }
  void SetTitle(std::string title) { title_ = std::move(title); }
  std::string FieldTitle(const std::string& field) const;
  const std::string& Title() const { return title_.empty() ? name_ : title_; }

  // Formats a value of a field as a grid shows it.
  static std::string Display(const FieldDef& def, const Value& value);

 private:
  friend class RecordView;
  Value FieldOf(const Row& row, int fieldIndex) const;
  const FieldDef& FieldDefOf(const std::string& field, int* index) const;
  void EnsureOrder() const;
  const Row* CurrentRow() const;
  void Notify(Notice notice);
  void PositionOn(std::int64_t rowId);
  std::optional<Value> MasterKey() const;

  std::string name_;
  std::string title_;
  std::map<std::string, std::string> fieldTitles_;
  std::shared_ptr<TableStore> store_;
  int storeObserver_ = 0;
  TableState state_ = TableState::Inactive;
  std::string indexName_;
  FilterFn filter_;
  bool filtered_ = false;
  CalcFn calc_;
  std::map<std::string, Table*> lookupSources_;
  Table* master_ = nullptr;
  std::string masterField_, detailField_;
  int masterListener_ = 0;

  // The current order; rebuilt lazily when the store, index, filter or master key changed.
  mutable std::vector<std::int64_t> order_;
  mutable std::uint64_t orderVersion_ = 0;
  mutable bool orderDirty_ = true;
  mutable std::optional<Value> orderMasterKey_;
  std::int64_t currentId_ = 0;
  mutable int pos_ = 0;
  bool eof_ = true, bof_ = true;

  Row buffer_;  // the record being edited or inserted
  std::int64_t editId_ = 0;

  std::map<int, std::function<void(Notice)>> listeners_;
  int nextListener_ = 1;
  int controlsDisabled_ = 0;
  bool noticePending_ = false;
};

}  // namespace db
