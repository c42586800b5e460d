/*
 * Implements the cursor declared in table.h on top of a shared TableStore. EnsureOrder lazily
 * rebuilds order_, the visible row ids, from the store's rows: it keeps only rows matching the
 * master key and the filter, then sorts them by the named index. pos_ and currentId_ mark the
 * current record, and every navigation call first posts a pending edit. Edits go to buffer_ until
 * Post writes them inside one store batch. Change notices go to listeners and are held as one
 * Reset while controls are disabled.
 */
#include "database/table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/string_table.h"

namespace db {
namespace {

// What an operator typed that a field cannot take, told in the operator's language.
constexpr int kNotAWholeNumber = 18817, kNotANumber = 18818, kTextTooLong = 18819, kNotATime = 18820;
// What a record lacks when it is saved, named by the headings the operator sees.
constexpr int kMustHaveValue = 19210, kOutOfRange = 19211, kAddMasterFirst = 19212;

// The typed text as the message quotes it: a long paste is cut short.
std::string Quoted(const std::string& text) {
  // Messages quote at most this many bytes of the typed text.
  constexpr std::size_t kShown = 40;
  if (text.size() <= kShown) return text;
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
  return text.substr(0, cut) + "...";
}

// Looks up the message by its id and fills it with the quoted value.
std::string InputMessage(int text, const std::string& value) { return strings::Fill(strings::Str(text), {value}); }

}  // namespace


// ---- RecordView -------------------------------------------------------------------------

Value RecordView::Get(const std::string& field) const {
  // FieldDefOf throws for an unknown field name. Reading through FieldOf makes calculated and
  // lookup fields resolve from this row, not only stored data.
  int index = 0;
  table_.FieldDefOf(field, &index);
  return table_.FieldOf(row_, index);
}

std::string RecordView::AsString(const std::string& field) const {
  const Value v = Get(field);
  const auto* s = std::get_if<std::string>(&v);
  // Unlike Table::AsString, a non-text value gives an empty string rather than its display text.
  return s ? *s : std::string();
}

std::int64_t RecordView::AsInteger(const std::string& field) const {
  const Value v = Get(field);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  // A double is truncated toward zero by the cast, so 2.9 gives 2. A null or text value gives 0.
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return 0;
}

// ---- Table ------------------------------------------------------------------------------

Table::Table(std::string name, std::shared_ptr<TableStore> store)
    : name_(std::move(name)), store_(std::move(store)) {
  // Any change in the store makes the order stale. The destructor unsubscribes, so this callback
  // never runs on a destroyed table.
  storeObserver_ = store_->Subscribe([this] {
    orderDirty_ = true;
    if (Active()) Notify(Notice::Reset);
  });
}

Table::~Table() {
  // Both callbacks capture this, so they are removed before the table goes away.
  store_->Unsubscribe(storeObserver_);
  if (master_) master_->RemoveListener(masterListener_);
  if (Active()) store_->Close();
}

void Table::SetDatabaseFolder(const std::filesystem::path& folder) {
  // The folder is changed only while the store is closed. A store opened through another holder of
  // the shared pointer keeps its folder.
  if (Active()) throw DatabaseError("Cannot move the open table " + name_);
  if (!store_->IsOpen()) store_->SetFolder(folder);
}

void Table::Open() {
  if (Active()) return;
  store_->Open();
  state_ = TableState::Browse;
  orderDirty_ = true;
  // First builds the order and lands on the first record with a Scrolled notice.
  First();
}

void Table::Close() {
  if (!Active()) return;
  // An unposted edit is dropped, not posted.
  buffer_.clear();
  state_ = TableState::Inactive;
  store_->Close();
  order_.clear();
  currentId_ = 0;
  pos_ = 0;
  eof_ = bof_ = true;
  Notify(Notice::Reset);
}

void Table::SetIndexName(const std::string& name) {
  // The empty name is always accepted and means the store's own row order.
  if (!name.empty() && !Def().FindIndex(name))
    throw DatabaseError(name_ + ": index '" + name + "' not found");
  indexName_ = name;
  orderDirty_ = true;
  Notify(Notice::Reset);
}

void Table::SetOnFilterRecord(FilterFn fn) {
  // Sends no notice; the new filter takes effect at the next order rebuild.
  filter_ = std::move(fn);
  orderDirty_ = true;
}

void Table::SetFiltered(bool on) {
  filtered_ = on;
  orderDirty_ = true;
  if (Active()) {
    EnsureOrder();
    Notify(Notice::Reset);
  }
}

const FieldDef& Table::FieldDefOf(const std::string& field, int* index) const {
  const int i = Def().FieldIndex(field);
  // Every by-name access in this file goes through here, so an unknown field always throws.
  if (i < 0) throw DatabaseError(name_ + ": field '" + field + "' not found");
  if (index) *index = i;
  return Def().fields[static_cast<std::size_t>(i)];
}

Value Table::FieldOf(const Row& row, int fieldIndex) const {
  const FieldDef& f = Def().fields[static_cast<std::size_t>(fieldIndex)];
  switch (f.role) {
    case FieldRole::Data: return row[static_cast<std::size_t>(fieldIndex)];
    // Without a calculation callback, a calculated field reads as null.
    case FieldRole::Calculated: return calc_ ? calc_(RecordView(*this, row), f.name) : Value{};
    case FieldRole::Lookup: {
      auto src = lookupSources_.find(f.name);
      // A lookup reads as null when its source is unset or closed, or when the key is null.
      if (src == lookupSources_.end() || !src->second->Active()) return {};
      const Value key = RecordView(*this, row).Get(f.lookupKey);
      if (db::IsNull(key)) return {};
      const Table& source = *src->second;
      int keyIndex = 0, resultIndex = 0;
      source.FieldDefOf(f.lookupSourceKey, &keyIndex);
      source.FieldDefOf(f.lookupResult, &resultIndex);
      // Keys are auto-increment ids, which are the row ids of the source.
      if (source.Def().AutoIncField() == keyIndex) {
        const auto* id = std::get_if<std::int64_t>(&key);
        const Row* hit = id ? source.Store().Find(*id) : nullptr;
        return hit ? source.FieldOf(*hit, resultIndex) : Value{};
      }
      // Otherwise a linear scan returns the first source row whose key compares equal, with case
      // counting.
      for (const auto& [id, r] : source.Store().Rows())
        if (CompareValues(source.FieldOf(r, keyIndex), key, false) == 0) return source.FieldOf(r, resultIndex);
      return {};
    }
  }
  return {};
}

// Three outcomes: nullopt when there is no master, a null value when the master is closed or
// empty, otherwise the master's field. Insert and EnsureOrder tell these apart.
std::optional<Value> Table::MasterKey() const {
  if (!master_) return std::nullopt;
  if (!master_->Active() || master_->RecordCount() == 0) return Value{};
  return master_->Get(masterField_);
}

void Table::EnsureOrder() const {
  if (!Active()) {
    order_.clear();
    return;
  }
  const auto key = MasterKey();
  // The cached order stands until it is marked dirty, the store's version moves on, or the master
  // key changes.
  if (!orderDirty_ && orderVersion_ == store_->Version() && key == orderMasterKey_) return;
  // Taken before orderMasterKey_ is overwritten, so the position rule below can tell a new master
  // record.
  const bool keyChanged = key != orderMasterKey_;
  orderDirty_ = false;
  orderVersion_ = store_->Version();
  orderMasterKey_ = key;

  int detailIndex = -1;
  if (master_) FieldDefOf(detailField_, &detailIndex);
  order_.clear();
  for (const auto& [id, row] : store_->Rows()) {
    // With a null master key a detail shows no rows at all.
    if (master_ && (db::IsNull(*key) || CompareValues(row[static_cast<std::size_t>(detailIndex)], *key, false) != 0))
      continue;
    if (filtered_ && filter_ && !filter_(RecordView(*this, row))) continue;
    order_.push_back(id);
  }
  if (const IndexDef* index = Def().FindIndex(indexName_)) {
    std::vector<int> fields;
    for (const auto& name : index->fields) fields.push_back(Def().FieldIndex(name));
    const bool ci = index->caseInsensitive;
    const auto compare = [&](const Value& a, const Value& b) {
      const auto* sa = std::get_if<std::string>(&a);
      const auto* sb = std::get_if<std::string>(&b);
      // Natural comparison is used only when both values are text. Other values use the index's
      // case rule.
      return index->natural && sa && sb ? CompareNatural(*sa, *sb) : CompareValues(a, b, ci);
    };
    // The stable sort keeps store order among rows whose index fields are all equal.
    std::stable_sort(order_.begin(), order_.end(), [&](std::int64_t a, std::int64_t b) {
      const Row& ra = *store_->Find(a);
      const Row& rb = *store_->Find(b);
      for (int f : fields) {
        const int c = compare(FieldOf(ra, f), FieldOf(rb, f));
        if (c != 0) return c < 0;
      }
      return false;
    });
  }
  const auto it = std::find(order_.begin(), order_.end(), currentId_);
  // The cursor follows its record to its new place. After the master record changes it starts at
  // the top instead.
  if (it != order_.end() && !keyChanged) {
    pos_ = static_cast<int>(it - order_.begin());
  } else {
    // If the record left the order, the old position is clamped. With 5 visible rows and pos_ at
    // 7, pos_ becomes 4; an empty order gives 0. currentId_ is not updated here.
    pos_ = keyChanged ? 0 : std::clamp(pos_, 0, std::max(0, static_cast<int>(order_.size()) - 1));
  }
}

const Row* Table::CurrentRow() const {
  EnsureOrder();
  if (order_.empty()) return nullptr;
  // EnsureOrder has left pos_ inside the order whenever the order is not empty.
  return store_->Find(order_[static_cast<std::size_t>(pos_)]);
}

int Table::RecordCount() const {
  EnsureOrder();
  return static_cast<int>(order_.size());
}

void Table::PositionOn(std::int64_t rowId) {
  // Setting the id before forcing a rebuild lets EnsureOrder find the row. If the filter hides it,
  // currentId_ becomes whatever record the clamped position holds.
  currentId_ = rowId;
  orderDirty_ = true;
  EnsureOrder();
  currentId_ = order_.empty() ? 0 : order_[static_cast<std::size_t>(pos_)];
  eof_ = bof_ = order_.empty();
}

void Table::First() {
  if (state_ == TableState::Edit || state_ == TableState::Insert) {
    // If a before-post handler refuses, the cursor stays where it is. A post that throws passes
    // its error to the caller.
    if (!Post()) return;
  }
  EnsureOrder();
  pos_ = 0;
  currentId_ = order_.empty() ? 0 : order_[0];
  eof_ = bof_ = order_.empty();
  Notify(Notice::Scrolled);
}

void Table::Last() {
  if (state_ == TableState::Edit || state_ == TableState::Insert) {
    if (!Post()) return;
  }
  EnsureOrder();
  pos_ = std::max(0, static_cast<int>(order_.size()) - 1);
  currentId_ = order_.empty() ? 0 : order_[static_cast<std::size_t>(pos_)];
  eof_ = bof_ = order_.empty();
  Notify(Notice::Scrolled);
}

void Table::Next() {
  if (state_ == TableState::Edit || state_ == TableState::Insert) {
    if (!Post()) return;
  }
  EnsureOrder();
  // Moving forward always leaves the start. At the last record only eof_ is set, and no notice is
  // sent.
  bof_ = false;
  if (pos_ + 1 < static_cast<int>(order_.size())) {
    ++pos_;
    currentId_ = order_[static_cast<std::size_t>(pos_)];
    eof_ = false;
    Notify(Notice::Scrolled);
  } else {
    eof_ = true;
  }
}

void Table::Prior() {
  if (state_ == TableState::Edit || state_ == TableState::Insert) {
    if (!Post()) return;
  }
  EnsureOrder();
  // Mirrors Next: at the first record only bof_ is set.
  eof_ = false;
  if (pos_ > 0) {
    --pos_;
    currentId_ = order_[static_cast<std::size_t>(pos_)];
    bof_ = false;
    Notify(Notice::Scrolled);
  } else {
    bof_ = true;
  }
}

bool Table::Eof() const {
  EnsureOrder();
  // An empty order always counts as end of file, whatever the flag says.
  return eof_ || order_.empty();
}

int Table::RecNo() const {
  EnsureOrder();
  return order_.empty() ? -1 : pos_;
}

void Table::MoveTo(int position) {
  EnsureOrder();
  // An out-of-range position is ignored before any pending edit is posted.
  if (position < 0 || position >= static_cast<int>(order_.size())) return;
  if (state_ == TableState::Edit || state_ == TableState::Insert) {
    if (!Post()) return;
    // The post may have added, moved or filtered records, so the order is rebuilt before moving.
    EnsureOrder();
  }
  pos_ = position;
  currentId_ = order_[static_cast<std::size_t>(pos_)];
  eof_ = bof_ = false;
  Notify(Notice::Scrolled);
}

Table::Bookmark Table::BookmarkAt(int position) const {
  EnsureOrder();
  // 0 stands for no record, as the header says.
  if (position < 0 || position >= static_cast<int>(order_.size())) return 0;
  return order_[static_cast<std::size_t>(position)];
}

Table::Bookmark Table::GetBookmark() const {
  EnsureOrder();
  return order_.empty() ? 0 : order_[static_cast<std::size_t>(pos_)];
}

bool Table::GotoBookmark(Bookmark bookmark) {
  EnsureOrder();
  // A linear search. A record that was deleted or is now filtered out gives false.
  const auto it = std::find(order_.begin(), order_.end(), bookmark);
  if (it == order_.end()) return false;
  MoveTo(static_cast<int>(it - order_.begin()));
  return true;
}

void Table::Refresh() {
  if (state_ == TableState::Edit || state_ == TableState::Insert) {
    if (!Post()) return;
  }
  // Reloading does not change the cursor directly. The order is rebuilt on the next access once
  // the store's version has moved on.
  store_->Reload();
}

void Table::Insert() {
  if (!Active()) throw DatabaseError(name_ + " is not open");
  if (state_ == TableState::Edit || state_ == TableState::Insert) {
    if (!Post()) return;
  }
  // A detail record belongs to a saved master record: a master still being typed is posted
  // first, and without a master record there is nothing to add to (the record would be
  // stored under no master and never be seen again).
  if (master_ && (master_->state_ == TableState::Edit || master_->state_ == TableState::Insert) &&
      !master_->Post())
    return;
  // This is the master's current key after any posting above. A null value means the master is
  // closed or has no record.
  const std::optional<Value> key = MasterKey();
  if (key && db::IsNull(*key))
    throw DatabaseError(strings::Fill(strings::Str(kAddMasterFirst), {master_->Title()}));
  // A refusing before-insert handler leaves the table as it was, without an error.
  if (beforeInsert && !beforeInsert(*this)) return;
  // Every field of the new record starts as null.
  buffer_.assign(Def().fields.size(), Value{});
  if (master_) {
    int detailIndex = 0;
    FieldDefOf(detailField_, &detailIndex);
    // key holds a value whenever master_ is set, so the new record joins the master's current
    // record.
    buffer_[static_cast<std::size_t>(detailIndex)] = *key;
  }
  // A record being inserted has no row id until Post stores it.
  editId_ = 0;
  state_ = TableState::Insert;
  if (afterInsert) afterInsert(*this);
  Notify(Notice::RecordChanged);
}

void Table::Edit() {
  if (!Active()) throw DatabaseError(name_ + " is not open");
  // Calling Edit again while already editing keeps the current buffer.
  if (state_ == TableState::Edit || state_ == TableState::Insert) return;
  const Row* row = CurrentRow();
  if (!row) {
    // Editing with no current record starts a new one instead.
    Insert();
    return;
  }
  buffer_ = *row;
  // CurrentRow has just brought the order up to date, so this id belongs to the row copied into
  // the buffer.
  editId_ = order_[static_cast<std::size_t>(pos_)];
  state_ = TableState::Edit;
}

bool Table::Post() {
  if (state_ != TableState::Edit && state_ != TableState::Insert) return true;
  if (beforePost && !beforePost(*this)) return false;
  for (std::size_t i = 0; i < Def().fields.size(); ++i) {
    const FieldDef& f = Def().fields[i];
    // Only stored data fields are checked. When this throws, the table stays in edit state with
    // its buffer.
    if (f.required && f.role == FieldRole::Data && db::IsNull(buffer_[i]))
      throw DatabaseError(strings::Fill(strings::Str(kMustHaveValue), {FieldTitle(f.name)}));
  }
  // Views hear of the change only once the record is posted: a view that moved the
  // cursor while the table is still in edit state would post the record again.
  const TableState editState = state_;
  const std::int64_t editedId = editId_;
  Row edited = buffer_;
  // Holds every notice raised inside the batch, including PositionOn's and afterPost's. One Reset
  // goes out after the batch succeeds.
  ++controlsDisabled_;
  try {
    // The record and whatever its after-post rules change are one transaction: a rule
    // that undoes the change (a seat number in use) leaves nothing half done on disk.
    store_->Batch([&] {
      const std::int64_t id =
          editState == TableState::Insert ? store_->Insert(buffer_) : (store_->Update(editId_, buffer_), editId_);
      state_ = TableState::Browse;
      buffer_.clear();
      // Moves the cursor onto the posted record, wherever the index order has put it.
      PositionOn(id);
      if (afterPost) afterPost(*this);
    });
  } catch (...) {
    --controlsDisabled_;
    // Rolled back: the record is still being edited, as it was before the post.
    state_ = editState;
    editId_ = editedId;
    // The copy taken before the batch restores the buffer, since the batch cleared it.
    buffer_ = std::move(edited);
    throw;
  }
  --controlsDisabled_;
  noticePending_ = false;  // the notice below covers it
  Notify(Notice::Reset);
  return true;
}

void Table::Cancel() {
  if (state_ != TableState::Edit && state_ != TableState::Insert) return;
  // Only the buffer is dropped; the store is not touched.
  state_ = TableState::Browse;
  buffer_.clear();
  Notify(Notice::RecordChanged);
}

void Table::Delete() {
  if (state_ == TableState::Insert) {
    // A record that is still being inserted is only discarded; nothing stored is removed.
    Cancel();
    return;
  }
  if (state_ == TableState::Edit) Cancel();
  if (!Active() || !CurrentRow()) throw DatabaseError(name_ + ": no record to delete");
  const int position = pos_;
  store_->Remove(order_[static_cast<std::size_t>(pos_)]);
  EnsureOrder();
  // The cursor keeps its position number. Deleting the last of 3 records at position 2 leaves
  // position 1.
  pos_ = std::clamp(position, 0, std::max(0, static_cast<int>(order_.size()) - 1));
  currentId_ = order_.empty() ? 0 : order_[static_cast<std::size_t>(pos_)];
  eof_ = bof_ = order_.empty();
  if (afterDelete) afterDelete(*this);
  Notify(Notice::Reset);
}

void Table::EmptyTable() {
  if (!Active()) throw DatabaseError(name_ + " is not open");
  // Any pending edit is dropped first, because its row is about to vanish.
  Cancel();
  store_->RemoveAll();
  First();
}

Value Table::Get(const std::string& field) const {
  int index = 0;
  FieldDefOf(field, &index);
  // While editing, fields come from the buffer, and calculated and lookup fields are worked out
  // from it too.
  if (state_ == TableState::Edit || state_ == TableState::Insert) return FieldOf(buffer_, index);
  const Row* row = CurrentRow();
  return row ? FieldOf(*row, index) : Value{};
}

std::string Table::AsString(const std::string& field) const {
  const Value v = Get(field);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  // A value that is not text is formatted as a grid shows it.
  return DisplayText(field);
}

std::int64_t Table::AsInteger(const std::string& field) const {
  const Value v = Get(field);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return *i;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  return 0;
}

double Table::AsFloat(const std::string& field) const {
  const Value v = Get(field);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  return 0.0;
}

std::string Table::Display(const FieldDef& def, const Value& value) {
  if (db::IsNull(value)) return {};
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  // A time is held as whole seconds, so std::get expects an integer.
  if (def.kind == FieldKind::Time) return FormatTime(std::get<std::int64_t>(value));
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  char buf[64];
  // Currency always shows two decimals. %g shows six significant digits, so 1234567.0 shows as
  // 1.23457e+06.
  std::snprintf(buf, sizeof buf, def.kind == FieldKind::Currency ? "%.2f" : "%g", std::get<double>(value));
  std::string text = buf;
  // A number shows with the decimal separator of the program's language, as everywhere else in
  // the program (typed, either separator is taken).
  if (def.kind == FieldKind::Float) std::replace(text.begin(), text.end(), '.', strings::DecimalSeparator());
  return text;
}

std::string Table::FieldTitle(const std::string& field) const {
  const auto it = fieldTitles_.find(field);
  // A field without a title is named by its own field name.
  return it != fieldTitles_.end() ? it->second : field;
}

std::string Table::DisplayText(const std::string& field) const {
  return Display(FieldDefOf(field, nullptr), Get(field));
}

void Table::Set(const std::string& field, Value value) {
  if (!Active()) throw DatabaseError(name_ + " is not open");
  int index = 0;
  const FieldDef& f = FieldDefOf(field, &index);
  // Calculated, lookup and read-only fields refuse every value.
  if (f.role != FieldRole::Data || f.readOnly) throw DatabaseError(name_ + ": field '" + field + "' cannot be modified");
  // A first Set on a browsed record starts editing it, or starts a new record when there is none.
  if (state_ == TableState::Browse) Edit();
  // Edit falls back to adding a record, which a before-insert rule or a master record that
  // cannot be saved may refuse: then there is no record to take the value.
  if (state_ != TableState::Edit && state_ != TableState::Insert)
    throw DatabaseError(name_ + ": no record to change: '" + field + "' was not set");
  // A null value skips the type checks. A required field is checked only when the record is
  // posted.
  if (!db::IsNull(value)) {
    switch (f.kind) {
      case FieldKind::Text: {
        const auto* s = std::get_if<std::string>(&value);
        if (!s) throw DatabaseError(name_ + ": field '" + field + "' takes a text");
        // The length is counted in characters, not bytes. A text that is too long is refused
        // whole.
        if (f.size > 0 && Utf8Length(*s) > static_cast<std::size_t>(f.size))
          throw FieldSizeError(strings::Format(strings::Str(kTextTooLong), {f.size}));
        break;
      }
      case FieldKind::Float:
      case FieldKind::Currency:
        // A whole number given to a decimal field is stored as a double.
        if (const auto* i = std::get_if<std::int64_t>(&value)) value = static_cast<double>(*i);
        if (!std::holds_alternative<double>(value)) throw DatabaseError(name_ + ": field '" + field + "' takes a number");
        break;
      default: {
        const auto* i = std::get_if<std::int64_t>(&value);
        if (!i) throw DatabaseError(name_ + ": field '" + field + "' takes a whole number");
        if (f.kind == FieldKind::SmallInt && (*i < -32768 || *i > 32767))
          throw DatabaseError(strings::Fill(strings::Format(strings::Str(kOutOfRange), {*i, -32768, 32767}), {FieldTitle(field)}));
        // A time of day runs from 0 to 86399 seconds.
        if (f.kind == FieldKind::Time && (*i < 0 || *i >= 24 * 3600))
          throw DatabaseError(name_ + ": not a time of day for " + field);
      }
    }
  }
  buffer_[static_cast<std::size_t>(index)] = std::move(value);
  // Each accepted value sends its own RecordChanged notice.
  Notify(Notice::RecordChanged);
}

void Table::SetText(const std::string& field, const std::string& text) {
  const FieldDef& f = FieldDefOf(field, nullptr);
  std::string trimmed = text;
  if (f.kind != FieldKind::Text) {
    // Only spaces are trimmed, and only for fields that are not text. A text field keeps what was
    // typed.
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    trimmed.erase(trimmed.find_last_not_of(' ') + 1);
  }
  // Empty input clears the field. For a text field this happens only when nothing at all was
  // typed.
  if (trimmed.empty()) {
    Set(field, Value{});
    return;
  }
  switch (f.kind) {
    case FieldKind::Text: Set(field, text); return;
    case FieldKind::Time: {
      const auto seconds = ParseTime(trimmed);
      if (!seconds) throw DatabaseError(InputMessage(kNotATime, Quoted(text)));
      Set(field, *seconds);
      return;
    }
    case FieldKind::Float:
    case FieldKind::Currency: {
      std::string number = trimmed;
      // Either separator is accepted: "1,5" parses as 1.5. "1.234,5" becomes "1.234.5", which does
      // not parse whole and is refused.
      std::replace(number.begin(), number.end(), ',', '.');
      double d = 0;
      const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), d);
      // The whole text must be consumed, and infinities and NaN are refused.
      if (ec != std::errc{} || ptr != number.data() + number.size() || !std::isfinite(d))
        throw DatabaseError(InputMessage(kNotANumber, Quoted(text)));
      Set(field, d);
      return;
    }
    default: {
      std::int64_t i = 0;
      // std::from_chars takes no leading '+', so "+5" is refused, as is "12a".
      const auto [ptr, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), i);
      if (ec != std::errc{} || ptr != trimmed.data() + trimmed.size())
        throw DatabaseError(InputMessage(kNotAWholeNumber, Quoted(text)));
      Set(field, i);
    }
  }
}

Value Table::ValueAt(int position, const std::string& field) const {
  EnsureOrder();
  // Reading a cell never moves the cursor. An out-of-range position reads as null.
  if (position < 0 || position >= static_cast<int>(order_.size())) return {};
  // The record being edited shows its edit buffer, wherever the order has put it (or not at
  // all, when the filter leaves it out); a record being inserted is not in the order yet,
  // so every position shows a stored record.
  if (state_ == TableState::Edit && order_[static_cast<std::size_t>(position)] == editId_)
    return Get(field);
  int index = 0;
  FieldDefOf(field, &index);
  return FieldOf(*store_->Find(order_[static_cast<std::size_t>(position)]), index);
}

std::string Table::DisplayAt(int position, const std::string& field) const {
  return Display(FieldDefOf(field, nullptr), ValueAt(position, field));
}

void Table::SetLookupSource(const std::string& lookupField, Table* source) {
  if (FieldDefOf(lookupField, nullptr).role != FieldRole::Lookup)
    throw DatabaseError(name_ + ": '" + lookupField + "' is not a lookup field");
  // The source table is held as a plain pointer and is not owned.
  lookupSources_[lookupField] = source;
}

void Table::SetMaster(Table* master, const std::string& masterField, const std::string& detailField) {
  // A table follows only one master at a time.
  if (master_) master_->RemoveListener(masterListener_);
  master_ = master;
  masterField_ = masterField;
  detailField_ = detailField;
  orderDirty_ = true;
  if (master_)
    masterListener_ = master_->AddListener([this](Notice) {
      // The detail is told to redraw only when the master's key differs from the key its order was
      // built with.
      if (MasterKey() != orderMasterKey_) Notify(Notice::Reset);
    });
}

int Table::AddListener(std::function<void(Notice)> fn) {
  listeners_[nextListener_] = std::move(fn);
  // Ids start at 1 and are never reused.
  return nextListener_++;
}

// Removing an unknown id does nothing.
void Table::RemoveListener(int id) { listeners_.erase(id); }

void Table::EnableControls() {
  // The counter never drops below zero. Reaching zero with a held notice sends one Reset in place
  // of all of them.
  if (controlsDisabled_ > 0 && --controlsDisabled_ == 0 && noticePending_) {
    noticePending_ = false;
    Notify(Notice::Reset);
  }
}

void Table::Notify(Notice notice) {
  if (controlsDisabled_ > 0) {
    // Any notice held while disabled comes back as a Reset.
    noticePending_ = true;
    return;
  }
  // Iterating a copy lets a listener add or remove listeners while notices are being sent.
  const auto listeners = listeners_;
  for (const auto& [id, fn] : listeners) fn(notice);
}

}  // namespace db
