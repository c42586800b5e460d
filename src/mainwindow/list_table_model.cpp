/*
 * Serves a list snapshot to Qt views. It holds the rows the snapshot gave last and shows only the
 * first count of them, with a fourth column filled from a speaking-time callback when one is set.
 * Refresh and SetSpokenTime reset the model; SpokenTimesChanged only asks the views to read column
 * 3 again.
 */
#include "mainwindow/list_table_model.h"

#include "platform/qt_strings.h"

ListTableModel::ListTableModel(const controller::ListSnapshot& snapshot, QObject* parent)
    : QAbstractTableModel(parent), snapshot_(snapshot), rows_(snapshot.Current()) {}

void ListTableModel::Refresh(int count) {
  beginResetModel();
  rows_ = snapshot_.Current();
  // A count of 12 over a 10-row snapshot shows 10 rows; a negative count shows none.
  count_ = std::clamp(count, 0, static_cast<int>(rows_->size()));
  endResetModel();
}

const controller::showdelegateintable* ListTableModel::RowAt(int row) const {
  return row >= 0 && row < count_ ? &(*rows_)[static_cast<std::size_t>(row)] : nullptr;
}

int ListTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

void ListTableModel::SetSpokenTime(std::function<QString(std::uint32_t)> source) {
  beginResetModel();
  spokenTime_ = std::move(source);
  endResetModel();
}

void ListTableModel::SpokenTimesChanged() {
  if (spokenTime_ && count_ > 0) emit dataChanged(index(0, 3), index(count_ - 1, 3), {Qt::DisplayRole});
}

int ListTableModel::columnCount(const QModelIndex& parent) const {
  // The column count depends on whether a source is set, which is why SetSpokenTime resets the
  // model.
  return parent.isValid() ? 0 : spokenTime_ ? 4 : 3;
}

QVariant ListTableModel::data(const QModelIndex& index, int role) const {
  const auto* row = RowAt(index.row());
  if (!row || role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0: return QString::fromStdString(row->name);
    case 1: return QString::fromStdString(row->organisation);
    case 2: return QString::fromStdString(row->function);
    case 3: return spokenTime_ ? spokenTime_(row->unit) : QVariant();
    default: return {};
  }
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers are 1-based, matching the panel's row numbers.
  if (orientation == Qt::Vertical) return section + 1;
  static const int titles[] = {3451, 3452, 3453, 19332};
  // The fourth title, 19332, is reached only while a speaking-time source makes four columns.
  return section >= 0 && section < columnCount() ? QStr(titles[section]) : QVariant();
}
