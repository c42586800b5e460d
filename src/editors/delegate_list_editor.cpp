/*
 * Builds the delegate editor window, with one tab for the delegate grid and its filter and one tab
 * for six lookup grids. Each grid is a db::DbGrid over its own db::TableModel, kept in grids_. The
 * editor registers itself with the host, listens for resets of the fee type table, and tracks the
 * focused grid in activeGrid_. Entering a grid or a column updates the erase, copy and paste
 * actions from the current field's paste slot. PostAll and FormDeactivate save open edits before
 * the window gives up control, and the destructor undoes each registration and turns the delegate
 * filter off.
 */
#include "editors/delegate_list_editor.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QCloseEvent>
#include <QHideEvent>
#include <QMenuBar>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editors/find_dialog.h"
#include "meeting/participant_reports.h"
#include "meeting/report_output.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

DelegateListEditor::DelegateListEditor(db::ParticipantData& dm, db::QtDataModuleHost& host, QWidget* parent)
    : EditorWindow(parent), dm_(dm), host_(host) {
  setObjectName(QStringLiteral("EditDelegateForm"));
  setWindowTitle(QStr(10000));
  printer_ = &meeting::ProgramPrinter();
  pageControl_ = new QTabWidget(this);
  pageControl_->setObjectName(QStringLiteral("PageControl"));
  // Both pages are built before BuildMenus, because BuildMenus hands its pop-up actions to the
  // grids already in grids_.
  pageControl_->addTab(BuildDelegatePage(), QStr(10020));
  pageControl_->addTab(BuildValidationPage(), QStr(10021));
  setCentralWidget(pageControl_);
  BuildMenus();
  connect(pageControl_, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });

  // The destructor sets this back to null, so the host never keeps a pointer to a destroyed
  // editor.
  host_.SetDelegateEditor(this);
  // Only a reset of the fee type table refills its pick list; other notices are ignored.
  feeTypeListener_ = dm_.FeeTypeTable.AddListener([this](db::Notice notice) {
    if (notice == db::Notice::Reset) RefillFeeTypePickList();
  });
  // Creation: titles and pick lists, widths, the first sort order, the filter off.
  RebuildColumnTitlesAndPickLists();
  LoadColumnWidths();
  // The first sort order is checked and applied as tag 1. Each filter list is reset with its
  // signals blocked, so the shared change handler does not run three times. UseFilterCheckBoxClick
  // then applies the filter's off state once.
  sortOrders_->actions().constFirst()->setChecked(true);
  Sorting1Click(1);
  useFilter_->setChecked(false);
  for (QComboBox* list : {filterOrganisation_, filterFunction_, filterRegion_}) {
    const QSignalBlocker block(list);
    list->setCurrentIndex(0);  // the empty first entry
  }
  UseFilterCheckBoxClick();
  RebuildFeeCache();
  currentSlot_ = pastebuffer::kNoSlot;
  // The delegate grid starts active, and its current column sets the copy and paste actions.
  activeGrid_ = delegateGrid_;
  GridColEnter(*delegateGrid_);
  resize(760, 480);
  // The saved place is applied after the default size, so a stored size takes precedence.
  windowplace::Restore(settings::Store(), settings::kEditDatabaseFormPlace, *this);
}

DelegateListEditor::~DelegateListEditor() {
  // FormDestroy: the window place is kept; the editor leaves the data module.
  windowplace::Save(settings::Store(), settings::kEditDatabaseFormPlace, *this);
  dm_.FeeTypeTable.RemoveListener(feeTypeListener_);
  host_.SetDelegateEditor(nullptr);
  // The delegate table is left unfiltered once the editor is gone.
  dm_.DelegateTable.SetFiltered(false);
}

// The model is owned by grids_ through a unique_ptr, while the grid is a child of the window.
// Moving the entry into grids_ moves the pointer but not the model, so the grid's reference to the
// model stays valid. Column-entered and model-reset signals are acted on only for the active grid.
db::DbGrid* DelegateListEditor::MakeGrid(db::Table& table, const char* name, bool enterPosts) {
  Grid g{std::make_unique<db::TableModel>(table), nullptr};
  g.grid = new db::DbGrid(*g.model, this);
  g.grid->setObjectName(QLatin1String(name));
  g.grid->SetEnterPosts(enterPosts);
  db::DbGrid* grid = g.grid;
  connect(grid, &db::DbGrid::entered, this, [this, grid] { GridEnter(*grid); });
  connect(grid, &db::DbGrid::columnEntered, this, [this, grid] {
    if (grid == activeGrid_) GridColEnter(*grid);
  });
  connect(g.model.get(), &QAbstractItemModel::modelReset, this, [this, grid] {
    if (grid == activeGrid_) UpdateEraseEnabled();
  });
  // ActionsContextMenu turns the actions that BuildMenus adds to each grid into its pop-up menu.
  grid->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The lookup lists keep no column widths: their last column fills the grid, so a name is
  // not cut short.
  if (&table != &dm_.DelegateTable) grid->horizontalHeader()->setStretchLastSection(true);
  grids_.push_back(std::move(g));
  return grid;
}

QWidget* DelegateListEditor::BuildDelegatePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("DelegateTabSheet"));
  auto* filterBox = new QGroupBox(QStr(10400), page);
  filterBox->setObjectName(QStringLiteral("FilterGroupBox"));
  useFilter_ = new QCheckBox(QStr(10402), filterBox);
  useFilter_->setObjectName(QStringLiteral("UseFilterCheckBox"));
  connect(useFilter_, &QCheckBox::clicked, this, [this] { UseFilterCheckBoxClick(); });
  auto* filterLayout = new QHBoxLayout(filterBox);
  filterLayout->addWidget(useFilter_);
  const std::pair<QComboBox**, std::pair<const char*, int>> lists[] = {
      {&filterOrganisation_, {"FilterOrganisationComboBox", 10404}},
      {&filterFunction_, {"FilterFunctionComboBox", 10406}},
      {&filterRegion_, {"FilterRegionComboBox", 10408}}};
  for (const auto& [list, named] : lists) {
    *list = new QComboBox(filterBox);
    (*list)->setObjectName(QLatin1String(named.first));
    (*list)->setToolTip(QStr(named.second));
    (*list)->setMinimumContentsLength(16);
    // All three filter lists share one change handler.
    connect(*list, &QComboBox::currentIndexChanged, this,
            [this] { FilterOrganisationComboBoxChange(); });
    filterLayout->addWidget(*list, 1);
  }
  // The delegate grid is made with Enter posting off, unlike the lookup grids, which pass true.
  delegateGrid_ = MakeGrid(dm_.DelegateTable, "DelegateDBGrid", false);
  delegateGrid_->setAccessibleName(QStr(19360));
  delegateGrid_->horizontalHeader()->setSectionsClickable(true);
  // Header clicks pass the column index to DelegateDBGridHeaderClick.
  connect(delegateGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { DelegateDBGridHeaderClick(column); });
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(filterBox);
  layout->addWidget(delegateGrid_, 1);
  return page;
}

QWidget* DelegateListEditor::BuildValidationPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("ValidationTabSheet"));
  const auto frame = [page](int caption, std::initializer_list<QWidget*> grids) {
    auto* box = new QGroupBox(QStr(caption), page);
    auto* layout = new QVBoxLayout(box);
    for (QWidget* grid : grids) {
      // A grid without a name of its own is read by its frame's caption.
      if (grid->accessibleName().isEmpty()) grid->setAccessibleName(box->title().trimmed());
      layout->addWidget(grid);
    }
    return box;
  };
  orgGrid_ = MakeGrid(dm_.OrganisationTable, "OrgDBGrid", true);
  funcGrid_ = MakeGrid(dm_.FunctionTable, "FuncDBGrid", true);
  speakTimeGrid_ = MakeGrid(dm_.SpeakingTimeTable, "SpeakTimeDBGrid", true);
  regionGrid_ = MakeGrid(dm_.RegionTable, "RegionDBGrid", true);
  feeTypeGrid_ = MakeGrid(dm_.FeeTypeTable, "FeeTypeDBGrid", true);
  feeGrid_ = MakeGrid(dm_.FeeTable, "FeeDBGrid", true);
  feeTypeGrid_->setAccessibleName(QStr(19364));
  // Organisations and functions share the upper half; speaking times, regions and fees
  // the lower half in thirds.
  auto* upper = new QHBoxLayout;
  upper->addWidget(frame(10030, {orgGrid_}), 1);
  upper->addWidget(frame(10031, {funcGrid_}), 1);
  auto* lower = new QHBoxLayout;
  lower->addWidget(frame(10032, {speakTimeGrid_}), 1);
  lower->addWidget(frame(10034, {regionGrid_}), 1);
  // The fee frame holds two grids, the fee types above the fees.
  lower->addWidget(frame(10033, {feeTypeGrid_, feeGrid_}), 1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(upper, 1);
  layout->addLayout(lower, 1);
  return page;
}

void DelegateListEditor::BuildMenus() {
  // Names each action and connects its triggered signal to the given handler.
  const auto action = [this](QMenu* menu, int text, const char* name, auto handler) {
    auto* a = menu->addAction(QStr(text));
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  QMenu* file = menuBar()->addMenu(QStr(10300));
  file->setObjectName(QStringLiteral("FileMenu"));
  QMenu* print = file->addMenu(QStr(10302));
  print->setObjectName(QStringLiteral("PrintMenu"));
  action(print, 10304, "PrintDelegatesMenu", [this] { PrintDelegatesMenuClick(); });
  action(print, 10305, "PreviewDelegatesMenu", [this] { PreviewDelegatesMenuClick(); });
  QMenu* exportMenu = file->addMenu(QStr(10306));
  exportMenu->setObjectName(QStringLiteral("ExportMenu"));
  action(exportMenu, 10308, "ExportDelegatesToRTFMenu",
         [this] { ExportDelegatesToRTFMenuClick(); });
  action(exportMenu, 10312, "ExportDelegatesToExcelMenu",
         [this] { ExportDelegatesToExcelMenuClick(); });
  action(exportMenu, 17702, "ExportDelegatesToCsvMenu", [this] { ExportDelegatesToCsvMenuClick(); });
  action(file, 10313, "CloseMenu", [this] { CloseMenuClick(); });

  QMenu* edit = menuBar()->addMenu(QStr(10350));
  edit->setObjectName(QStringLiteral("EditMenu"));
  copy_ = action(edit, 10356, "EditCopyMenu", [this] { EditCopyMenuClick(); });
  copy_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  paste_ = action(edit, 10358, "EditPasteMenu", [this] { EditPasteMenuClick(); });
  paste_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  newRecord_ = action(edit, 10352, "NewRecordMenu", [this] { NewRecordMenuClick(); });
  newRecord_->setShortcut(QKeySequence(Qt::Key_Insert));
  eraseRecord_ = action(edit, 10354, "EraseRecordMenu", [this] { EraseRecordMenuClick(); });
  eraseRecord_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  // With window shortcut context, the edit shortcuts work from any widget in the window, including
  // the grids that also carry these actions.
  for (QAction* a : {copy_, paste_, newRecord_, eraseRecord_})
    a->setShortcutContext(Qt::WindowShortcut);

  searchMenu_ = menuBar()->addMenu(QStr(11450));
  searchMenu_->setObjectName(QStringLiteral("SearchMenu"));
  action(searchMenu_, 11451, "SearchInColumnMenu", [this] {
    SearchInColumnMenuClick();
  })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

  sortingMenu_ = menuBar()->addMenu(QStr(10375));
  sortingMenu_->setObjectName(QStringLiteral("SortingMenu"));
  useSorting_ = action(sortingMenu_, 10383, "UseSortingMenu", [this] { UseSortingMenuClick(); });
  useSorting_->setCheckable(true);
  sortingMenu_->addSeparator();
  sortOrders_ = new QActionGroup(this);
  constexpr int kSortTexts[] = {10377, 10378, 10376, 10379, 10380, 10381, 10382};
  // The sort actions carry tags 1 to 7 in their data. They sit in one exclusive group, and their
  // texts come from kSortTexts in tag order.
  for (int tag = 1; tag <= 7; ++tag) {
    const std::string name = "Sorting" + std::to_string(tag);
    QAction* a = action(sortingMenu_, kSortTexts[tag - 1], name.c_str(),
                        [this, tag] { Sorting1Click(tag); });
    a->setCheckable(true);
    a->setData(tag);
    sortOrders_->addAction(a);
  }
  // The pop-up menu of every grid.
  for (const Grid& g : grids_) g.grid->addActions({copy_, paste_, newRecord_, eraseRecord_});
}

void DelegateListEditor::RebuildFeeCache() { feeCache_ = meeting::BuildFeeCache(dm_); }

void DelegateListEditor::FormShow() {
  // If page 0 is already current, setCurrentIndex would emit no change, so PageControlChange is
  // called directly. Either way it runs once.
  if (pageControl_->currentIndex() != 0)
    pageControl_->setCurrentIndex(0);  // runs the page change
  else
    PageControlChange();
  dm_.DelegateTable.NotifyChanged();
  dm_.DelegateLookupTable.NotifyChanged();
  // Shown again because a record could not be saved: that record's page is the one to see.
  if (refusedGrid_) ShowGrid(*refusedGrid_);
}

// Grids are posted in a fixed order, starting with the delegate grid. The first that refuses is
// remembered and shown, and the grids after it are not posted. Only when every grid posts is the
// seat snapshot rebuilt.
bool DelegateListEditor::PostAll() {
  for (db::DbGrid* grid : {delegateGrid_, orgGrid_, funcGrid_, speakTimeGrid_, regionGrid_, feeTypeGrid_, feeGrid_}) {
    if (grid->SaveAndPost()) continue;
    refusedGrid_ = grid;
    ShowGrid(*grid);
    return false;
  }
  refusedGrid_ = nullptr;
  host_.RebuildSeatSnapshot();
  return true;
}

void DelegateListEditor::ShowGrid(db::DbGrid& grid) {
  // Switches to the page that contains the grid.
  for (int page = 0; page < pageControl_->count(); ++page)
    if (pageControl_->widget(page)->isAncestorOf(&grid)) pageControl_->setCurrentIndex(page);
  // A cell still open in the grid keeps the focus: taking it would save the cell again.
  if (!grid.isAncestorOf(focusWidget())) grid.setFocus();
}

void DelegateListEditor::FormDeactivate() {
  // A refused post shows a message, which must not start another deactivation.
  if (deactivating_) return;
  const QScopedValueRollback guard(deactivating_, true);
  // The window loses the focus before its open cell would be saved: save it here.
  delegateGrid_->SaveAndPost();
  host_.RebuildSeatSnapshot();
  SaveColumnWidths();
  for (db::Table* table :
       {&dm_.FeeTable, &dm_.FeeTypeTable, &dm_.RegionTable, &dm_.SpeakingTimeTable,
        &dm_.OrganisationTable, &dm_.FunctionTable, &dm_.DelegateTable})
    table->FlushBuffers();
}

void DelegateListEditor::PageControlChange() {
  const bool delegatePage = pageControl_->currentIndex() == 0;
  // Search and sorting apply only to the delegate page; the lookup page starts in the organisation
  // grid.
  searchMenu_->menuAction()->setEnabled(delegatePage);
  sortingMenu_->menuAction()->setEnabled(delegatePage);
  db::DbGrid* grid = delegatePage ? delegateGrid_ : orgGrid_;
  grid->setFocus();
  GridEnter(*grid);
  // The fee cache is rebuilt on every page change, so it reflects the tables as they stand at the
  // switch.
  RebuildFeeCache();
}

void DelegateListEditor::GridEnter(db::DbGrid& grid) {
  activeGrid_ = &grid;
  UpdateEraseEnabled();
  GridColEnter(grid);
}

void DelegateListEditor::UpdateEraseEnabled() {
  // Erase is off when there is no active grid or when its table has no records.
  eraseRecord_->setEnabled(activeGrid_ && activeGrid_->DataTable().RecordCount() > 0);
}

void DelegateListEditor::GridColEnter(db::DbGrid& grid) {
  // A field with no paste slot disables both copy and paste. Paste also needs that slot's buffer
  // to have been filled.
  currentSlot_ = pastebuffer::SlotOf(grid.CurrentField());
  const bool slot = currentSlot_ != pastebuffer::kNoSlot;
  copy_->setEnabled(slot);
  paste_->setEnabled(slot && pasteBuffer_[static_cast<std::size_t>(currentSlot_)].filled);
}
