#include "mainwindow/list_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt_strings.h"

namespace {

// A small padlock for the lock buttons.
QIcon LockIcon() {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.drawArc(QRectF(5, 2, 10, 10), 0, 180 * 16);
  p.drawLine(QPointF(5, 7), QPointF(5, 10));
  p.drawLine(QPointF(15, 7), QPointF(15, 10));
  p.setBrush(QColor(200, 160, 40));
  p.drawRect(QRectF(3, 9, 14, 9));
  return QIcon(pixmap);
}

}  // namespace

ListPanel::ListPanel(const QString& prefix, int captionText, const controller::ListSnapshot& snapshot,
                     Actions actions, QWidget* parent)
    : QWidget(parent), model_(snapshot), actions_(std::move(actions)) {
  setObjectName(prefix + QStringLiteral("Panel"));
  caption_ = new QLabel(QStr(captionText), this);
  caption_->setObjectName(prefix + QStringLiteral("TableCaption"));
  table_ = new QTableView(this);
  table_->setObjectName(prefix + QStringLiteral("Table"));
  table_->setModel(&model_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(20);
  table_->verticalHeader()->setMinimumWidth(30);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  caption_->setBuddy(table_);

  actionPanel_ = new QWidget(this);
  actionPanel_->setObjectName(prefix + QStringLiteral("ActionPanel"));
  auto* buttons = new QVBoxLayout(actionPanel_);
  buttons->setContentsMargins(0, 0, 0, 0);
  lock_ = Button(prefix + "LockButton", 579, QString());
  lock_->setIcon(LockIcon());
  lock_->setCheckable(true);
  platformTalk_ = Button(prefix + "PlatformTalkButton", 578, QStringLiteral("▲"));
  talk_ = Button(prefix + "TalkButton", 570, QStringLiteral("▶"));
  const std::pair<const char*, int> range[] = {{"RangeFirstButton", 571}, {"RangeUpOneLevelButton", 572},
                                               {"RangeDownOneLevelButton", 573}, {"RangeLastButton", 574},
                                               {"DeleteRangeButton", 575}};
  const QString icons[] = {QStringLiteral("⇈"), QStringLiteral("↑"), QStringLiteral("↓"), QStringLiteral("⇊"),
                           QStringLiteral("✕")};
  for (int i = 0; i < 5; ++i) {
    QToolButton* b = Button(prefix + range[i].first, range[i].second, icons[i]);
    rangeButtons_.push_back(b);
    connect(b, &QToolButton::clicked, this, [this, i] { RangeOperation(i); });
  }
  for (QToolButton* b : {lock_, platformTalk_, talk_}) buttons->insertWidget(buttons->count(), b);
  for (QToolButton* b : rangeButtons_) buttons->addWidget(b);
  buttons->addStretch();

  connect(lock_, &QToolButton::toggled, this, [this](bool down) {
    if (actions_.lock) actions_.lock(down);
  });
  connect(talk_, &QToolButton::clicked, this, [this] { Talk(false); });
  connect(platformTalk_, &QToolButton::clicked, this, [this] { Talk(true); });
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    activeRow_ = current.isValid() ? current.row() + 1 : 0;
    UpdateButtons();
  });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(2);
  layout->addWidget(caption_, 0, 0);
  layout->addWidget(table_, 1, 0);
  layout->addWidget(actionPanel_, 1, 1);
  UpdateButtons();
}

QToolButton* ListPanel::Button(const QString& name, int hint, const QString& icon) {
  auto* b = new QToolButton(actionPanel_);
  b->setObjectName(name);
  b->setToolTip(QStr(hint));
  b->setText(icon);
  b->setMinimumSize(32, 28);
  return b;
}

void ListPanel::Refresh(int count) {
  // The operator's selection follows the delegates, not the row numbers: when an entry
  // above leaves the list, the same delegates stay selected.
  const auto unitAt = [this](int row) {
    const auto* entry = model_.RowAt(row);
    return entry ? entry->unit : 0u;
  };
  const std::uint32_t activeUnit = activeRow_ >= 1 ? unitAt(activeRow_ - 1) : 0;
  std::vector<std::uint32_t> selectedUnits;
  for (const QItemSelectionRange& r : table_->selectionModel()->selection())
    for (int row = r.top(); row <= r.bottom(); ++row) selectedUnits.push_back(unitAt(row));
  model_.Refresh(count);
  QItemSelection kept;
  int activeRow = -1;
  for (int row = 0; row < model_.Count(); ++row) {
    const std::uint32_t unit = unitAt(row);
    if (std::find(selectedUnits.begin(), selectedUnits.end(), unit) != selectedUnits.end())
      kept.select(model_.index(row, 0), model_.index(row, model_.columnCount() - 1));
    if (unit == activeUnit && activeUnit != 0) activeRow = row;
  }
  if (activeRow >= 0)
    table_->selectionModel()->setCurrentIndex(model_.index(activeRow, 0), QItemSelectionModel::NoUpdate);
  activeRow_ = activeRow + 1;
  table_->selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect);
  UpdateButtons();
}

void ListPanel::UpdateButtons() {
  std::vector<QToolButton*> all = rangeButtons_;
  all.push_back(talk_);
  all.push_back(platformTalk_);
  if (model_.Count() == 0) {
    selection_.clear();
    for (QToolButton* b : all) b->setEnabled(false);
    return;
  }
  // Rows of the selected ranges, in the order they were selected, each once.
  selection_.clear();
  const QItemSelection ranges = table_->selectionModel()->selection();
  int selectedRows = 0;
  for (const QItemSelectionRange& r : ranges) {
    for (int row = r.top(); row <= r.bottom(); ++row) {
      if (row >= model_.Count()) continue;
      if (std::find(selection_.begin(), selection_.end(), row + 1) == selection_.end()) {
        selection_.push_back(row + 1);
        ++selectedRows;
      }
    }
  }
  const bool range = selectedRows > 1;
  if (!range) {
    // A single row, or none, counts as the active row alone.
    selection_.assign(1, std::max(activeRow_, 1));
    const bool talk = !actions_.talkAllowed || actions_.talkAllowed();
    talk_->setEnabled(talk);
    platformTalk_->setEnabled(talk);
  } else {
    talk_->setEnabled(false);
    platformTalk_->setEnabled(false);
  }
  for (QToolButton* b : rangeButtons_) b->setEnabled(true);
}

void ListPanel::EnableTalkButtons() {
  talk_->setEnabled(true);
  platformTalk_->setEnabled(true);
}

void ListPanel::Talk(bool platform) {
  talk_->setEnabled(false);
  platformTalk_->setEnabled(false);
  if (actions_.talk) actions_.talk(std::max(activeRow_, 1), platform);
}

void ListPanel::RangeOperation(int operation) {
  if (actions_.rangeOperation) actions_.rangeOperation(operation, selection_);
}
