/*
 * Shows the agenda table in an editable grid dialog through an AgendaTableModel that wraps
 * services.dm.AgendaTable, and keeps the model's current row and the grid's current index in step
 * in both directions. A new matter is a pending row in the model. It is posted by Enter, by a cell
 * editor closing with the submit hint, or by PostAll, and it is posted before any print, preview,
 * export or close. Erase actions are enabled only while the model has rows. On close the column
 * widths are stored, and during a meeting a changed current matter is either confirmed or put
 * back.
 */
#include "meeting/agenda_editor.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "database/participant_data.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "meeting/agenda_table_model.h"
#include "reports/qt_render.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

// Designed column widths, by field.
int DesignedWidth(const std::string& field) { return field == "MatterOrderNumber" ? 60 : 420; }

// Cell editors that take no more characters than the field holds.
class AgendaCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Builds the default editor, then caps a line edit at the model's field size; a size of zero or
  // less leaves the length unlimited.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    const auto* model = static_cast<const AgendaTableModel*>(index.model());
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && model->FieldSize(index.column()) > 0)
      line->setMaxLength(model->FieldSize(index.column()));
    return editor;
  }
};

// The action is owned by `owner`, so it needs no delete of its own; its text is the string looked
// up by number through QStr.
QAction* MenuAction(QObject* owner, const char* name, int text) {
  auto* action = new QAction(QStr(text), owner);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

// The four actions are made in the initializer list so the menu bar and the grid's context menu
// can share the same handlers; menu and popup use the same text numbers.
AgendaEditor::AgendaEditor(const meeting::MeetingServices& services, QWidget* owner)
    : QDialog(owner),
      services_(services),
      model_(new AgendaTableModel(services.dm.AgendaTable, this)),
      agendaDBGrid_(new QTableView(this)),
      newMatterMenu_(MenuAction(this, "NewMatterMenu", 11032)),
      eraseMatterMenu_(MenuAction(this, "EraseMatterMenu", 11034)),
      newMatterPopupMenu_(MenuAction(this, "NewMatterPopupMenu", 11032)),
      eraseMatterPopupMenu_(MenuAction(this, "EraseMatterPopupMenu", 11034)) {
  setObjectName(QStringLiteral("EditAgendaForm"));
  setWindowTitle(QStr(13000));
  resize(560, 400);

  auto* menuBar = new QMenuBar(this);
  QMenu* file = menuBar->addMenu(QStr(10320));
  // Printing (on a printer or to a PDF file), the preview, and the file formats.
  const auto item = [this](QMenu* menu, const char* name, int text, auto handler) {
    QAction* action = MenuAction(this, name, text);
    menu->addAction(action);
    connect(action, &QAction::triggered, this, handler);
  };
  QMenu* print = file->addMenu(QStr(10322));
  item(print, "PrintAgendaMenu", 10324, [this] { PrintAgendaMenuClick(); });
  item(print, "PreviewAgendaMenu", 17709, [this] { PreviewAgendaMenuClick(); });
  QMenu* exportMenu = file->addMenu(QStr(10326));
  item(exportMenu, "ExportAgendaMenu", 10328, [this] { ExportAgendaMenuClick(); });
  item(exportMenu, "ExportAgendaToExcelMenu", 17710,
       [this] { ExportAgenda(meeting::ExportFormat::Xlsx); });
  item(exportMenu, "ExportAgendaToCsvMenu", 17711, [this] { ExportAgenda(meeting::ExportFormat::Csv); });
  QMenu* edit = menuBar->addMenu(QStr(11030));
  edit->addAction(newMatterMenu_);
  edit->addAction(eraseMatterMenu_);
  newMatterMenu_->setShortcut(Qt::Key_Insert);
  eraseMatterMenu_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  newMatterPopupMenu_->setEnabled(false);
  // Erase starts disabled; AgendaDBGridColEnter enables it once the model has rows.
  eraseMatterMenu_->setEnabled(false);
  eraseMatterPopupMenu_->setEnabled(false);

  agendaDBGrid_->setObjectName(QStringLiteral("AgendaDBGrid"));
  agendaDBGrid_->setAccessibleName(QStr(19362));
  agendaDBGrid_->setModel(model_);
  agendaDBGrid_->setItemDelegate(new AgendaCellDelegate(agendaDBGrid_));
  agendaDBGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // AnyKeyPressed makes typing in a cell start editing it at once.
  agendaDBGrid_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
  agendaDBGrid_->horizontalHeader()->setStretchLastSection(true);
  // With ActionsContextMenu, a right click on the grid lists exactly the actions added to it
  // below.
  agendaDBGrid_->setContextMenuPolicy(Qt::ActionsContextMenu);
  agendaDBGrid_->addAction(newMatterPopupMenu_);
  agendaDBGrid_->addAction(eraseMatterPopupMenu_);
  // The filter lets eventFilter catch Enter in the grid before the view handles it.
  agendaDBGrid_->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(agendaDBGrid_);

  for (QAction* action : {newMatterMenu_, newMatterPopupMenu_})
    connect(action, &QAction::triggered, this, &AgendaEditor::NewMatterMenuClick);
  for (QAction* action : {eraseMatterMenu_, eraseMatterPopupMenu_})
    connect(action, &QAction::triggered, this, &AgendaEditor::EraseMatterMenuClick);
  // When the model moves its current row itself, the grid's cursor follows through
  // SelectCurrentRow.
  connect(model_, &AgendaTableModel::currentMoved, this, &AgendaEditor::SelectCurrentRow);
  connect(agendaDBGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // The row is captured by value, so a deferred call still uses the row that was current
            // when the signal came.
            const auto follow = [this, row = current.row()] {
              model_->SetCurrentRow(row);
              AgendaDBGridColEnter();
            };
            // Moving off a new item saves it, which reads the rows again: not from inside
            // the view's own signal.
            if (model_->PendingRow() < 0)
              follow();
            else
              QTimer::singleShot(0, this, follow);
          });
  // Enter in a cell editor saves a new item, as Enter in the grid does.
  connect(agendaDBGrid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
          [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
            // SubmitModelCache is the hint sent when Enter ends an edit; posting is queued so the
            // editor's data has been committed first.
            if (hint == QAbstractItemDelegate::SubmitModelCache)
              QTimer::singleShot(0, this, [this] { model_->PostPending(); });
          });

  // The saved window place is applied before the column widths, which are read per field.
  windowplace::Restore(services_.store, settings::kEditAgendaFormPlace, *this);
  LoadColumnWidths();
}

AgendaEditor::~AgendaEditor() {
  windowplace::Save(services_.store, settings::kEditAgendaFormPlace, *this);
}

// Each column's default width is the larger of its designed width and its header's size hint; for
// example, a header hint of 85 against MatterOrderNumber's 60 gives 85, unless the store holds a
// width for that field.
void AgendaEditor::LoadColumnWidths() {
  for (int c = 0; c < model_->columnCount(); ++c) {
    const std::string& field = model_->Field(c);
    // Until the operator sets a width, the column shows its whole title.
    const int designed =
        std::max(DesignedWidth(field), agendaDBGrid_->horizontalHeader()->sectionSizeHint(c));
    agendaDBGrid_->setColumnWidth(c, services_.store.Read(settings::EditAgendaFieldWidth(
                                         QString::fromStdString(field), designed)));
  }
}

// Gives 0 when the table is closed or empty, otherwise the MatterID of the table's current record.
std::int64_t AgendaEditor::CurrentMatterID() const {
  const db::Table& agenda = services_.dm.AgendaTable;
  return agenda.Active() && !agenda.IsEmpty() ? agenda.AsInteger("MatterID") : 0;
}

// Spontaneous shows, such as a restore from minimized, skip FormShow, so the rows are reloaded and
// the entry matter recorded only when the program shows the dialog.
void AgendaEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void AgendaEditor::FormShow() {
  db::Table& agenda = services_.dm.AgendaTable;
  if (agenda.Active()) agenda.Refresh();
  model_->Reload();
  // The grid gets its current row before it gets the focus, which would otherwise put
  // the cursor (and the current matter) on the first item.
  SelectCurrentRow();
  // The matter recorded here is what FormHide compares against and returns to.
  matterOnEntry_ = CurrentMatterID();
  AgendaDBGridColEnter();
}

void AgendaEditor::SelectCurrentRow() {
  const int row = model_->CurrentRow();
  const QModelIndex current = agendaDBGrid_->currentIndex();
  // Does nothing when the model has no current row or the grid is already on it; otherwise keeps
  // the grid's column, or column 0 if none.
  if (row < 0 || (current.isValid() && current.row() == row)) return;
  agendaDBGrid_->setCurrentIndex(model_->index(row, current.isValid() ? current.column() : 0));
}

void AgendaEditor::AgendaDBGridColEnter() {
  // Called after every move, new and erase, so the erase actions always match whether any row
  // exists.
  const bool items = model_->rowCount() > 0;
  eraseMatterMenu_->setEnabled(items);
  eraseMatterPopupMenu_->setEnabled(items);
}

bool AgendaEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == agendaDBGrid_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {  // AgendaDBGridKeyDown
      // Enter in a cell editor reaches the grid before the editor's text is saved; the
      // editor saves it and then posts the item (closeEditor above). Posting here would
      // store the item without that text.
      if (!agendaDBGrid_->indexWidget(agendaDBGrid_->currentIndex())) model_->PostPending();
      // Enter is consumed in every case, so the view never handles it; other keys go on to the
      // default filter.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void AgendaEditor::NewMatterMenuClick() {
  // BeginNew returns the index of the pending row; the grid moves there and opens its first cell
  // for editing.
  if (!services_.dm.AgendaTable.Active()) return;
  const int row = model_->BeginNew();
  agendaDBGrid_->setCurrentIndex(model_->index(row, 0));
  agendaDBGrid_->edit(model_->index(row, 0));
  AgendaDBGridColEnter();
}

void AgendaEditor::EraseMatterMenuClick() {
  if (model_->rowCount() == 0) return;
  if (dialogs::AskQuestion(QStr(42), 0) != modal::kYes) return;
  // A pending new row is only dropped from the model and never reaches the table; any other row is
  // made the table's current record and deleted.
  if (model_->PendingRow() >= 0 && agendaDBGrid_->currentIndex().row() == model_->PendingRow()) {
    model_->CancelPending();
  } else {
    try {
      model_->SetCurrentRow(agendaDBGrid_->currentIndex().row());
      services_.dm.AgendaTable.Delete();
    } catch (const std::exception& e) {
      // A failed delete is reported and the dialog stays usable; the erase actions are still
      // brought up to date below.
      dialogs::ShowError(QString::fromStdString(e.what()));
    }
  }
  AgendaDBGridColEnter();
}

void AgendaEditor::PrintAgendaMenuClick() {
  // A refused post stops printing; a null printer means the print dialog was cancelled.
  if (!model_->PostPending()) return;
  QPrinter* printer = services_.printDialog(this);
  if (printer == nullptr) return;
  db::Table& agenda = services_.dm.AgendaTable;
  const auto kept = agenda.GetBookmark();
  try {
    meeting::PrintWithProgress(meeting::AgendaReport(services_.dm, services_.Context()), *printer,
                               this);
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
  // The table's position is restored after printing, also when the report failed, since the error
  // is caught above.
  agenda.GotoBookmark(kept);
}

void AgendaEditor::PreviewAgendaMenuClick() {
  if (!model_->PostPending()) return;
  try {
    report::PreviewReport(meeting::AgendaReport(services_.dm, services_.Context()), this);
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
}

void AgendaEditor::ExportAgendaMenuClick() { ExportAgenda(meeting::ExportFormat::Rtf); }

void AgendaEditor::ExportAgenda(meeting::ExportFormat format) {
  if (!model_->PostPending()) return;
  const QString file = meeting::ChooseExportFile(this, services_.store, {}, format);
  // An empty file name means the operator cancelled the choice.
  if (file.isEmpty()) return;
  try {
    meeting::ExportWithProgress(meeting::AgendaReport(services_.dm, services_.Context()), format,
                                file, services_.store, this);
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromStdString(e.what()));
  }
}

int AgendaEditor::FormHide(int result) {
  // The 0 default in the key is not used when writing; only the field name matters.
  for (int c = 0; c < model_->columnCount(); ++c)
    services_.store.Write(
        settings::EditAgendaFieldWidth(QString::fromStdString(model_->Field(c)), 0),
        agendaDBGrid_->columnWidth(c));
  // Only in meeting state 1 and with a different matter: yes gives kYes, no returns to the entry
  // matter and gives kNo; otherwise the incoming result passes through unchanged.
  if (services_.host.MeetingState() == 1 && CurrentMatterID() != matterOnEntry_) {
    if (dialogs::AskWarningQuestion(QStr(11040), 0) == modal::kYes) {
      result = modal::kYes;
    } else {
      services_.dm.GoToMatter(matterOnEntry_);
      result = modal::kNo;
    }
  }
  services_.dm.AgendaTable.FlushBuffers();
  return result;
}

bool AgendaEditor::PostAll() {
  // A cell still being edited is saved as Enter would save it.
  if (QWidget* editor = agendaDBGrid_->indexWidget(agendaDBGrid_->currentIndex())) {
    // closeEditor is emitted without a hint here, so the constructor's handler queues no post;
    // PostPending below posts the item at once instead.
    emit agendaDBGrid_->itemDelegate()->commitData(editor);
    emit agendaDBGrid_->itemDelegate()->closeEditor(editor);
  }
  return model_->PostPending();
}

void AgendaEditor::done(int result) {
  // FormHide runs only after a successful post, so widths and the matter question come after the
  // item is stored.
  if (!PostAll()) return;  // the message said why; the item stays to be put right
  QDialog::done(FormHide(result));
}
