/*
 * Provides the table models and table styling for the display's speaker and reply lists and its
 * vote list. ListRowsModel shows the first count rows of an immutable, shared row snapshot taken
 * from a ListSnapshot. VoteRowsModel makes one row per voter of a VoteJob's seat list and finds
 * each voter's result text by present-voter position. Both models keep the snapshot they last
 * showed, so a refresh can compare old and new rows and emit dataChanged only for the span between
 * the first and last differing rows. MakeDisplayTable creates the read-only view, StyleTable
 * colours and sizes it from two looks, and SetAutomaticWidths splits the width evenly between the
 * columns.
 */
#include "display/display_tables.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

#include "controller/vote_job.h"
#include "platform/colors.h"
#include "platform/qt_strings.h"

namespace display {
namespace {

// The first and last index where two row lists of equal length differ, or none.
template <typename Same>
std::pair<int, int> ChangedRange(int count, Same same) {
  // Returns (-1, -1) when nothing differs. Rows in between are included: if rows 2 and 5 differ,
  // the result is (2, 5) and rows 3 and 4 are repainted too.
  int first = -1, last = -1;
  for (int r = 0; r < count; ++r)
    if (!same(r)) {
      if (first < 0) first = r;
      last = r;
    }
  return {first, last};
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// ---- Speaker and reply lists -------------------------------------------------------------

ListRowsModel::ListRowsModel(QObject* parent) : QAbstractTableModel(parent) {
  // Starts with an empty row list rather than null, because data() dereferences rows_.
  rows_ = std::make_shared<const controller::ListSnapshot::Rows>();
}

void ListRowsModel::SetSource(const controller::ListSnapshot* snapshot) {
  beginResetModel();
  source_ = snapshot;
  // After a reset count_ is 0, so a new source shows no rows until Refresh is called.
  rows_ = source_ ? source_->Current() : std::make_shared<const controller::ListSnapshot::Rows>();
  count_ = 0;
  endResetModel();
}

void ListRowsModel::Refresh(int count) {
  if (!source_) return;
  auto fresh = source_->Current();
  // The count is clamped to the snapshot's size. For example, asking for 12 rows of a 9-row
  // snapshot shows 9.
  const int wanted = std::clamp(count, 0, static_cast<int>(fresh->size()));
  const auto old = rows_;
  const int kept = std::min(count_, wanted);
  // Rows are removed or inserted only at the end. rows_ and count_ change inside the begin/end
  // pair, so views see the new count and the new data together.
  if (wanted < count_) {
    beginRemoveRows({}, wanted, count_ - 1);
    rows_ = fresh;
    count_ = wanted;
    endRemoveRows();
  } else if (wanted > count_) {
    beginInsertRows({}, count_, wanted - 1);
    rows_ = fresh;
    count_ = wanted;
    endInsertRows();
  }
  rows_ = fresh;
  // Only rows present both before and after are compared; added rows are already announced by the
  // insertion. For example, going from 5 rows to 3 removes rows 3 and 4 and compares rows 0 to 2.
  const auto [first, last] = ChangedRange(kept, [&](int r) {
    const auto& a = (*old)[static_cast<std::size_t>(r)];
    const auto& b = (*fresh)[static_cast<std::size_t>(r)];
    return a.name == b.name && a.organisation == b.organisation && a.function == b.function;
  });
  if (first >= 0) emit dataChanged(index(first, 0), index(last, 2), {Qt::DisplayRole});
}

int ListRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }
int ListRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
  // Any role other than display, and any row past count_, gets an empty value.
  if (role != Qt::DisplayRole || index.row() < 0 || index.row() >= count_) return {};
  const auto& row = (*rows_)[static_cast<std::size_t>(index.row())];
  switch (index.column()) {
    case 0: return Text(row.name);
    case 1: return Text(row.organisation);
    case 2: return Text(row.function);
    default: return {};
  }
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Row headers number the rows from 1.
  if (orientation == Qt::Vertical) return section + 1;
  static const int titles[] = {3451, 3452, 3453};
  return section >= 0 && section < 3 ? QStr(titles[section]) : QVariant();
}

// ---- Vote list ---------------------------------------------------------------------------

VoteRowsModel::VoteRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void VoteRowsModel::SetSource(const controller::VoteJob* job, const QString& absentText,
                              const QString& waitingText) {
  job_ = job;
  absentText_ = absentText;
  waitingText_ = waitingText;
  RebuildRows();
}

// The reset spans the seat and result swap. presentIndex_ gets one entry per voter, -1 unless the
// voter appears in presentVoters. A voterIndex outside the voter list is ignored, and a voter
// listed twice keeps its later position. For example, with 4 voters and present voter indices 0
// and 2, the result is {0, -1, 1, -1}.
void VoteRowsModel::RebuildRows() {
  beginResetModel();
  seats_ = job_ ? job_->Seats() : nullptr;
  results_ = job_ ? job_->Results().Current() : nullptr;
  presentIndex_.clear();
  if (seats_) {
    presentIndex_.assign(seats_->voters.size(), -1);
    for (std::size_t p = 0; p < seats_->presentVoters.size(); ++p) {
      const auto v = static_cast<std::size_t>(seats_->presentVoters[p].voterIndex);
      if (v < presentIndex_.size()) presentIndex_[v] = static_cast<int>(p);
    }
  }
  endResetModel();
}

// Needs presentIndex_ to match the current seat list, since rows are not rebuilt here. Only the
// result column (column 0) is compared and repainted.
void VoteRowsModel::RefreshResults() {
  if (!job_ || !seats_) return;
  const auto old = results_;
  results_ = job_->Results().Current();
  // Gives an empty text for an absent voter, a null vector or a position past its end, so a result
  // vector that grows only by empty texts repaints nothing.
  const auto textAt = [this](const std::shared_ptr<const std::vector<std::string>>& texts, int row) {
    const int p = presentIndex_[static_cast<std::size_t>(row)];
    return p >= 0 && texts && static_cast<std::size_t>(p) < texts->size() ? (*texts)[static_cast<std::size_t>(p)]
                                                                          : std::string();
  };
  const auto [first, last] =
      ChangedRange(rowCount(), [&](int r) { return textAt(old, r) == textAt(results_, r); });
  if (first >= 0) emit dataChanged(index(first, 0), index(last, 0), {Qt::DisplayRole});
}

// The absent text is used for voters who are not present; the waiting text for present voters with
// no entry or an empty one; otherwise the job's own text.
QString VoteRowsModel::ResultText(int row) const {
  const int p = presentIndex_[static_cast<std::size_t>(row)];
  if (p < 0) return absentText_;
  if (!results_ || static_cast<std::size_t>(p) >= results_->size() || (*results_)[static_cast<std::size_t>(p)].empty())
    return waitingText_;
  return Text((*results_)[static_cast<std::size_t>(p)]);
}

int VoteRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(presentIndex_.size());
}
int VoteRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant VoteRowsModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !seats_ || index.row() < 0 || index.row() >= rowCount()) return {};
  // A row's voter entry is the index of its seat in seats_->seats.
  const auto& seat =
      seats_->seats[static_cast<std::size_t>(seats_->voters[static_cast<std::size_t>(index.row())])];
  switch (index.column()) {
    case 0: return ResultText(index.row());
    case 1: return Text(seat.name);
    case 2: return Text(seat.organisation);
    case 3: return Text(seat.function);
    default: return {};
  }
}

QVariant VoteRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  static const int titles[] = {3350, 3351, 3352, 3353};
  return section >= 0 && section < 4 ? QStr(titles[section]) : QVariant();
}

// ---- Looks and widths --------------------------------------------------------------------

QTableView* MakeDisplayTable(QWidget* parent, const QString& name, QAbstractItemModel* model) {
  auto* table = new QTableView(parent);
  table->setObjectName(name);
  table->setModel(model);
  // Together these make the table purely a display: nothing can be selected, edited or focused.
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setFocusPolicy(Qt::NoFocus);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setWordWrap(false);
  table->setCornerButtonEnabled(false);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  // Interactive sections keep their width until resizeSection sets it. The minimum of 8 matches
  // the smallest width SetAutomaticWidths gives.
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  table->horizontalHeader()->setHighlightSections(false);
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->horizontalHeader()->setMinimumSectionSize(8);
  table->verticalHeader()->setHighlightSections(false);
  return table;
}

void StyleTable(QTableView& table, const Look& cells, const Look& fixed, int pixelSize, bool headingFont) {
  QPalette palette = table.palette();
  const QColor base = colors::ToQColor(cells.background);
  const QColor text = colors::ToQColor(cells.fontColor);
  // Highlight gets the cell colours too, so even a selected cell would look like the others.
  for (const auto role : {QPalette::Base, QPalette::Window, QPalette::AlternateBase, QPalette::Highlight})
    palette.setColor(role, base);
  for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::HighlightedText})
    palette.setColor(role, text);
  table.setPalette(palette);
  table.setFont(LookFont(cells, pixelSize));
  // The heading row and the row-number column: their own colours and fonts, in a style
  // sheet, because styles paint header sections in their own way.
  const QFont fixedFont = LookFont(fixed, pixelSize);
  const QFont headingFontUsed = headingFont ? fixedFont : LookFont(cells, pixelSize);
  // The cell borders use the fixed background darkened by QColor::darker(130).
  const auto sheet = [&fixed](const QFont& font) {
    return QStringLiteral(
               "QHeaderView::section { background-color: %1; color: %2; border: 0px; "
               "border-right: 1px solid %3; border-bottom: 1px solid %3; padding: 0px 4px; "
               "font-family: \"%4\"; font-size: %5px; font-weight: %6; }")
        .arg(colors::ToQColor(fixed.background).name(), colors::ToQColor(fixed.fontColor).name(),
             colors::ToQColor(fixed.background).darker(130).name(), font.family())
        .arg(font.pixelSize())
        .arg(font.bold() ? QStringLiteral("bold") : QStringLiteral("normal"));
  };
  table.horizontalHeader()->setStyleSheet(sheet(headingFontUsed));
  table.verticalHeader()->setStyleSheet(sheet(fixedFont));
  table.verticalHeader()->setFont(fixedFont);
  table.horizontalHeader()->setFont(headingFontUsed);
  // Rows and the heading are 1.5 times the font size, e.g. 30 px for a 20 px font.
  const int row = pixelSize * 3 / 2;
  // Fixed rows: lowering the minimum first lets the rows shrink with the window too.
  table.verticalHeader()->setMinimumSectionSize(1);
  table.verticalHeader()->setDefaultSectionSize(row);
  table.horizontalHeader()->setFixedHeight(row);
  // The row-number column is at least one row height wide, and otherwise wide enough for three
  // digits plus 10 px.
  table.verticalHeader()->setFixedWidth(std::max(row, QFontMetrics(fixedFont).horizontalAdvance(QStringLiteral("000")) + 10));
}

void SetAutomaticWidths(QTableView& table, int width) {
  const int columns = table.model() ? table.model()->columnCount() : 0;
  if (columns <= 0) return;
  // For example, width 1000, a 40 px row-number column and 3 columns give (1000 - 40 - 8) / 3 =
  // 317 px each, never less than 8. A table with no model or no columns is left alone.
  const int each = std::max(8, (width - table.verticalHeader()->width() - 8) / columns);
  for (int c = 0; c < columns; ++c) table.horizontalHeader()->resizeSection(c, each);
}

}  // namespace display
