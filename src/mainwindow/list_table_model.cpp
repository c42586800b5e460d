#include "mainwindow/list_table_model.h"

#include "platform/qt_strings.h"

ListTableModel::ListTableModel(const controller::ListSnapshot& snapshot, QObject* parent)
    : QAbstractTableModel(parent), snapshot_(snapshot), rows_(snapshot.Current()) {}

void ListTableModel::Refresh(int count) {
  beginResetModel();
  rows_ = snapshot_.Current();
  count_ = std::clamp(count, 0, static_cast<int>(rows_->size()));
  endResetModel();
}

const controller::showdelegateintable* ListTableModel::RowAt(int row) const {
  return row >= 0 && row < count_ ? &(*rows_)[static_cast<std::size_t>(row)] : nullptr;
}

int ListTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

int ListTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant ListTableModel::data(const QModelIndex& index, int role) const {
  const auto* row = RowAt(index.row());
  if (!row || role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0: return QString::fromStdString(row->name);
    case 1: return QString::fromStdString(row->organisation);
    case 2: return QString::fromStdString(row->function);
    default: return {};
  }
}

QVariant ListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  static const int titles[] = {3451, 3452, 3453};
  return section >= 0 && section < 3 ? QStr(titles[section]) : QVariant();
}
