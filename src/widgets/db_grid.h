#pragma once
// A grid bound to a table through a TableModel. The selected row and the table's
// current record move together: choosing another row posts a pending edit first (a
// refused post keeps the row), and a cursor moved in code moves the selection. Columns
// with a pick list are edited with a drop-down list. The Escape key drops a pending
// edit or new record.

#include <QTableView>
#include <string>

#include "widgets/table_model.h"

namespace db {

class DbGrid : public QTableView {
  Q_OBJECT

 public:
  DbGrid(TableModel& model, QWidget* parent = nullptr);

  TableModel& Model() const { return model_; }
  Table& DataTable() const { return model_.DataTable(); }

  // The width a column needs to show its whole title, with room for the sort mark.
  int TitleWidth(int column) const;
  // The field of the focused column, empty when no column has the focus.
  std::string CurrentField() const;
  // Puts the focus on the column of that field in the current row.
  void FocusField(const std::string& field);
  // The Enter key posts the record at once (also when it closes an editor).
  void SetEnterPosts(bool on);
  // Saves a cell still being typed into the record and posts the record; false when the
  // cell or the post was refused (the refusal was shown and the text or the record stays
  // to be put right).
  bool SaveAndPost();

 signals:
  void entered();        // the grid got the focus
  void columnEntered();  // the focused column changed

 protected:
  void commitData(QWidget* editor) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FollowTable(int row);

  TableModel& model_;
  bool following_ = false;
  bool enterPosts_ = false;
  bool committing_ = false;  // a cell is being saved (a refusal of it may be on screen)
  int lastColumn_ = -1;
};

}  // namespace db
