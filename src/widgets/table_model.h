#pragma once
// A grid's view of a table: the columns chosen by field name with their titles, the
// records in the table's current order (and, while a record is being inserted, that new
// record as the last row), editing through the table's edit buffer. Input the table
// refuses is refused here too, with the table's message on the message box.

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "database/table.h"

namespace db {

class TableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Sets a column's field from a text the operator typed or picked (for columns the
  // table cannot take text for directly, such as a lookup); throws DatabaseError.
  using TextSetter = std::function<void(Table& table, const std::string& text)>;

  struct Column {
    std::string field;
    QString title;
    QStringList pickList;   // offered in a drop-down list when not empty
    bool pickOnly = false;  // only the offered entries can be chosen
    bool readOnly = false;
    TextSetter setter;
    QString nullText;  // shown for an empty value, when not empty ("no limit")
    // A figure kept outside the table, shown beside a record and never edited: derive turns
    // the text of the record's field derivedFrom into the cell's text (field then only names
    // the column).
    std::string derivedFrom;
    std::function<QString(const QString& fromText)> derive;
  };

  explicit TableModel(Table& table, QObject* parent = nullptr);
  ~TableModel() override;

  Table& DataTable() const { return table_; }
  void SetColumns(std::vector<Column> columns);
  const Column& ColumnAt(int column) const { return columns_.at(static_cast<std::size_t>(column)); }
  int ColumnOf(const std::string& field) const;  // -1 when the grid has no such column
  void SetPickList(int column, const QStringList& items);
  // The figures of the derived columns moved: they are read again.
  void DerivedChanged();

  // The row of the table's current record (the new record while inserting), -1 for none.
  int CurrentRow() const;
  // Makes the record of that row current, posting a pending edit first. False, with
  // the reason shown, when the post was refused.
  bool MoveToRow(int row);
  // Posts a pending edit or insert; false, with the reason shown, when refused.
  bool PostPending();
  // Whether the last value typed into a cell was refused (the reason was shown).
  bool LastSetRefused() const { return lastSetRefused_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  // The table's current record changed (moved, or the rows were read again).
  void currentRowMoved(int row);

 private:
  void OnNotice(Notice notice);
  bool Editable(const Column& column) const;
  QString Display(int row, const std::string& field) const;

  Table& table_;
  int listener_ = 0;
  std::vector<Column> columns_;
  std::vector<bool> editable_;  // by column
  int shownRows_ = 0;
  bool posting_ = false;  // a post is under way (its refusal message may be showing)
  bool lastSetRefused_ = false;
};

// The seating's Present and Voting columns show their stored flags in the program's
// language (read-only: the windows change them by their own commands).
void ShowFlagsInLanguage(std::vector<TableModel::Column>& columns);

}  // namespace db
