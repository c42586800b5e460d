/*
 * Adapts a Table to Qt's item model for a grid: the table's cursor is the current row, an insert
 * in progress shows as an extra last row, and each column reads a field or derives its text from
 * one. Edits go through setData, which first moves to the edited row by posting pending changes;
 * database refusals are shown and kept in lastSetRefused_. The table's notices come back through
 * OnNotice, which resets or repaints and reports the current row.
 */
#include "widgets/table_model.h"

#include <QScopedValueRollback>

#include "database/seat_flags.h"
#include "dialogs/message_box.h"

namespace db {
namespace {

void ShowRefusal(const std::exception& e) { dialogs::ShowError(QString::fromStdString(e.what())); }

}  // namespace

TableModel::TableModel(Table& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {
  // The listener is removed in the destructor; shownRows_ starts at the current count so a notice
  // can tell whether rows were added or removed.
  listener_ = table_.AddListener([this](Notice notice) { OnNotice(notice); });
  shownRows_ = rowCount();
}

TableModel::~TableModel() { table_.RemoveListener(listener_); }

void TableModel::SetColumns(std::vector<Column> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  // Worked out once: the grid asks for every cell it paints.
  editable_.clear();
  for (const Column& column : columns_) {
    editable_.push_back(Editable(column));
    // The table's messages name a field by the heading the operator sees.
    const bool ownField = !column.derive || column.derivedFrom == column.field;
    if (!column.title.isEmpty() && ownField) table_.SetFieldTitle(column.field, column.title.toStdString());
  }
  shownRows_ = rowCount();
  endResetModel();
}

int TableModel::ColumnOf(const std::string& field) const {
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].field == field) return static_cast<int>(i);
  return -1;
}

void TableModel::SetPickList(int column, const QStringList& items) {
  // at() throws for a column outside the list.
  columns_.at(static_cast<std::size_t>(column)).pickList = items;
}

int TableModel::CurrentRow() const {
  // While inserting, the new record is the row after the last, e.g. row 5 of a table with five
  // records.
  if (table_.State() == TableState::Insert) return table_.RecordCount();
  return table_.RecNo();
}

bool TableModel::PostPending() {
  // A window that posts when it loses the focus would post again while the refusal of
  // this post is on screen, and show the same message twice.
  if (posting_) return false;
  const QScopedValueRollback guard(posting_, true);
  try {
    return table_.Post();
  } catch (const DatabaseError& e) {
    ShowRefusal(e);
    return false;
  }
}

bool TableModel::MoveToRow(int row) {
  // The bookmark is taken before posting because a post can reorder records; a zero bookmark is
  // not looked up and counts as reached.
  if (row == CurrentRow()) return true;
  const Table::Bookmark target = table_.BookmarkAt(row);
  if (!PostPending()) return false;
  // The post may have moved records; the bookmark finds the chosen one again.
  return target == 0 || table_.GotoBookmark(target);
}

int TableModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !table_.Active()) return 0;
  // One more row while inserting, for the record not yet posted.
  return table_.RecordCount() + (table_.State() == TableState::Insert ? 1 : 0);
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString TableModel::Display(int row, const std::string& field) const {
  if (table_.State() == TableState::Insert && row == table_.RecordCount())
    return QString::fromStdString(table_.DisplayText(field));
  return QString::fromStdString(table_.DisplayAt(row, field));
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const Column& column = ColumnAt(index.column());
  // A derived column's text comes from its derivedFrom field through derive, for both roles, and
  // never gets nullText.
  if (column.derive) return column.derive(Display(index.row(), column.derivedFrom));
  const QString text = Display(index.row(), column.field);
  // The editor starts from the value itself, never from the text that stands for none.
  if (role == Qt::DisplayRole && text.isEmpty() && !column.nullText.isEmpty()) return column.nullText;
  return text;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  // The tooltip shows the whole title of a column narrowed below it.
  return ColumnAt(section).title;
}

void TableModel::DerivedChanged() {
  const int rows = rowCount();
  // Every row of each derived column is repainted; nothing is emitted on an empty model.
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].derive && rows > 0)
      emit dataChanged(index(0, static_cast<int>(c)), index(rows - 1, static_cast<int>(c)), {Qt::DisplayRole});
}

bool TableModel::Editable(const Column& column) const {
  if (column.readOnly || column.derive) return false;
  if (column.setter) return true;
  const FieldDef& def =
      table_.Def().fields[static_cast<std::size_t>(table_.Def().FieldIndex(column.field))];
  // A plain column is editable only for a data field that is neither read-only nor auto-increment.
  return def.role == FieldRole::Data && !def.readOnly && def.kind != FieldKind::AutoInc;
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (editable_.at(static_cast<std::size_t>(index.column()))) f |= Qt::ItemIsEditable;
  return f;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Cleared first so DbGrid::SaveAndPost reads the outcome of this call only.
  lastSetRefused_ = false;
  if (!index.isValid() || role != Qt::EditRole) return false;
  const Column& column = ColumnAt(index.column());
  if (!editable_.at(static_cast<std::size_t>(index.column()))) return false;
  // A refused move to the row counts as a refused set; the post's refusal was already shown.
  if (!MoveToRow(index.row())) {
    lastSetRefused_ = true;
    return false;
  }
  const std::string text = value.toString().toStdString();
  // An unchanged value in a browsed record is not written, so opening and closing a cell leaves
  // the record as it was.
  if (table_.State() == TableState::Browse && text == table_.DisplayText(column.field)) return true;
  try {
    if (column.setter)
      column.setter(table_, text);
    else
      table_.SetText(column.field, text);
  } catch (const DatabaseError& e) {
    lastSetRefused_ = true;
    ShowRefusal(e);
    return false;
  }
  return true;
}

void TableModel::OnNotice(Notice notice) {
  const int rows = rowCount();
  // A changed row count is handled as a full reset, since which rows came or went is not known
  // here.
  if (notice == Notice::Reset || rows != shownRows_) {
    beginResetModel();
    shownRows_ = rows;
    endResetModel();
  } else if (notice == Notice::RecordChanged && rows > 0) {
    const int row = CurrentRow();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
  // Sent after every notice, so the grid's selection follows the cursor.
  emit currentRowMoved(CurrentRow());
}

void ShowFlagsInLanguage(std::vector<TableModel::Column>& columns) {
  for (TableModel::Column& column : columns)
    if (column.field == "Present" || column.field == "Voting") {
      // The flag columns become derived from their own field: shown through ShownSeatFlag,
      // read-only, and still titled by SetColumns.
      column.derivedFrom = column.field;
      column.derive = [](const QString& stored) {
        return QString::fromStdString(ShownSeatFlag(stored.toStdString()));
      };
    }
}

}  // namespace db
