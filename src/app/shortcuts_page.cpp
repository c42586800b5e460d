/*
 * Lists the keyboard shortcuts from shortcuts::Rows() in a read-only three-column table, one row
 * per entry, above a close button that rejects the dialog.
 */
#include "app/shortcuts_page.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt_strings.h"
#include "widgets/shortcut_keys.h"

ShortcutsPage::ShortcutsPage(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ShortcutsForm"));
  setWindowTitle(QStr(18646));
  const std::vector<shortcuts::Row> rows = shortcuts::Rows();
  // The row count comes from the rows vector, so the fill loop below can index rows by table row
  // without going past its end.
  auto* table = new QTableWidget(static_cast<int>(rows.size()), 3, this);
  table->setObjectName(QStringLiteral("ShortcutsGrid"));
  table->setAccessibleName(QStr(18658));
  table->setHorizontalHeaderLabels({QStr(18647), QStr(18648), QStr(18649)});
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setTabKeyNavigation(false);  // Tab leaves the table for the close button
  for (int r = 0; r < table->rowCount(); ++r) {
    const shortcuts::Row& row = rows[static_cast<std::size_t>(r)];
    int column = 0;
    // Cells fill left to right in the order action, keys, window, which matches the three header
    // labels set above.
    for (const QString& text : {row.action, row.keys, row.window})
      table->setItem(r, column++, new QTableWidgetItem(text));
  }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
  // Starts the current cell on the first row, so arrow keys move from there at once.
  table->setCurrentCell(0, 0);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStr(17719), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("CloseButton"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table);
  layout->addWidget(buttons);
  // The width follows the columns once they fit their contents, plus 60 for frame and margins: a
  // header 700 wide gives a dialog 760 wide and 560 tall.
  resize(table->horizontalHeader()->length() + 60, 560);
}
