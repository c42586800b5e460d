#pragma once
// `BatteryStatusWindow`: the battery level of every delegate unit whose key was pressed, as the
// controller's battery list holds it: name, seat, verdict and the time of the report, one
// row per unit in the order the units were first seen (a click on a heading sorts by that
// column). Each `BatteryRowChanged` notice grows the table to the list's row count and
// redraws the changed row.

#include <QAbstractTableModel>
#include <functional>
#include <memory>

#include "controller/battery_list.h"
#include "diagnostics/tool_window.h"

class QPushButton;
class QSortFilterProxyModel;
class QTableView;

// The battery list as a table: column 0 (no heading) numbers the rows in the order seen.
class BatteryTableModel : public QAbstractTableModel {
 public:
  enum Column { kNumber, kName, kSeat, kLevel, kTime, kColumns };
  static constexpr int kSortRole = Qt::UserRole;

  explicit BatteryTableModel(const controller::BatteryList& list, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The list's row `row` changed and it now holds `count` rows.
  void RowChanged(int row, int count);
  void Reset();

 private:
  const controller::BatteryList& list_;
  std::shared_ptr<const controller::BatteryList::Rows> rows_;
  int shown_ = 0;
};

class BatteryStatusWindow : public ToolWindow {
  Q_OBJECT

 public:
  // `resetList` empties the controller's battery list.
  BatteryStatusWindow(settings::SettingsStore& store, const controller::BatteryList& list,
                std::function<void()> resetList, QWidget* parent = nullptr);

  // The `BatteryRowChanged` notice.
  void BatteryRowChanged(int row, int count);
  // A meeting starts or stops: the list and the table start afresh.
  void ResetTable();
  void ExitButtonClick() { close(); }
  QTableView* Table() const { return table_; }
  static constexpr int kMinimumWidth = 360;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormResize();

  std::function<void()> resetList_;
  BatteryTableModel* model_ = nullptr;
  QSortFilterProxyModel* sorted_ = nullptr;
  QTableView* table_ = nullptr;
};
