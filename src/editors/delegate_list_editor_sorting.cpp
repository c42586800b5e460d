// DelegateListEditor: sorting (from the Sorting menu and the delegate grid's column headers)
// and filtering. A change of either first posts the delegate being edited, so the grid
// shows every record where the new order and filter put it.

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <algorithm>

#include "editors/delegate_list_editor.h"

namespace {

struct SortOrder {
  const char* index;       // of Delegate.DB
  const char* leadField;   // the column whose header shows the order
  bool fromHeader;         // a click on that column's header chooses this order
};

// By sort tag 1-7.
constexpr SortOrder kSortOrders[] = {{"byLastName", "LastName", true},
                                     {"byFirstName", "FirstName", true},
                                     {"byLastNameOrganisation", "LastName", false},
                                     {"byOrganisation", "Organisation", true},
                                     {"byRegOrgOrd", "Region", false},
                                     {"byFunction", "Function", true},
                                     {"byRegion", "Region", true}};

}  // namespace

bool DelegateListEditor::PostBeforeReorder() {
  if (delegateGrid_->SaveAndPost()) return true;
  ShowGrid(*delegateGrid_);
  return false;
}

void DelegateListEditor::Sorting1Click(int tag) {
  if (tag < 1 || tag > 7) return;
  if (!PostBeforeReorder()) {
    ShowSortingChoice();  // the order stays as it was
    return;
  }
  chosenTag_ = tag;
  ApplySorting();
}

void DelegateListEditor::UseSortingMenuClick() {
  if (!PostBeforeReorder()) {
    useSorting_->setChecked(sortingOn_);
    return;
  }
  sortingOn_ = useSorting_->isChecked();
  ApplySorting();
}

void DelegateListEditor::DelegateDBGridHeaderClick(int column) {
  const std::string& field = delegateGrid_->Model().ColumnAt(column).field;
  const auto order = std::find_if(std::begin(kSortOrders), std::end(kSortOrders),
                                  [&](const SortOrder& o) { return o.fromHeader && field == o.leadField; });
  if (order == std::end(kSortOrders) || !PostBeforeReorder()) {
    ShowSortingChoice();  // the header put its own mark on the column: take it back
    return;
  }
  sortingOn_ = true;
  chosenTag_ = static_cast<int>(order - std::begin(kSortOrders)) + 1;
  ApplySorting();
}

void DelegateListEditor::ShowSortingChoice() {
  useSorting_->setChecked(sortingOn_);
  for (QAction* a : sortOrders_->actions())
    if (a->data().toInt() == chosenTag_) a->setChecked(true);
  QHeaderView* header = delegateGrid_->horizontalHeader();
  const int column =
      delegateGrid_->Model().ColumnOf(kSortOrders[chosenTag_ - 1].leadField);
  header->setSortIndicatorShown(sortingOn_ && column >= 0);
  if (column >= 0) header->setSortIndicator(column, Qt::AscendingOrder);
}

void DelegateListEditor::ApplySorting() {
  ShowSortingChoice();
  dm_.DelegateTable.SetIndexName(sortingOn_ ? kSortOrders[chosenTag_ - 1].index : std::string());
}

void DelegateListEditor::UseFilterCheckBoxClick() {
  if (!PostBeforeReorder()) {
    useFilter_->setChecked(dm_.DelegateTable.Filtered());
    return;
  }
  const bool on = useFilter_->isChecked();
  for (QComboBox* list : {filterOrganisation_, filterFunction_, filterRegion_})
    list->setEnabled(on);
  dm_.DelegateTable.SetFiltered(on);
}

void DelegateListEditor::FilterOrganisationComboBoxChange() {
  QComboBox* lists[] = {filterOrganisation_, filterFunction_, filterRegion_};
  if (!PostBeforeReorder()) {
    // The lists go back to the filter in force: the filter reads them.
    for (std::size_t i = 0; i < std::size(lists); ++i) {
      const QSignalBlocker block(lists[i]);
      lists[i]->setCurrentIndex(appliedFilter_[i]);
    }
    return;
  }
  ApplyFilter();
}

void DelegateListEditor::ApplyFilter() {
  const QComboBox* lists[] = {filterOrganisation_, filterFunction_, filterRegion_};
  for (std::size_t i = 0; i < std::size(lists); ++i) appliedFilter_[i] = lists[i]->currentIndex();
  // The filter reads the lists when the records are ordered again.
  if (dm_.DelegateTable.Filtered()) dm_.DelegateTable.SetFiltered(true);
  dm_.DelegateLookupTable.NotifyChanged();
}
