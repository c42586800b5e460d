/*
 * Builds one list panel: a captioned table over a ListTableModel and a column of tool buttons
 * whose clicks and table keys call the Actions callbacks. Selection changes run UpdateButtons,
 * which rebuilds the 1-based selection set and enables the buttons. Talk and RangeOperation hand
 * that set to the callbacks. Refresh reloads the model and restores the selection by unit, not by
 * row, so it survives rows moving. The lock button's checkable icon shows a closed or open
 * padlock.
 */
#include "mainwindow/list_panel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/qt_strings.h"

namespace {

// A small padlock for the lock buttons: closed and dark while the list is locked, with
// its shackle open while it is not.
QPixmap Padlock(bool closed) {
  // When open, the shackle is lifted 3 pixels and its left leg ends at y 5, above the body that
  // starts at y 9, while the right leg still reaches y 10.
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 2));
  const qreal lift = closed ? 0 : 3;
  // Qt arc angles are in sixteenths of a degree, so 180 * 16 draws the upper half circle.
  p.drawArc(QRectF(5, 2 - lift, 10, 10), 0, 180 * 16);
  p.drawLine(QPointF(5, 7 - lift), QPointF(5, closed ? 10 : 5));
  p.drawLine(QPointF(15, 7 - lift), QPointF(15, 10));
  p.setBrush(closed ? QColor(170, 60, 40) : QColor(200, 160, 40));
  p.drawRect(QRectF(3, 9, 14, 9));
  return pixmap;
}

QIcon LockIcon() {
  QIcon icon;
  // On is the checked state of the checkable lock button, so a checked, locked button shows the
  // closed padlock.
  icon.addPixmap(Padlock(true), QIcon::Normal, QIcon::On);
  icon.addPixmap(Padlock(false), QIcon::Normal, QIcon::Off);
  return icon;
}

}  // namespace

ListPanel::ListPanel(const QString& prefix, int captionText, int lockText,
                     const controller::ListSnapshot& snapshot, Actions actions, QWidget* parent)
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
  table_->setTabKeyNavigation(false);  // Tab leaves the table for the buttons
  table_->setAccessibleName(QStr(captionText));
  // Key presses on the table pass through eventFilter first, which turns them into button clicks.
  table_->installEventFilter(this);
  // The caption's mnemonic moves the focus to the table.
  caption_->setBuddy(table_);

  actionPanel_ = new QWidget(this);
  actionPanel_->setObjectName(prefix + QStringLiteral("ActionPanel"));
  actionPanel_->setAccessibleName(QStr(captionText));
  auto* buttons = new QVBoxLayout(actionPanel_);
  buttons->setContentsMargins(0, 0, 0, 0);
  lock_ = Button(prefix + "LockButton", lockText, QString());
  lock_->setIcon(LockIcon());
  lock_->setCheckable(true);
  // The lock button starts unchecked, so its description starts with the unlocked text; the
  // toggled handler keeps it current afterwards.
  ShowLockState(false);
  platformTalk_ = Button(prefix + "PlatformTalkButton", 578, QStringLiteral("▲"));
  talk_ = Button(prefix + "TalkButton", 570, QStringLiteral("▶"));
  // The range and icons arrays are parallel. Index i gives the button's name suffix, its hint
  // number and its symbol, and it is the operation number that RangeOperation passes on: 0 first,
  // 1 up, 2 down, 3 last, 4 delete.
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
  // Top to bottom, and Tab goes from the table down the buttons in the same order.
  std::vector<QToolButton*> column{lock_, platformTalk_, talk_};
  column.insert(column.end(), rangeButtons_.begin(), rangeButtons_.end());
  QWidget* previous = table_;
  for (QToolButton* b : column) {
    buttons->addWidget(b);
    // std::exchange hands back the old previous and stores b, so focus chains table, lock,
    // platform talk, talk, then the five range buttons.
    setTabOrder(std::exchange(previous, b), b);
  }
  buttons->addStretch();

  // The description is updated before the lock callback runs, on every toggle.
  connect(lock_, &QToolButton::toggled, this, [this](bool down) {
    ShowLockState(down);
    if (actions_.lock) actions_.lock(down);
  });
  connect(talk_, &QToolButton::clicked, this, [this] { Talk(false); });
  connect(platformTalk_, &QToolButton::clicked, this, [this] { Talk(true); });
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    // activeRow_ is 1-based, so an invalid current index maps to 0, meaning none.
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
  // Nothing is selected yet, so this leaves the talk and range buttons disabled.
  UpdateButtons();
}

QToolButton* ListPanel::Button(const QString& name, int hint, const QString& icon) {
  auto* b = new QToolButton(actionPanel_);
  b->setObjectName(name);
  b->setToolTip(QStr(hint));
  b->setAccessibleName(QStr(hint));
  b->setFocusPolicy(Qt::TabFocus);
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
  // Units are recorded before model_.Refresh, because the model reset clears the view's selection.
  for (const QItemSelectionRange& r : table_->selectionModel()->selection())
    for (int row = r.top(); row <= r.bottom(); ++row) selectedUnits.push_back(unitAt(row));
  model_.Refresh(count);
  QItemSelection kept;
  int activeRow = -1;
  // Every row whose unit was among the selected ones is reselected across all its columns.
  for (int row = 0; row < model_.Count(); ++row) {
    const std::uint32_t unit = unitAt(row);
    if (std::find(selectedUnits.begin(), selectedUnits.end(), unit) != selectedUnits.end())
      kept.select(model_.index(row, 0), model_.index(row, model_.columnCount() - 1));
    // The active row is restored only for a nonzero unit. When that unit has left the list,
    // activeRow stays -1 and activeRow_ becomes 0.
    if (unit == activeUnit && activeUnit != 0) activeRow = row;
  }
  if (activeRow >= 0)
    table_->selectionModel()->setCurrentIndex(model_.index(activeRow, 0), QItemSelectionModel::NoUpdate);
  activeRow_ = activeRow + 1;
  table_->selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect);
  UpdateButtons();
}

void ListPanel::UpdateButtons() {
  // Rows of the selected ranges, in the order they were selected, each once.
  selection_.clear();
  for (const QItemSelectionRange& r : table_->selectionModel()->selection()) {
    // Rows are clamped to Count() - 1 so a range reaching past the model adds no row.
    for (int row = r.top(); row <= std::min(r.bottom(), model_.Count() - 1); ++row) {
      // The find keeps each row once when ranges overlap. For example, rows 2..4 and 3..5 give 3,
      // 4, 5, 6 in 1-based numbers.
      if (std::find(selection_.begin(), selection_.end(), row + 1) == selection_.end())
        selection_.push_back(row + 1);
    }
  }
  // Only what the operator sees selected is acted on: no selection, no action. The floor
  // goes to one selected speaker at a time.
  const bool talk = selection_.size() == 1 && (!actions_.talkAllowed || actions_.talkAllowed());
  talk_->setEnabled(talk);
  platformTalk_->setEnabled(talk);
  // The range buttons need any selection at all, of one or more rows.
  for (QToolButton* b : rangeButtons_) b->setEnabled(!selection_.empty());
}

void ListPanel::Talk(bool platform) {
  if (selection_.size() != 1) return;
  // The talk buttons stay disabled until UpdateButtons runs again, for instance through
  // EnableTalkButtons after a refusal, so another click cannot send a second request meanwhile.
  talk_->setEnabled(false);
  platformTalk_->setEnabled(false);
  if (actions_.talk) actions_.talk(selection_.front(), platform);
}

bool ListPanel::TalkToFirst() {
  if (model_.Count() == 0) return false;
  // Selecting row 0 and recomputing the buttons makes the enabled check below read the one-row
  // selection.
  table_->setCurrentIndex(model_.index(0, 0));
  table_->selectRow(0);
  UpdateButtons();
  if (!talk_->isEnabled()) return false;
  // The click runs Talk(false) through the button's clicked connection, exactly as the operator's
  // click would.
  talk_->click();
  return true;
}

void ListPanel::RangeOperation(int operation) {
  if (!selection_.empty() && actions_.rangeOperation)
    actions_.rangeOperation(operation, selection_);
}

void ListPanel::ShowLockState(bool locked) {
  // The description takes string 581 while locked and 582 otherwise.
  lock_->setAccessibleDescription(QStr(locked ? 581 : 582));
}

bool ListPanel::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the table are translated; everything else takes the default path.
  if (watched != table_ || event->type() != QEvent::KeyPress)
    return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  // The modifiers must be Control alone, so Ctrl+Shift+Up is left to the table.
  const bool control = key->modifiers() == Qt::ControlModifier;
  QToolButton* button = nullptr;
  if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) button = rangeButtons_[4];
  if (control && key->key() == Qt::Key_Home) button = rangeButtons_[0];
  if (control && key->key() == Qt::Key_Up) button = rangeButtons_[1];
  if (control && key->key() == Qt::Key_Down) button = rangeButtons_[2];
  if (control && key->key() == Qt::Key_End) button = rangeButtons_[3];
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  // The keypad flag is masked out so the keypad's Enter counts. Enter is taken only while talk is
  // enabled; otherwise it goes to the table.
  if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && talk_->isEnabled())
    button = talk_;
  if (!button) return QWidget::eventFilter(watched, event);
  // The key does what its button does, and only when the button could be pressed.
  if (button->isEnabled()) button->click();
  // The key is consumed even when its button is disabled, so Ctrl+Up, for example, never moves the
  // table's current row.
  return true;
}
