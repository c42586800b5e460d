/*
 * Shows the controller's battery list in a sortable table. The model holds a shared snapshot of
 * the list's rows and a count of the rows to show. Each change notice replaces the snapshot,
 * inserts the new rows or resets the model, and redraws the changed row. A sort proxy orders the
 * view by a separate sort role, and the window spreads the column widths over its width on each
 * resize.
 */
#include "diagnostics/battery_status_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

BatteryTableModel::BatteryTableModel(const controller::BatteryList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), rows_(std::make_shared<const controller::BatteryList::Rows>()) {}

int BatteryTableModel::rowCount(const QModelIndex& parent) const {
  // Shows the smaller of the announced count and the snapshot's size: 5 announced over 3 rows
  // shows 3. Only the root index has rows.
  return parent.isValid() ? 0 : std::min(shown_, static_cast<int>(rows_->size()));
}

int BatteryTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant BatteryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const controller::BatteryRow& row = (*rows_)[static_cast<std::size_t>(index.row())];
  // Sorting uses values rather than text. The number column sorts by row index, so ascending is
  // the order the units were seen. The seat sorts by its number, with "-" as -1 ahead of every
  // seat and a non-numeric seat as 0. The level sorts by the raw level, and the other columns by
  // their display text.
  if (role == kSortRole) {
    switch (index.column()) {
      case kNumber: return index.row();
      case kSeat: return row.seat == "-" ? -1 : QString::fromStdString(row.seat).toInt();
      case kLevel: return int{row.level};
      default: break;
    }
    role = Qt::DisplayRole;
  }
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kName: return QString::fromStdString(row.name);
    case kSeat: return QString::fromStdString(row.seat);
    // The level column displays the verdict text but sorts by the numeric level.
    case kLevel: return QString::fromStdString(row.verdict);
    case kTime: return QString::fromStdString(row.time);
    default: return {};
  }
}

QVariant BatteryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The row number column shows no heading; a screen reader still names it.
  if (orientation == Qt::Horizontal && role == Qt::AccessibleTextRole && section == kNumber) return QStr(18680);
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  static constexpr int kHeadings[] = {0, 1760, 1761, 1762, 1763};
  // `kHeadings[0]` is never read, because the number column's heading is empty.
  return section > kNumber && section < kColumns ? QStr(kHeadings[section]) : QString();
}

void BatteryTableModel::RowChanged(int row, int count) {
  // The newest snapshot is taken before counting, so `before` is already bounded by the new size.
  rows_ = list_.Current();
  const int before = rowCount();
  const int after = std::min(count, static_cast<int>(rows_->size()));
  // Growing announces the rows from before to after-1: with 3 shown and 5 announced over 5 rows,
  // rows 3 and 4 are inserted.
  if (after > before) {
    beginInsertRows({}, before, after - 1);
    shown_ = count;
    endInsertRows();
  } else if (after < before) {
    // The list was emptied meanwhile (new settings): its rows are gone.
    beginResetModel();
    shown_ = count;
    endResetModel();
    return;
  }
  shown_ = count;
  // Only a changed row within the shown rows is redrawn, across every column.
  if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void BatteryTableModel::Reset() {
  beginResetModel();
  shown_ = 0;
  // A fresh empty snapshot replaces the model's share of the old rows.
  rows_ = std::make_shared<const controller::BatteryList::Rows>();
  endResetModel();
}

BatteryStatusWindow::BatteryStatusWindow(settings::SettingsStore& store, const controller::BatteryList& list,
                             std::function<void()> resetList, QWidget* parent)
    : ToolWindow(store, settings::kBattStatFormPlace, settings::kBattStatFormShown, parent),
      resetList_(std::move(resetList)) {
  setObjectName(QStringLiteral("BattStatForm"));
  setWindowTitle(QStr(1750));
  setMinimumWidth(kMinimumWidth);
  resize(480, 320);
  model_ = new BatteryTableModel(list, this);
  sorted_ = new QSortFilterProxyModel(this);
  sorted_->setSourceModel(model_);
  sorted_->setSortRole(BatteryTableModel::kSortRole);
  // Dynamic sorting keeps the order as rows are inserted and redrawn.
  sorted_->setDynamicSortFilter(true);
  table_ = new QTableView;
  table_->setObjectName(QStringLiteral("DelegateBatteryStatusTable"));
  table_->setAccessibleName(QStr(19367));
  table_->setModel(sorted_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->setColumnWidth(BatteryTableModel::kNumber, 24);
  // The table starts sorted ascending by the number column, which is the order the units were
  // seen.
  table_->horizontalHeader()->setSortIndicator(BatteryTableModel::kNumber, Qt::AscendingOrder);
  table_->setSortingEnabled(true);
  auto* top = new QVBoxLayout(this);
  top->addWidget(table_);
  auto* exit = new QPushButton(QStr(1755));
  exit->setObjectName(QStringLiteral("ExitButton"));
  connect(exit, &QPushButton::clicked, this, &BatteryStatusWindow::ExitButtonClick);
  top->addWidget(exit, 0, Qt::AlignRight);
  windowplace::Restore(store_, settings::kBattStatFormPlace, *this);
}

void BatteryStatusWindow::BatteryRowChanged(int row, int count) { model_->RowChanged(row, count); }

void BatteryStatusWindow::ResetTable() {
  // The controller's list is emptied before the model, which then holds an empty snapshot until
  // the next notice.
  if (resetList_) resetList_();
  model_->Reset();
}

void BatteryStatusWindow::resizeEvent(QResizeEvent* event) {
  // The base handler runs first, so the widths are worked out from the new size.
  ToolWindow::resizeEvent(event);
  FormResize();
}

void BatteryStatusWindow::FormResize() {
  // The name takes a third of the room beside the number column, the other three two
  // ninths each.
  const int room = width() - table_->x() - table_->columnWidth(BatteryTableModel::kNumber) - 32;
  if (room <= 0) return;
  table_->setColumnWidth(BatteryTableModel::kName, room / 3);
  for (int column : {BatteryTableModel::kSeat, BatteryTableModel::kLevel, BatteryTableModel::kTime})
    table_->setColumnWidth(column, room * 2 / 9);
}
