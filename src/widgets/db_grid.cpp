#include "widgets/db_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTimer>

namespace db {
namespace {

// Edits columns with a pick list in a drop-down list, the others as text.
class PickListDelegate : public QStyledItemDelegate {
 public:
  PickListDelegate(TableModel& model, QObject* parent)
      : QStyledItemDelegate(parent), model_(model) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const TableModel::Column& column = model_.ColumnAt(index.column());
    if (column.pickList.isEmpty() && !column.pickOnly)
      return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("PickList"));
    combo->setEditable(!column.pickOnly);
    combo->setInsertPolicy(QComboBox::NoInsert);
    if (column.pickOnly) combo->addItem(QString());
    combo->addItems(column.pickList);
    return combo;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      const QString text = index.data(Qt::EditRole).toString();
      const int found = combo->findText(text);
      if (found >= 0) combo->setCurrentIndex(found);
      if (combo->isEditable()) combo->setEditText(text);
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      model->setData(index, combo->currentText(), Qt::EditRole);
      return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
  }

 private:
  TableModel& model_;
};

bool IsEnter(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

}  // namespace

DbGrid::DbGrid(TableModel& model, QWidget* parent) : QTableView(parent), model_(model) {
  setModel(&model_);
  setItemDelegate(new PickListDelegate(model_, this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  connect(&model_, &TableModel::currentRowMoved, this, &DbGrid::FollowTable);
  connect(&model_, &QAbstractItemModel::modelReset, this,
          [this] { FollowTable(model_.CurrentRow()); });
  FollowTable(model_.CurrentRow());
}

int DbGrid::TitleWidth(int column) const {
  QHeaderView* header = horizontalHeader();
  const bool marked = header->isSortIndicatorShown();
  header->setSortIndicatorShown(true);  // the size hint leaves room for the mark only when shown
  const int width = header->sectionSizeHint(column);
  header->setSortIndicatorShown(marked);
  return width;
}

std::string DbGrid::CurrentField() const {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return {};
  return model_.ColumnAt(current.column()).field;
}

void DbGrid::FocusField(const std::string& field) {
  const int column = model_.ColumnOf(field);
  const int row = model_.CurrentRow();
  if (column < 0 || row < 0) return;
  setCurrentIndex(model_.index(row, column));
  setFocus();
}

void DbGrid::SetEnterPosts(bool on) { enterPosts_ = on; }

void DbGrid::FollowTable(int row) {
  if (following_) return;
  following_ = true;
  const int column = currentIndex().isValid() ? currentIndex().column() : std::max(lastColumn_, 0);
  if (row >= 0 && row < model_.rowCount() && column < model_.columnCount()) {
    const QModelIndex target = model_.index(row, column);
    if (target != currentIndex()) {
      selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
      scrollTo(target);
    }
  }
  following_ = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (!current.isValid()) return;
  // Kept first: a post below reads the rows again, and the grid comes back to this column.
  const bool columnChanged = current.column() != lastColumn_;
  lastColumn_ = current.column();
  if (!following_ && current.row() != model_.CurrentRow() && !model_.MoveToRow(current.row())) {
    // The record could not be left: back to it once this change is over.
    QTimer::singleShot(0, this, [this] { FollowTable(model_.CurrentRow()); });
  }
  if (columnChanged) emit columnEntered();
}

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  QTableView::closeEditor(editor, hint);
  // The Enter key ends an edit with this hint (leaving the row does too, and posts).
  if (hint == QAbstractItemDelegate::SubmitModelCache && enterPosts_) model_.PostPending();
}

void DbGrid::commitData(QWidget* editor) {
  const QScopedValueRollback guard(committing_, true);
  QTableView::commitData(editor);
}

bool DbGrid::SaveAndPost() {
  // Called again while a cell's own save is showing its refusal (the window lost the focus
  // to the message): that save is not done yet, so nothing is saved twice or shown twice.
  if (committing_) return false;
  if (QWidget* editor = indexWidget(currentIndex())) {
    QAbstractItemDelegate* delegate = itemDelegateForIndex(currentIndex());
    emit delegate->commitData(editor);
    if (model_.LastSetRefused()) {
      editor->setFocus();  // the typed text stays in its cell to be put right
      return false;
    }
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
  return model_.PostPending();
}

void DbGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  emit entered();
}

void DbGrid::keyPressEvent(QKeyEvent* event) {
  if (IsEnter(event) && state() != QAbstractItemView::EditingState) {
    if (enterPosts_) model_.PostPending();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState &&
      DataTable().State() != TableState::Browse) {
    DataTable().Cancel();  // the pending edit or new record is dropped, as the operator asked
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace db
