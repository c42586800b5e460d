/*
 * Serves a fixed, read-only table of sample rows for previews. The constructor fills the headings
 * and ten rows once, and the model overrides only read them. Every row repeats the three speaker
 * heading texts with a row suffix; with vote, four vote headings are used and each row gets "----"
 * in front.
 */
#include "display/preview_rows.h"

#include "platform/qt_strings.h"

namespace display {

namespace {
constexpr int kSampleRows = 10;
}

PreviewRowsModel::PreviewRowsModel(bool vote, QObject* parent) : QAbstractTableModel(parent) {
  if (vote)
    headings_ = {QStr(3350), QStr(3351), QStr(3352), QStr(3353)};
  else
    headings_ = {QStr(3451), QStr(3452), QStr(3453)};
  for (int n = 0; n < kSampleRows; ++n) {
    // Row n's suffix is "_" followed by n, so row 3 shows each of the three texts followed by
    // "_3".
    const QString suffix = QStringLiteral("_%1").arg(n);
    QStringList row{QStr(3451) + suffix, QStr(3452) + suffix, QStr(3453) + suffix};
    if (vote) row.prepend(QStringLiteral("----"));
    rows_.push_back(row);
  }
}

int PreviewRowsModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent, meaning a child level, has no rows and no columns.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PreviewRowsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(headings_.size());
}

QVariant PreviewRowsModel::data(const QModelIndex& index, int role) const {
  // Roles other than display, and indexes outside the table, get an empty QVariant.
  if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= rowCount() || index.column() < 0 ||
      index.column() >= columnCount())
    return {};
  return rows_[static_cast<std::size_t>(index.row())][index.column()];
}

QVariant PreviewRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers count from 1, so section 0 shows 1.
  if (orientation == Qt::Vertical) return section + 1;
  return section >= 0 && section < headings_.size() ? QVariant(headings_[section]) : QVariant();
}

}  // namespace display
