/*
 * Presents a db::Table as a Qt table model: each saved record is a row read on demand through
 * DisplayAt, each shown field a column, and while a new item is pending one more row whose texts
 * live only in pendingTexts_. The table's notices arrive in TableNotice and lead to Reload, which
 * resets the whole model. While the model changes the table itself, quiet_ is set and those
 * notices are put off to a zero-delay timer, so the view reacts only after the change is posted or
 * cancelled. Edits to saved rows go through PostChange. PostPending inserts the new item the same
 * way.
 */
#include "meeting/agenda_table_model.h"

#include <algorithm>

#include <QTimer>

#include "database/table.h"
#include "dialogs/message_box.h"
#include "platform/qt_strings.h"

namespace {

QString ToQ(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

AgendaTableModel::AgendaTableModel(db::Table& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
  // Hidden fields and auto-increment fields get no column, so column numbers follow fields_, not
  // the definition's field indices.
  for (const db::FieldDef& f : table_.Def().fields)
    if (!f.hidden && f.kind != db::FieldKind::AutoInc) fields_.push_back(f.name);
  // One text per column, so pendingTexts_[column] is in range for every column of the model.
  for (std::size_t i = 0; i < fields_.size(); ++i) pendingTexts_.append(QString());
  // The id is kept so the destructor can remove the listener, whose lambda captures this.
  listener_ = table_.AddListener([this](db::Notice n) { TableNotice(static_cast<int>(n)); });
  // An inactive table shows no saved rows.
  records_ = table_.Active() ? table_.RecordCount() : 0;
}

AgendaTableModel::~AgendaTableModel() { table_.RemoveListener(listener_); }

int AgendaTableModel::FieldSize(int column) const {
  const db::TableDef& def = table_.Def();
  // The column is mapped back to the definition by field name, because fields_ skips hidden and
  // auto-increment fields.
  return def.fields[static_cast<std::size_t>(def.FieldIndex(Field(column)))].size;
}

void AgendaTableModel::QueueCurrentMoved() {
  // Told from inside the table's own change (a post in progress): the view follows once
  // the change is over, so its reaction cannot move the table under it.
  if (movedQueued_) return;
  // movedQueued_ merges notices: any number of them in one pass of the event loop give a single
  // currentMoved.
  movedQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    movedQueued_ = false;
    emit currentMoved();
  });
}

void AgendaTableModel::TableNotice(int notice) {
  // A Scrolled notice only moves the current record; the rows are unchanged, so there is no reset.
  if (static_cast<db::Notice>(notice) == db::Notice::Scrolled) {
    if (!quiet_) QueueCurrentMoved();
    return;
  }
  if (quiet_) {
    // Rows may have moved under an edit in progress: read them again once it is over.
    if (!reloadQueued_) {
      // reloadQueued_ folds every notice raised during one change into one Reload after it.
      reloadQueued_ = true;
      QTimer::singleShot(0, this, [this] {
        reloadQueued_ = false;
        Reload();
      });
    }
    return;
  }
  Reload();
}

void AgendaTableModel::Reload() {
  // A reset keeps a pending row: rowCount still adds it after the newly read count.
  beginResetModel();
  records_ = table_.Active() ? table_.RecordCount() : 0;
  endResetModel();
  QueueCurrentMoved();
}

int AgendaTableModel::BeginNew() {
  // A second call adds no row and returns the row already pending.
  if (pending_) return records_;
  // The new row goes right after the saved ones: with 5 records it is row 5.
  beginInsertRows({}, records_, records_);
  pending_ = true;
  pendingTyped_ = false;
  for (QString& text : pendingTexts_) text.clear();
  endInsertRows();
  return records_;
}

void AgendaTableModel::CancelPending() {
  if (!pending_) return;
  beginRemoveRows({}, records_, records_);
  pending_ = false;
  endRemoveRows();
}

bool AgendaTableModel::PostPending() {
  if (!pending_) return true;
  // An item with no text in any cell is dropped as if cancelled, and that counts as success.
  if (!pendingTyped_) {
    CancelPending();
    return true;
  }
  // Insert, the texts and the post run inside PostChange, so the table's notices are put off until
  // the post is over.
  const bool posted = PostChange([this] {
    table_.Insert();
    for (std::size_t i = 0; i < fields_.size(); ++i)
      table_.SetText(fields_[i], pendingTexts_[static_cast<int>(i)].toStdString());
  });
  // On refusal pending_ stays set, so the typed texts remain in the grid.
  if (!posted) return false;
  pending_ = false;
  // The saved item may sort anywhere, so the whole model is read again.
  Reload();
  return true;
}

bool AgendaTableModel::PostChange(const std::function<void()>& change) {
  bool posted = false;
  // quiet_ is set before the change, so notices raised by it are queued rather than handled
  // midway.
  quiet_ = true;
  try {
    change();
    posted = table_.Post();
  } catch (const std::exception& e) {
    // Cancel undoes whatever part of the change was made before the throw.
    table_.Cancel();
    quiet_ = false;
    dialogs::ShowError(ToQ(e.what()));
    return false;
  }
  // A post that returns false without throwing is undone the same way, but shows no message here.
  if (!posted) table_.Cancel();
  quiet_ = false;
  return posted;
}

int AgendaTableModel::CurrentRow() const {
  // While an item is pending, its row counts as current.
  if (pending_) return records_;
  if (!table_.Active()) return -1;
  return table_.RecNo();
}

void AgendaTableModel::SetCurrentRow(int row) {
  // Negative rows, the pending row itself, an inactive table, and a table that is not browsing are
  // all ignored.
  if (row < 0 || row == PendingRow() || !table_.Active() ||
      table_.State() != db::TableState::Browse)
    return;
  // The row is found again by its record: saving a new item re-sorts the rows.
  const auto target = row < records_ ? table_.BookmarkAt(row) : 0;
  // If the pending item cannot be saved, the current record stays where it was.
  if (pending_ && !PostPending()) return;
  // After posting, a row past the saved records has no record to move to.
  if (row >= records_) return;
  // quiet_ keeps the resulting Scrolled notice from emitting currentMoved back to the view that
  // chose this row.
  quiet_ = true;
  // The row number is the fallback when the bookmark is not found.
  if (!table_.GotoBookmark(target)) table_.MoveTo(row);
  quiet_ = false;
}

int AgendaTableModel::rowCount(const QModelIndex& parent) const {
  // A flat table: no index has children.
  return parent.isValid() ? 0 : records_ + (pending_ ? 1 : 0);
}

int AgendaTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(fields_.size());
}

QVariant AgendaTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  // The pending row is served from its texts, not from the table.
  if (index.row() == PendingRow()) return pendingTexts_[index.column()];
  if (index.row() >= records_ || !table_.Active()) return {};
  return ToQ(table_.DisplayAt(index.row(), Field(index.column())));
}

bool AgendaTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const QString text = value.toString();
  if (index.row() == PendingRow()) {
    pendingTexts_[index.column()] = text;
    // A new item counts as typed only when it holds some text: an editor closed on an
    // empty cell does not make a blank matter.
    pendingTyped_ = std::any_of(pendingTexts_.begin(), pendingTexts_.end(),
                                [](const QString& t) { return !t.trimmed().isEmpty(); });
    emit dataChanged(index, index);
    return true;
  }
  // An unchanged text is not posted, and false tells the view nothing changed.
  if (index.row() >= records_ || data(index, Qt::EditRole).toString() == text) return false;
  if (!PostChange([&] {
        // The edited row becomes the table's current record before its field is set.
        table_.MoveTo(index.row());
        table_.SetText(Field(index.column()), text.toStdString());
      }))
    return false;
  emit dataChanged(index, index);
  return true;
}

QVariant AgendaTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // In the vertical header, only the pending row gets a mark.
  if (orientation == Qt::Vertical)
    return role == Qt::DisplayRole && section == PendingRow() ? QStringLiteral("*") : QVariant();
  // The tooltip shows the whole title of a column narrowed below it.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  const std::string& field = Field(section);
  // The title comes from the string table, picked by field name; every other field gets one shared
  // text.
  return QStr(field == "MatterOrderNumber" ? 13010 : field == "Matter" ? 13011 : 2);
}

Qt::ItemFlags AgendaTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Every valid cell is editable, the pending row included.
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}
