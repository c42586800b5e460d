// DelegateListEditor: column titles, pick lists, filter lists and column widths.

#include <QComboBox>
#include <QStringList>
#include <algorithm>

#include "editors/delegate_list_editor.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace {

// Maps a field name to the text number of its column title and to a designed width. The title is
// used for every grid, but the width only for the delegate grid's columns in LoadColumnWidths.
struct ColumnText {
  const char* field;
  int title;
  int designedWidth;
};

// Titles by field name, and the designed widths of the delegate grid's columns.
constexpr ColumnText kColumnTexts[] = {
    {"LastName", 10042, 120},     {"FirstName", 10040, 100},       {"Organisation", 10044, 150},
    {"Function", 10046, 110},     {"OrderNumber", 10048, 70},      {"Region", 10052, 90},
    {"SocSecNumber", 10050, 100}, {"VoteWeight", 10060, 70},       {"FeeTypeLookup", 10054, 90},
    {"SpeakingTime", 10056, 70},  {"ReplyTime", 10058, 80},        {"OrganisationName", 10100, 200},
    {"FunctionName", 10150, 200}, {"SpeakingTimeData", 10200, 90}, {"FeeAmount", 10250, 80},
    {"FeeTime", 10252, 80},       {"FeeName", 10260, 110},         {"FeeMethod", 10261, 90},
    // The region list has no title of its own: it takes the delegates' region title rather
    // than the undefined-text marker.
    {"RegionName", 10052, 200}};

// The title text for any field that kColumnTexts does not list.
constexpr int kUndefinedText = 2;
// The text that an empty speaking-time or reply-time cell shows instead of a blank.
constexpr int kNoLimitText = 17700;
// The width used for a delegate column with no entry in kColumnTexts, such as SpokenTime.
constexpr int kDefaultWidth = 100;

// This is a linear search where the first match wins. A field that is not listed returns null, and
// callers then fall back to kUndefinedText or kDefaultWidth.
const ColumnText* TextOf(const std::string& field) {
  for (const ColumnText& c : kColumnTexts)
    if (field == c.field) return &c;
  return nullptr;
}

// Order and duplicates are kept as they are, and sorting is left to the caller.
QStringList ToQStringList(const std::vector<std::string>& items) {
  QStringList out;
  for (const auto& item : items) out << QString::fromStdString(item);
  return out;
}

}  // namespace

void DelegateListEditor::SetSpokenTime(std::function<QString(std::int64_t)> source) {
  spokenTime_ = std::move(source);
  // Refreshes at once so the column shows the new source's texts without waiting for the next
  // change.
  SpokenTimesChanged();
}

void DelegateListEditor::SpokenTimesChanged() {
  // While the editor is hidden, the derived column is not refreshed by this call.
  if (delegateGrid_ && isVisible()) delegateGrid_->Model().DerivedChanged();
}

// Columns must be rebuilt before the lookup lists are passed on. LookupListChanged finds its
// column by field in the model set here, so doing it the other way round would put pick lists on
// the old columns, or skip them when the column is missing.
void DelegateListEditor::RebuildColumnTitlesAndPickLists() {
  // These two texts are the whole pick list of the FeeMethod column.
  const QStringList methods{QString::fromStdString(dm_.FeeMethodHourText),
                            QString::fromStdString(dm_.FeeMethodPeriodText)};
  // Each grid's columns follow its table's non-hidden fields in definition order.
  for (const Grid& g : grids_) {
    std::vector<db::TableModel::Column> columns;
    for (const db::FieldDef& def : g.model->DataTable().Def().fields) {
      if (def.hidden) continue;
      const ColumnText* text = TextOf(def.name);
      db::TableModel::Column column{
          def.name, QStr(text ? text->title : kUndefinedText), {}, false, false, {}, {}, {}, {}};
      if (def.name == "FeeMethod") column.pickList = methods;
      // An empty speaking or reply time sets no limit.
      if (def.name == "SpeakingTime" || def.name == "ReplyTime") column.nullText = QStr(kNoLimitText);
      if (def.name == "FeeTypeLookup") {
        // The fee type is chosen by its name; the delegate keeps its id.
        column.pickOnly = true;
        // The name that is picked is turned into the fee type's id by SetFeeType. That call throws
        // for a name that is not a fee type.
        column.setter = [this](db::Table& table, const std::string& name) {
          SetFeeType(table, name);
        };
      }
      columns.push_back(std::move(column));
    }
    // SpokenTime is added only to the delegate grid, after all the table fields, so it is always
    // the last column there.
    if (g.grid == delegateGrid_) {
      // The delegate's speaking time in the meeting, as the speaker list shows it.
      db::TableModel::Column spoken{"SpokenTime", QStr(19228), {}, false, true, {}, {}, "DelegateID", {}};
      // The cell is empty when no source is set or the row has no DelegateID. Otherwise the id
      // text is parsed, so "12" asks the source for delegate 12.
      spoken.derive = [this](const QString& id) { return spokenTime_ && !id.isEmpty() ? spokenTime_(id.toLongLong()) : QString(); };
      columns.push_back(std::move(spoken));
    }
    g.model->SetColumns(std::move(columns));
  }
  // A fee row is added to a fee type: the message that asks for one names the list.
  dm_.FeeTypeTable.SetTitle(QStr(10260).toStdString());
  // The lookup lists behind the delegate columns; the first three have a filter list.
  const struct {
    db::Table* table;
    const char* nameField;
    const char* delegateField;
  } lookups[] = {{&dm_.OrganisationTable, "OrganisationName", "Organisation"},
                 {&dm_.FunctionTable, "FunctionName", "Function"},
                 {&dm_.RegionTable, "RegionName", "Region"},
                 {&dm_.SpeakingTimeTable, "SpeakingTimeData", "SpeakingTime"},
                 {&dm_.SpeakingTimeTable, "SpeakingTimeData", "ReplyTime"}};
  std::vector<std::string> items;
  // Only Organisation, Function and Region return a filter list from FilterListOf. The
  // speaking-time list is read twice, because the speaking-time and reply-time columns share it.
  for (const auto& lookup : lookups) {
    dm_.FillListFromField(*lookup.table, items, false, lookup.nameField);
    LookupListChanged(lookup.delegateField, items, FilterListOf(lookup.delegateField) != nullptr);
  }
  // The fee type list is filled last and separately, because its column keeps FeeID but offers the
  // fee names.
  RefillFeeTypePickList();
}

// An empty name clears FeeID, leaving the delegate without a fee type. Otherwise the first fee
// type whose displayed FeeName matches exactly gives its FeeTypeID. An unknown name throws and
// leaves FeeID as it was.
void DelegateListEditor::SetFeeType(db::Table& delegates, const std::string& name) {
  if (name.empty()) {
    delegates.Clear("FeeID");
    return;
  }
  for (int i = 0; i < dm_.FeeTypeTable.RecordCount(); ++i)
    if (dm_.FeeTypeTable.DisplayAt(i, "FeeName") == name) {
      delegates.Set("FeeID", dm_.FeeTypeTable.ValueAt(i, "FeeTypeID"));
      return;
    }
  throw db::DatabaseError("'" + name + "' is not a fee type");
}

void DelegateListEditor::RefillFeeTypePickList() {
  db::TableModel& delegates = delegateGrid_->Model();
  const int column = delegates.ColumnOf("FeeTypeLookup");
  // If the delegate grid has no FeeTypeLookup column, for example because the field is hidden,
  // there is nothing to fill.
  if (column < 0) return;
  std::vector<std::string> names;
  dm_.FillListFromField(dm_.FeeTypeTable, names, false, "FeeName");
  delegates.SetPickList(column, ToQStringList(names));
}

int DelegateListEditor::FindDelegateColumn(const std::string& field) const {
  return delegateGrid_->Model().ColumnOf(field);
}

void DelegateListEditor::LookupListChanged(const std::string& delegateField,
                                          const std::vector<std::string>& items, bool hasFilter) {
  const int column = FindDelegateColumn(delegateField);
  // With no such delegate column, the filter list is not refilled either.
  if (column < 0) return;
  delegateGrid_->Model().SetPickList(column, ToQStringList(items));
  // Refilling clears the list's selection, so the following ApplyFilter records -1 for that list
  // in appliedFilter_.
  if (QComboBox* list = hasFilter ? FilterListOf(delegateField) : nullptr) {
    FillFilterList(*list, items);
    ApplyFilter();
  }
}

QComboBox* DelegateListEditor::FilterListOf(const std::string& delegateField) const {
  if (delegateField == "Organisation") return filterOrganisation_;
  if (delegateField == "Function") return filterFunction_;
  if (delegateField == "Region") return filterRegion_;
  // Null for any other field, and for the three filter fields before their lists are built.
  return nullptr;
}

void DelegateListEditor::FillFilterList(QComboBox& list, const std::vector<std::string>& items) {
  // Sorted, with an empty first entry; refilled, the list has no selected entry.
  QStringList sorted = ToQStringList(items);
  sorted.sort(Qt::CaseInsensitive);
  // Blocks the combo box's change signals so that clearing and refilling it fires no filter
  // change.
  const QSignalBlocker block(&list);
  list.clear();
  list.addItem(QString());
  list.addItems(sorted);
  // The index -1 means no entry is selected, which is different from choosing the empty entry at
  // index 0.
  list.setCurrentIndex(-1);
}

std::string DelegateListEditor::FilterText(const std::string& delegateField) const {
  const QComboBox* list = FilterListOf(delegateField);
  // The result is an empty string both when there is no list or selection and when the empty first
  // entry is chosen.
  return list && list->currentIndex() >= 0 ? list->currentText().toStdString() : std::string();
}

void DelegateListEditor::LoadColumnWidths() {
  settings::SettingsStore& store = settings::Store();
  const db::TableModel& model = delegateGrid_->Model();
  for (int i = 0; i < model.columnCount(); ++i) {
    const std::string& field = model.ColumnAt(i).field;
    const ColumnText* text = TextOf(field);
    // Until the operator sets a width, the column shows its whole title.
    const int designed = std::max(text ? text->designedWidth : kDefaultWidth, delegateGrid_->TitleWidth(i));
    delegateGrid_->setColumnWidth(
        i, store.Read(settings::EditDatabaseFieldWidth(QString::fromStdString(field), designed)));
  }
}

// Writes every delegate-grid column, SpokenTime included, under a setting named by its field.
void DelegateListEditor::SaveColumnWidths() {
  settings::SettingsStore& store = settings::Store();
  const db::TableModel& model = delegateGrid_->Model();
  for (int i = 0; i < model.columnCount(); ++i)
    store.Write(
        settings::EditDatabaseFieldWidth(QString::fromStdString(model.ColumnAt(i).field), 0),
        delegateGrid_->columnWidth(i));
}
