/*
 * Builds the seat grid editor: the grid over the seating table, its menus, per-column widths kept
 * in the settings store, and the seat snapshot other readers use. The constructor registers the
 * seat notes and a snapshot rebuild callback with the host, and the destructor removes both.
 * Posting and deactivation rebuild the snapshot so it follows the table. The edit menu is
 * re-enabled from the current column, the current seat and the host's meeting state whenever the
 * column or row changes or the window is activated.
 */
#include "editors/seating_list_editor.h"

#include <QAction>
#include <QEvent>
#include <QCloseEvent>
#include <QHideEvent>
#include <QMenuBar>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <algorithm>

#include "database/seat_flags.h"
#include "database/seat_snapshot_builder.h"
#include "meeting/report_output.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

// Title text id and default width of a known grid column.
struct ColumnText {
  const char* field;
  int title;
  int designedWidth;
};

constexpr ColumnText kColumnTexts[] = {{"SeatNumber", 11100, 50},
                                       {"OrdinaryDelegateNameLookup", 11110, 160},
                                       {"OrdinaryDelegateOrganisationLookup", 11112, 130},
                                       {"DelegateNameLookup", 11102, 160},
                                       {"DelegateOrganisationLookup", 11112, 130},
                                       {"DelegateFunctionLookup", 11114, 110},
                                       {"Present", 11104, 50},
                                       {"Voting", 11116, 50},
                                       {"DelegateUnitID", 11108, 80}};
// Title text id for a visible field that kColumnTexts does not list; such a field starts at
// kDefaultWidth.
constexpr int kUndefinedText = 2;
constexpr int kDefaultWidth = 100;

// Typed in: the seat number and the unit id. The rest is set by the menu commands and
// double-clicks, which keep the notes the seat rules need.
bool TypedIn(const std::string& field) {
  return field == "SeatNumber" || field == "DelegateUnitID";
}

// Linear search; nullptr for a field without an entry, which callers replace by the fallbacks
// above.
const ColumnText* TextOf(const std::string& field) {
  for (const ColumnText& c : kColumnTexts)
    if (field == c.field) return &c;
  return nullptr;
}

// Column groups the Show menu hides and shows together; the counts passed to ShowColumns with them
// must match these arrays.
const char* const kOrdinaryColumns[] = {"OrdinaryDelegateNameLookup",
                                        "OrdinaryDelegateOrganisationLookup"};
const char* const kUnitIdColumns[] = {"DelegateUnitID"};

}  // namespace

SeatingListEditor::SeatingListEditor(db::ParticipantData& dm, db::QtDataModuleHost& host, QWidget* parent,
                                   seats::SeatSnapshot* snapshot)
    : EditorWindow(parent),
      dm_(dm),
      host_(host),
      snapshot_(snapshot ? *snapshot : ownSnapshot_),
      presentText_(db::SeatFlagYes()),
      absentText_(db::SeatFlagNo()),
      model_(std::make_unique<db::TableModel>(dm.SeatingTable)) {
  setObjectName(QStringLiteral("EditSeatingForm"));
  setWindowTitle(QStr(11000));
  printer_ = &meeting::ProgramPrinter();
  std::vector<db::TableModel::Column> columns;
  // Hidden field definitions get no grid column, so model column numbers count only the visible
  // fields.
  for (const db::FieldDef& def : dm_.SeatingTable.Def().fields) {
    if (def.hidden) continue;
    const ColumnText* text = TextOf(def.name);
    // Only the two typed-in fields get false in the fifth member.
    columns.push_back(
        {def.name, QStr(text ? text->title : kUndefinedText), {}, false, !TypedIn(def.name), {}, {}, {}, {}});
  }
  ShowFlagsInLanguage(columns);
  model_->SetColumns(std::move(columns));
  // The grid is made after the model has its columns and before BuildMenus, which adds actions to
  // it.
  grid_ = new db::DbGrid(*model_, this);
  grid_->setObjectName(QStringLiteral("SeatingDBGrid"));
  grid_->setAccessibleName(QStr(19361));
  grid_->SetEnterPosts(true);
  grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
  setCentralWidget(grid_);
  // Column changes and row moves both refresh the edit menu, since its enabled items depend on
  // both.
  connect(grid_, &db::DbGrid::columnEntered, this, [this] { SeatingDBGridColEnter(); });
  connect(model_.get(), &db::TableModel::currentRowMoved, this, [this] { UpdateSeatMenus(); });
  connect(grid_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { SeatingDBGridDblClick(i); });
  grid_->installEventFilter(this);
  BuildMenus();

  // New seats start absent and voting.
  dm_.SetNewSeatPresent(absentText_);
  dm_.SetNewSeatVoting(presentText_);
  // The host keeps pointers to the notes and to this window through the callback; the destructor
  // clears both.
  host_.SetSeatNotes(&notes_);
  host_.SetSeatSnapshotRebuilder([this] { RebuildSeatSnapshot(); });
  // Widths are read while every column is still shown, so each goes straight to the grid; the
  // ShowColumns calls that follow move the ordinary and unit id widths into hiddenWidths_.
  LoadSeatColumnWidths();
  ShowColumns(kOrdinaryColumns, 2, false);
  ShowColumns(kUnitIdColumns, 1, false);
  RebuildSeatSnapshot();
  UpdateSeatMenus();
  // Default size, set before the saved window place is restored.
  resize(720, 480);
  windowplace::Restore(settings::Store(), settings::kEditSeatingFormPlace, *this);
}

SeatingListEditor::~SeatingListEditor() {
  windowplace::Save(settings::Store(), settings::kEditSeatingFormPlace, *this);
  // Unregistered so the host no longer reaches this window or its notes once it is gone.
  host_.SetSeatNotes(nullptr);
  host_.SetSeatSnapshotRebuilder({});
}

// Adds an action titled by the text id, named by object name, calling the member handler when
// triggered.
QAction* SeatingListEditor::MenuAction(QMenu* menu, int text, const char* name,
                                      void (SeatingListEditor::*handler)()) {
  QAction* a = menu->addAction(QStr(text));
  a->setObjectName(QLatin1String(name));
  connect(a, &QAction::triggered, this, handler);
  return a;
}

void SeatingListEditor::BuildMenus() {
  using F = SeatingListEditor;
  QMenu* file = menuBar()->addMenu(QStr(11150));
  file->setObjectName(QStringLiteral("FileMenu"));
  QMenu* print = file->addMenu(QStr(11152));
  print->setObjectName(QStringLiteral("PrintMenu"));
  MenuAction(print, 11154, "PrintParticipantsBySeatMenu", &F::PrintParticipantsBySeatMenuClick);
  MenuAction(print, 11155, "PrintParticipantsByNameMenu", &F::PrintParticipantsByNameMenuClick);
  print->addSeparator();
  MenuAction(print, 11156, "PreviewParticipantsBySeatMenu", &F::PreviewParticipantsBySeatMenuClick);
  MenuAction(print, 11157, "PreviewParticipantsByNameMenu", &F::PreviewParticipantsByNameMenuClick);
  QMenu* exportMenu = file->addMenu(QStr(11160));
  exportMenu->setObjectName(QStringLiteral("ExportMenu"));
  // Each list as RTF, Excel and CSV; the texts name the format.
  MenuAction(exportMenu, 17707, "ExportParticipantsBySeatMenu",
             &F::ExportParticipantsBySeatMenuClick);
  MenuAction(exportMenu, 17708, "ExportParticipantsByNameMenu",
             &F::ExportParticipantsByNameMenuClick);
  // The Excel and CSV items share ExportParticipants, each capturing its list order and format by
  // value.
  const struct {
    const char* name;
    int text;
    bool bySeat;
    meeting::ExportFormat format;
  } otherFormats[] = {
      {"ExportParticipantsBySeatToExcelMenu", 17703, true, meeting::ExportFormat::Xlsx},
      {"ExportParticipantsByNameToExcelMenu", 17704, false, meeting::ExportFormat::Xlsx},
      {"ExportParticipantsBySeatToCsvMenu", 17705, true, meeting::ExportFormat::Csv},
      {"ExportParticipantsByNameToCsvMenu", 17706, false, meeting::ExportFormat::Csv}};
  for (const auto& item : otherFormats) {
    QAction* a = exportMenu->addAction(QStr(item.text));
    a->setObjectName(QLatin1String(item.name));
    connect(a, &QAction::triggered, this,
            [this, bySeat = item.bySeat, format = item.format] { ExportParticipants(bySeat, format); });
  }
  MenuAction(file, 11164, "CloseMenu", &F::CloseMenuClick);

  QMenu* edit = menuBar()->addMenu(QStr(11050));
  edit->setObjectName(QStringLiteral("EditMenu"));
  // The edit actions are kept so UpdateSeatMenus can enable and disable them.
  selectDelegate_ = MenuAction(edit, 11051, "SelectDelegateMenu", &F::SelectDelegateMenuClick);
  replaceDelegate_ = MenuAction(edit, 11058, "ReplaceDelegateMenu", &F::ReplaceDelegateMenuClick);
  delegateNotPresent_ =
      MenuAction(edit, 11059, "DelegateNotPresentMenu", &F::DelegateNotPresentMenuClick);
  ordinaryDelegate_ =
      MenuAction(edit, 11052, "OrdinaryDelegateMenu", &F::OrdinaryDelegateMenuClick);
  noDelegate_ = MenuAction(edit, 11053, "NoDelegateMenu", &F::NoDelegateMenuClick);
  edit->addSeparator();
  allOrdinary_ =
      MenuAction(edit, 11056, "AllDelegatesOrdinaryMenu", &F::AllDelegatesOrdinaryMenuClick);
  MenuAction(edit, 11060, "AllDelegatesVoteMenu", &F::AllDelegatesVoteMenuClick);
  edit->addSeparator();
  newSeat_ = MenuAction(edit, 11054, "NewSeatMenu", &F::NewSeatMenuClick);
  newSeat_->setShortcut(QKeySequence(Qt::Key_Insert));
  eraseSeat_ = MenuAction(edit, 11055, "EraseSeatMenu", &F::EraseSeatMenuClick);
  eraseSeat_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

  QMenu* search = menuBar()->addMenu(QStr(11220));
  search->setObjectName(QStringLiteral("SearchMenu"));
  MenuAction(search, 11221, "SearchNameMenu", &F::SearchNameMenuClick)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

  QMenu* show = menuBar()->addMenu(QStr(11075));
  show->setObjectName(QStringLiteral("ShowMenu"));
  showOrdinary_ = MenuAction(show, 11076, "ShowOrdinaryMenu", &F::ShowOrdinaryMenuClick);
  showUnitId_ = MenuAction(show, 11077, "ShowUnitIDMenu", &F::ShowUnitIDMenuClick);
  // Both start unchecked, matching the columns the constructor hides.
  for (QAction* a : {showOrdinary_, showUnitId_}) a->setCheckable(true);

  // The grid's pop-up menu holds the same items, so it always mirrors the main menu.
  grid_->addActions({selectDelegate_, replaceDelegate_, delegateNotPresent_, ordinaryDelegate_,
                     noDelegate_, newSeat_, eraseSeat_});
}

void SeatingListEditor::RebuildSeatSnapshot() {
  db::RebuildSeatSnapshot(dm_, snapshot_, presentText_, presentText_);
  emit seatSnapshotRebuilt();
}

void SeatingListEditor::LoadSeatColumnWidths() {
  settings::SettingsStore& store = settings::Store();
  for (int i = 0; i < model_->columnCount(); ++i) {
    const std::string& field = model_->ColumnAt(i).field;
    const ColumnText* text = TextOf(field);
    // Until the operator sets a width, the column shows its whole title.
    const int designed = std::max(text ? text->designedWidth : kDefaultWidth, grid_->TitleWidth(i));
    const int width =
        store.Read(settings::EditSeatingFieldWidth(QString::fromStdString(field), designed));
    // A hidden column keeps its width in hiddenWidths_ until ShowColumns shows it.
    if (grid_->isColumnHidden(i))
      hiddenWidths_[i] = width;
    else
      grid_->setColumnWidth(i, width);
  }
}

int SeatingListEditor::WidthOf(int column) const {
  const auto kept = hiddenWidths_.find(column);
  // A hidden column reports its kept width when there is one, so saving keeps the width it will
  // get back.
  return grid_->isColumnHidden(column) && kept != hiddenWidths_.end() ? kept->second
                                                                      : grid_->columnWidth(column);
}

void SeatingListEditor::SaveSeatColumnWidths() {
  settings::SettingsStore& store = settings::Store();
  // Every model column is written, hidden or shown, under its field's key.
  for (int i = 0; i < model_->columnCount(); ++i)
    store.Write(
        settings::EditSeatingFieldWidth(QString::fromStdString(model_->ColumnAt(i).field), 0),
        WidthOf(i));
}

void SeatingListEditor::ShowColumns(const char* const* fields, int count, bool show) {
  for (int i = 0; i < count; ++i) {
    const int column = model_->ColumnOf(fields[i]);
    // Unknown fields and columns already in the wanted state are skipped, so hiding twice cannot
    // take the kept width again from a hidden column.
    if (column < 0 || grid_->isColumnHidden(column) != show) continue;
    if (show) {
      grid_->showColumn(column);
      // The kept width is applied after showing and then dropped, so hiddenWidths_ holds only
      // hidden columns.
      if (hiddenWidths_.count(column)) grid_->setColumnWidth(column, hiddenWidths_[column]);
      hiddenWidths_.erase(column);
    } else {
      hiddenWidths_[column] = grid_->columnWidth(column);
      grid_->hideColumn(column);
    }
  }
}

void SeatingListEditor::ShowOrdinaryMenuClick() {
  ShowColumns(kOrdinaryColumns, 2, showOrdinary_->isChecked());
}

void SeatingListEditor::ShowUnitIDMenuClick() {
  ShowColumns(kUnitIdColumns, 1, showUnitId_->isChecked());
}

void SeatingListEditor::FormShow() {
  // Reapplies the Show item's check to the ordinary columns, which FormHide left shown; then the
  // grid is repainted.
  ShowOrdinaryMenuClick();
  dm_.SeatingTable.NotifyChanged();
  grid_->viewport()->update();
}

bool SeatingListEditor::PostAll() {
  if (!grid_->SaveAndPost()) {
    // A cell still open in the grid keeps the focus: taking it would save the cell again.
    if (!grid_->isAncestorOf(focusWidget())) grid_->setFocus();
    return false;
  }
  // Rebuilt only after a successful post, so readers see the posted seat.
  RebuildSeatSnapshot();
  return true;
}

void SeatingListEditor::FormHide() {
  // Showing the ordinary columns puts their kept widths back in the grid before every width is
  // saved; FormShow hides them again unless the Show item is checked.
  ShowColumns(kOrdinaryColumns, 2, true);
  SaveSeatColumnWidths();
}

void SeatingListEditor::FormDeactivate() {
  // A refused post shows a message, which must not start another deactivation.
  if (deactivating_) return;
  // The rollback resets the flag on every way out of the function.
  const QScopedValueRollback guard(deactivating_, true);
  // The window loses the focus before its open cell would be saved: save it here.
  grid_->SaveAndPost();
  RebuildSeatSnapshot();
  dm_.SeatingTable.FlushBuffers();
}

bool SeatingListEditor::HasSeat() const {
  // A seat counts while the table is not browsing, for example a new seat being inserted into an
  // empty table, or when the table has records.
  return dm_.SeatingTable.State() != db::TableState::Browse || dm_.SeatingTable.RecordCount() > 0;
}

bool SeatingListEditor::MeetingRunning() const { return host_.MeetingState() == 1; }

std::int64_t SeatingListEditor::SeatValue(const char* field) const {
  // Without a seat every id reads 0, which UpdateSeatMenus treats as no delegate.
  return HasSeat() ? dm_.SeatingTable.AsInteger(field) : 0;
}

void SeatingListEditor::UpdateSeatMenus() {
  const bool meeting = MeetingRunning();
  const std::string field = grid_->CurrentField();
  const bool select = dm_.DelegateTable.RecordCount() > 0;
  const bool hasOrdinary = SeatValue("OrdinaryDelegateID") != 0;
  const bool hasDelegate = SeatValue("DelegateID") != 0;
  // Example: in DelegateNameLookup during a meeting with delegates listed, replace and not-present
  // are on where there is a seat and no-delegate is off; in any column other than the two name
  // columns all five seat items are off.
  bool selectOn = select, replace = false, absent = false, ordinary = false, none = false;
  if (field == "OrdinaryDelegateNameLookup") {
    selectOn = select && !meeting;
    none = !meeting && hasOrdinary;
  } else if (field == "DelegateNameLookup") {
    ordinary = hasOrdinary;
    replace = absent = meeting && select;
    none = !meeting && hasDelegate;  // during a meeting the meeting dashboard keeps it off
  } else {
    selectOn = false;
  }
  selectDelegate_->setEnabled(selectOn && HasSeat());
  replaceDelegate_->setEnabled(replace && HasSeat());
  delegateNotPresent_->setEnabled(absent && HasSeat());
  // No HasSeat check is needed here: without a seat SeatValue gives 0, so hasOrdinary and
  // hasDelegate are false.
  ordinaryDelegate_->setEnabled(ordinary);
  noDelegate_->setEnabled(none);
  // Ordinary-for-all, new seat and erase seat are off while a meeting runs, whatever the column.
  allOrdinary_->setEnabled(!meeting);
  newSeat_->setEnabled(!meeting);
  eraseSeat_->setEnabled(!meeting && HasSeat());
}

// close() goes through closeEvent, so a refused post keeps the window open.
void SeatingListEditor::CloseMenuClick() { close(); }
