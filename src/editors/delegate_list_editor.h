#pragma once
// DelegateListEditor: the delegate list of the open database set and its lookup lists
// (organisations, functions, speaking times, regions, fee types and fees), with sorting,
// filtering, per-column copy and paste, search in a column, and print and export of the
// delegate list. It also keeps the fee cache the fee report reads.

#include "editors/editor_window.h"
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/db_grid.h"
#include "database/participant_data.h"
#include "dialogs/qt_data_module_host.h"
#include "editors/paste_repository.h"
#include "meeting/fee_rules.h"
#include "meeting/report_output.h"
#include "reports/report_model.h"

class FindDialog;
class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QMenu;
class QPrinter;
class QTabWidget;

class DelegateListEditor : public EditorWindow, public db::DelegateEditorLink {
  Q_OBJECT

 public:
  // Registers with the host as the editor whose lists the table rules keep current.
  DelegateListEditor(db::ParticipantData& dm, db::QtDataModuleHost& host, QWidget* parent = nullptr);
  ~DelegateListEditor() override;

  // For the database manager after a set change.
  void RebuildColumnTitlesAndPickLists();
  void LoadColumnWidths();
  // The delegate-grid column of a field, -1 when the grid has none.
  int FindDelegateColumn(const std::string& field) const;

  // The speaking-time column: the text of a delegate's time in the running meeting (by
  // DelegateID), read again on SpokenTimesChanged.
  void SetSpokenTime(std::function<QString(std::int64_t delegateId)> source);
  void SpokenTimesChanged();

  // Read by the fee report.
  const fees::FeeCache& FeeCache() const { return feeCache_; }

  // The program's printer (copies, orientation and printer chosen in the print dialog; also
  // a PDF file, with or without printers).
  void SetPrinter(QPrinter* printer) { printer_ = printer; }

  // db::DelegateEditorLink
  void LookupListChanged(const std::string& delegateField, const std::vector<std::string>& items,
                         bool hasFilter) override;
  std::string FilterText(const std::string& delegateField) const override;

  // Saves what is still being typed in every grid and posts it. False when a post was
  // refused: its page is shown with the record to be put right.
  bool PostAll() override;
  // Shows the page of a grid and puts the focus on it.
  void ShowGrid(db::DbGrid& grid);

  // Handlers.
  void FormShow() override;
  void FormDeactivate() override;
  void PageControlChange();
  void DelegateDBGridEnter() { GridEnter(*delegateGrid_); }
  void OrgDBGridEnter() { GridEnter(*orgGrid_); }
  void FuncDBGridEnter() { GridEnter(*funcGrid_); }
  void SpeakTimeDBGridEnter() { GridEnter(*speakTimeGrid_); }
  void RegionDBGridEnter() { GridEnter(*regionGrid_); }
  void FeeTypeDBGridEnter() { GridEnter(*feeTypeGrid_); }
  void FeeDBGridEnter() { GridEnter(*feeGrid_); }
  void UseFilterCheckBoxClick();
  void FilterOrganisationComboBoxChange();
  void UseSortingMenuClick();
  void Sorting1Click(int tag);
  // A click on a column header sorts by that column's order of the Sorting menu.
  void DelegateDBGridHeaderClick(int column);
  void NewRecordMenuClick();
  void EraseRecordMenuClick();
  void EditCopyMenuClick();
  void EditPasteMenuClick();
  void SearchInColumnMenuClick();
  void FindDialogFind();
  void PrintDelegatesMenuClick();
  void PreviewDelegatesMenuClick();
  void ExportDelegatesToRTFMenuClick();
  void ExportDelegatesToExcelMenuClick();
  void ExportDelegatesToCsvMenuClick();
  void CloseMenuClick();

 private:
  struct Grid {
    std::unique_ptr<db::TableModel> model;
    db::DbGrid* grid = nullptr;
  };
  db::DbGrid* MakeGrid(db::Table& table, const char* name, bool enterPosts);
  QWidget* BuildDelegatePage();
  QWidget* BuildValidationPage();
  void BuildMenus();
  void GridEnter(db::DbGrid& grid);
  void GridColEnter(db::DbGrid& grid);
  void UpdateEraseEnabled();
  // Posts the delegate being edited before the order or the filter changes; false (the
  // refusal shown, the record in front) when it could not be posted.
  bool PostBeforeReorder();
  // The menu's check marks and the header's sort mark as the chosen order says.
  void ShowSortingChoice();
  void ApplySorting();
  void ApplyFilter();
  void FillFilterList(QComboBox& list, const std::vector<std::string>& items);
  QComboBox* FilterListOf(const std::string& delegateField) const;
  void RebuildFeeCache();
  void RefillFeeTypePickList();
  void SetFeeType(db::Table& delegates, const std::string& name);
  void SaveColumnWidths();
  bool ConfirmFiltered(int question);
  void ExportDelegates(int title, meeting::ExportFormat format);
  // The delegate list report, as filtered and sorted now.
  report::Report DelegateList();

  db::ParticipantData& dm_;
  db::QtDataModuleHost& host_;
  std::vector<Grid> grids_;
  std::function<QString(std::int64_t)> spokenTime_;
  db::DbGrid* delegateGrid_ = nullptr;
  db::DbGrid* orgGrid_ = nullptr;
  db::DbGrid* funcGrid_ = nullptr;
  db::DbGrid* speakTimeGrid_ = nullptr;
  db::DbGrid* regionGrid_ = nullptr;
  db::DbGrid* feeTypeGrid_ = nullptr;
  db::DbGrid* feeGrid_ = nullptr;
  db::DbGrid* activeGrid_ = nullptr;
  db::DbGrid* refusedGrid_ = nullptr;  // holds a record PostAll could not save
  int feeTypeListener_ = 0;

  QTabWidget* pageControl_ = nullptr;
  QCheckBox* useFilter_ = nullptr;
  QComboBox* filterOrganisation_ = nullptr;
  QComboBox* filterFunction_ = nullptr;
  QComboBox* filterRegion_ = nullptr;
  QMenu* searchMenu_ = nullptr;
  QMenu* sortingMenu_ = nullptr;
  QAction* copy_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* newRecord_ = nullptr;
  QAction* eraseRecord_ = nullptr;
  QAction* useSorting_ = nullptr;
  QActionGroup* sortOrders_ = nullptr;
  FindDialog* findDialog_ = nullptr;

  pastebuffer::Buffer pasteBuffer_{};
  int currentSlot_ = pastebuffer::kNoSlot;
  int chosenTag_ = 1;        // the sort order last chosen, 1-7
  bool sortingOn_ = false;   // "Lajittele lista" is checked
  std::array<int, 3> appliedFilter_{};  // the filter lists' entries the filter uses
  fees::FeeCache feeCache_;
  QPrinter* printer_ = nullptr;  // the program's printer unless a test sets another
  bool deactivating_ = false;
};
