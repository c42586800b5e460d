/*
 * A modal dialog for choosing one delegate, returning its DelegateID. The constructor fills a
 * two-column item model (name, organisation) once from the delegate lookup view and shows it
 * through a sorting and filtering proxy. Text typed in the search field narrows the proxy through
 * Narrow, which also makes the first match current. The event filter passes the up, down and page
 * keys from the search field to the list. Pick runs the dialog and reads the result through
 * Chosen, which maps the current proxy row back to the id kept on the name item.
 */
#include "editors/delegate_picker.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "database/participant_data.h"
#include "platform/qt_strings.h"

namespace {

// Only the name item carries the id, so Chosen always reads column 0 of the current row.
constexpr int kIdRole = Qt::UserRole + 1;

QString WithoutAccelerator(QString caption) { return caption.remove(QLatin1Char('&')); }

}  // namespace

DelegatePicker::DelegatePicker(db::ParticipantData& dm, std::int64_t preselected, QWidget* owner)
    : QDialog(owner),
      delegates_(new QStandardItemModel(0, 2, this)),
      shown_(new QSortFilterProxyModel(this)),
      search_(new QLineEdit(this)),
      list_(new QTableView(this)) {
  setObjectName(QStringLiteral("DelegatePickerForm"));
  setWindowTitle(WithoutAccelerator(QStr(11051)));
  delegates_->setHorizontalHeaderLabels({QStr(11102), QStr(11112)});
  // The lookup view, so that listing the delegates never moves the delegate editor's record.
  const db::Table& table = dm.DelegateLookupTable;
  QModelIndex chosen;
  for (int row = 0; row < table.RecordCount(); ++row) {
    const std::int64_t id = std::get<std::int64_t>(table.ValueAt(row, "DelegateID"));
    auto* name = new QStandardItem(QString::fromStdString(table.DisplayAt(row, "FirstLastNameCalculated")));
    name->setData(QVariant::fromValue<qlonglong>(id), kIdRole);
    // Listed by last name, then first name.
    name->setData(QString::fromStdString(table.DisplayAt(row, "LastName") + '\t' +
                                         table.DisplayAt(row, "FirstName")),
                  Qt::InitialSortOrderRole);
    auto* organisation = new QStandardItem(QString::fromStdString(table.DisplayAt(row, "Organisation")));
    for (QStandardItem* item : {name, organisation}) item->setEditable(false);
    delegates_->appendRow({name, organisation});
  }
  shown_->setSourceModel(delegates_);
  shown_->setSortRole(Qt::InitialSortOrderRole);
  shown_->setSortCaseSensitivity(Qt::CaseInsensitive);
  shown_->sort(0);
  shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  shown_->setFilterKeyColumn(-1);  // a name or an organisation

  search_->setObjectName(QStringLiteral("DelegateSearchEdit"));
  search_->setClearButtonEnabled(true);
  search_->installEventFilter(this);
  list_->setObjectName(QStringLiteral("DelegateList"));
  list_->setModel(shown_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setColumnWidth(0, 200);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStr(62), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OKButton"));
  buttons->addButton(QStr(63), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  connect(search_, &QLineEdit::textChanged, this, &DelegatePicker::Narrow);

  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->addRow(QStr(17701), search_);
  layout->addLayout(form);
  layout->addWidget(list_, 1);
  layout->addWidget(buttons);
  resize(440, 360);

  // If several rows held the same id, the last one would be chosen. With no match the first row is
  // used instead. On an empty list that index is invalid, so no row is current and Chosen returns
  // nothing.
  for (int row = 0; row < shown_->rowCount(); ++row)
    if (shown_->index(row, 0).data(kIdRole).toLongLong() == preselected) chosen = shown_->index(row, 0);
  list_->setCurrentIndex(chosen.isValid() ? chosen : shown_->index(0, 0));
  search_->setFocus();
}

void DelegatePicker::Narrow(const QString& text) {
  // The text is matched as a plain substring of either column. Spaces at either end are ignored,
  // and an empty text shows every delegate again.
  shown_->setFilterFixedString(text.trimmed());
  // The first delegate that fits is chosen, so that Enter takes it.
  if (shown_->rowCount() > 0) list_->setCurrentIndex(shown_->index(0, 0));
}

bool DelegatePicker::eventFilter(QObject* watched, QEvent* event) {
  // The arrow keys move through the list while the focus stays in the search field.
  if (watched == search_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      // The list takes the focus briefly so that it handles the key as its own cursor move. The
      // key is a copy carrying the same modifiers. Returning true keeps the line edit from acting
      // on the key as well.
      QKeyEvent copy(QEvent::KeyPress, key, static_cast<QKeyEvent*>(event)->modifiers());
      list_->setFocus();
      QCoreApplication::sendEvent(list_, &copy);
      search_->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

std::optional<std::int64_t> DelegatePicker::Chosen() const {
  const QModelIndex current = list_->currentIndex();
  if (!current.isValid()) return std::nullopt;
  // The row is taken from the proxy, so it matches what is shown, sorted and filtered.
  return shown_->index(current.row(), 0).data(kIdRole).toLongLong();
}

std::optional<std::int64_t> DelegatePicker::Pick(db::ParticipantData& dm, std::int64_t preselected, QWidget* owner) {
  DelegatePicker picker(dm, preselected, owner);
  // Closing or cancelling gives no id. Accepting with no current row also gives none, through
  // Chosen.
  if (picker.exec() != QDialog::Accepted) return std::nullopt;
  return picker.Chosen();
}
