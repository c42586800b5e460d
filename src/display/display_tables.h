#pragma once
// The display's three tables: the speaker and reply lists (row number, name, organisation,
// function) and the vote list (row number, result, name, organisation, function), with the
// looks of their cells and of their heading row and row-number column. Nothing can be
// selected or edited; a refresh repaints only the rows that changed.

#include <QAbstractTableModel>
#include <memory>
#include <string>
#include <vector>

#include "common/seat_snapshot.h"
#include "controller/notices.h"
#include "display/display_looks.h"

class QTableView;

namespace controller {
class VoteJob;
}

namespace display {

class ListRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ListRowsModel(QObject* parent = nullptr);

  // The list the rows come from (kept by the caller); null shows none.
  void SetSource(const controller::ListSnapshot* snapshot);
  // Shows the newest snapshot with count rows.
  void Refresh(int count);
  int Count() const { return count_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  const controller::ListSnapshot* source_ = nullptr;
  std::shared_ptr<const controller::ListSnapshot::Rows> rows_;
  int count_ = 0;
};

// One row per voter of the vote under way, in voter order.
class VoteRowsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit VoteRowsModel(QObject* parent = nullptr);

  // The voting job whose seat list and result texts are shown (kept by the caller; null
  // shows none); absentText stands for a voter who is not present and voting, waitingText
  // for a present voter not read yet.
  void SetSource(const controller::VoteJob* job, const QString& absentText, const QString& waitingText);
  // The job's seat list taken anew: its voters become the rows.
  void RebuildRows();
  // The newest result texts: the result column repaints where it changed.
  void RefreshResults();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QString ResultText(int row) const;

  const controller::VoteJob* job_ = nullptr;
  QString absentText_, waitingText_;
  std::shared_ptr<const seats::SeatList> seats_;
  std::shared_ptr<const std::vector<std::string>> results_;
  std::vector<int> presentIndex_;  // per voter: its present-voter position, or -1
};

// A table as the display shows it: no selection, no editing, no focus, no scroll bars,
// rows of one fixed height.
QTableView* MakeDisplayTable(QWidget* parent, const QString& name, QAbstractItemModel* model);
// The cells' look and the heading row's and row-number column's look at a pixel size; the
// fixed look's font goes to the row-number column, and to the heading row too when
// headingFont is set.
void StyleTable(QTableView& table, const Look& cells, const Look& fixed, int pixelSize, bool headingFont);
// The row-number column's width, then each other column the same share of what is left
// of width (integer division).
void SetAutomaticWidths(QTableView& table, int width);

}  // namespace display
