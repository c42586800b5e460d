#pragma once
// The agenda editor's grid model over the agenda table: one row per item in the table's
// order, one column per visible field, and a new item that stays in the grid (last row)
// until it is posted. An edited cell of a saved item is posted at once.

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace db {
class Table;
}

class AgendaTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  AgendaTableModel(db::Table& table, QObject* parent = nullptr);
  ~AgendaTableModel() override;

  // The field shown in a column.
  const std::string& Field(int column) const { return fields_[static_cast<std::size_t>(column)]; }
  int FieldSize(int column) const;

  // Starts a new item as the last row; returns its row.
  int BeginNew();
  // The row of the new item, or -1.
  int PendingRow() const { return pending_ ? records_ : -1; }
  // Saves the new item; an item nobody typed into is dropped. False (after the message)
  // when the table refused it: the item stays in the grid.
  bool PostPending();
  // Drops the new item unsaved.
  void CancelPending();

  // The table's current item as a row (the new item while one is pending).
  int CurrentRow() const;
  // Makes the item on row current in the table, saving a pending new item first.
  void SetCurrentRow(int row);

  // Reads the table again.
  void Reload();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The table's current record moved, or the rows were read again (queued: the grid
  // follows once the table's change is over).
  void currentMoved();

 private:
  void TableNotice(int notice);
  void QueueCurrentMoved();
  // Makes one change to the table and posts it. False when the table refused it: the
  // change is undone and, for an error, the message box says why.
  bool PostChange(const std::function<void()>& change);

  db::Table& table_;
  std::vector<std::string> fields_;
  int listener_ = 0;
  int records_ = 0;       // rows of saved items, as last read
  bool pending_ = false;  // a new item is shown as the last row
  bool pendingTyped_ = false;
  QStringList pendingTexts_;
  bool quiet_ = false;  // our own change is being made: notices are handled afterwards
  bool reloadQueued_ = false;
  bool movedQueued_ = false;
};
