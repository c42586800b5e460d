/*
 * Builds the roll call window and serves as the RollCall's host. It shows a read-only grid over
 * the seating table, the current seat's fields, navigator buttons with the present and absent
 * counts, the three mode radios and the command buttons. The grid, digit typing and the navigator
 * move the table's cursor, after which the seat is called on the display and the fields are
 * refreshed. ShowSeat in turn selects the cursor's row, with showingSeat_ keeping that selection
 * from coming back as a seat choice. Messages, the welcome text (emitted as a signal) and the
 * progress window reach the window through the host methods, and PeriodicTick passes ticks on to
 * the RollCall. The window's place and size are restored on construction and saved on destruction.
 */
#include "rollcall/roll_call_dashboard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "database/seat_flags.h"
#include "widgets/table_model.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/progress_dialog.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

// The order of kSeatFields gives both the grid's columns and seatEdits_, and ShowSeat indexes the
// two by the same i.
struct SeatField {
  const char* field;
  int title;
};
constexpr SeatField kSeatFields[] = {{"SeatNumber", 11100},          {"DelegateNameLookup", 11102},
                                     {"DelegateOrganisationLookup", 11112}, {"DelegateFunctionLookup", 11114},
                                     {"Present", 11104},             {"DelegateUnitID", 11108}};

// The window's place with its size: the list's columns need room, and the operator's
// choice of size is kept.
const settings::WindowPlace& Place() {
  // Built once, on the first call, and shared by Restore and Save.
  static const settings::WindowPlace place{settings::kRollCallDashFormPlace.window, true};
  return place;
}

// First, prior, next and last seat.
constexpr int kNavigatorHints[] = {18100, 18101, 18102, 18103};

QPushButton* Button(const char* name, int text, QLayout* layout, QWidget* owner) {
  // The owner is the Qt parent, which deletes the button with it.
  auto* button = new QPushButton(QStr(text), owner);
  button->setObjectName(QString::fromLatin1(name));
  layout->addWidget(button);
  return button;
}

// A count with its caption: "<name>Caption" and the read-only "<name>Edit".
QLineEdit* CountField(const char* name, int caption, QLayout* layout, QWidget* owner) {
  auto* label = new QLabel(QStr(caption), owner);
  label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Caption"));
  layout->addWidget(label);
  auto* edit = new QLineEdit(owner);
  edit->setObjectName(QString::fromLatin1(name) + QStringLiteral("Edit"));
  edit->setReadOnly(true);
  label->setBuddy(edit);  // its caption is its name to a screen reader
  layout->addWidget(edit);
  return edit;
}

}  // namespace

RollCallDashboard::RollCallDashboard(db::ParticipantData& dm, settings::SettingsStore& store, QWidget* owner)
    : QDialog(owner),
      dm_(dm),
      store_(store),
      rollCall_(dm, *this, db::SeatFlagYes(), db::SeatFlagNo()),
      model_(std::make_unique<db::TableModel>(dm.SeatingTable)) {
  setObjectName(QStringLiteral("RollCallDashForm"));
  setWindowTitle(QStr(12600));
  std::vector<db::TableModel::Column> columns;
  for (const SeatField& f : kSeatFields) columns.push_back({f.field, QStr(f.title), {}, false, true, {}, {}, {}, {}});
  ShowFlagsInLanguage(columns);
  model_->SetColumns(std::move(columns));

  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("SeatingDBGrid"));
  grid_->setAccessibleName(QStr(19361));
  grid_->setModel(model_.get());
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The filter catches digits typed in the grid and turns them into seat numbers.
  grid_->installEventFilter(this);
  // A new current row moves the seating table's cursor through SeatChosen.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { SeatChosen(current.row()); });
  layout->addWidget(grid_);

  auto* seat = new QFormLayout;
  for (const SeatField& f : kSeatFields) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(f.field) + QStringLiteral("Edit"));
    edit->setReadOnly(true);
    seat->addRow(QStr(f.title), edit);
    seatEdits_.push_back(edit);
  }
  layout->addLayout(seat);

  auto* navigator = new QHBoxLayout;
  const QStyle::StandardPixmap icons[] = {QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,
                                          QStyle::SP_MediaSeekForward, QStyle::SP_MediaSkipForward};
  const char* names[] = {"NavigatorFirst", "NavigatorPrior", "NavigatorNext", "NavigatorLast"};
  // i becomes Navigate's step: 0 first, 1 prior, 2 next, 3 last, matching the icons and names
  // arrays.
  for (int i = 0; i < 4; ++i) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(names[i]));
    button->setIcon(style()->standardIcon(icons[i]));
    button->setToolTip(QStr(kNavigatorHints[i]));
    connect(button, &QToolButton::clicked, this, [this, i] { Navigate(i); });
    navigator->addWidget(button);
    navigator_.push_back(button);
  }
  navigator->addStretch();
  countEdit_ = CountField("NumberOfPresent", 12630, navigator, this);
  absentEdit_ = CountField("NumberOfAbsent", 18823, navigator, this);
  layout->addLayout(navigator);

  typeBox_ = new QGroupBox(QStr(12620), this);
  typeBox_->setObjectName(QStringLiteral("RollCallTypeRadioGroup"));
  auto* types = new QVBoxLayout(typeBox_);
  typeGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QStr(12622 + i), typeBox_);
    radio->setObjectName(QStringLiteral("RollCallType%1").arg(i));
    types->addWidget(radio);
    // Button id i maps to Mode i + 1 in StartButtonClick: 0 connects, 1 verifies, 2 is free
    // arrival.
    typeGroup_->addButton(radio, i);
  }
  // Connecting is the mode chosen at first.
  typeGroup_->button(0)->setChecked(true);
  layout->addWidget(typeBox_);

  auto* buttons = new QHBoxLayout;
  startButton_ = Button("StartButton", 12601, buttons, this);
  absentButton_ = Button("AbsentButton", 12603, buttons, this);
  absentButton_->setToolTip(QStr(12604));
  presentButton_ = Button("PresentButton", 12605, buttons, this);
  presentButton_->setToolTip(QStr(12606));
  cancelButton_ = Button("CancelButton", 12607, buttons, this);
  cancelButton_->setToolTip(QStr(12608));
  resultButton_ = BuildResultButton();
  buttons->addWidget(resultButton_);
  closeButton_ = Button("CloseButton", 12611, buttons, this);
  layout->addLayout(buttons);
  connect(startButton_, &QPushButton::clicked, this, [this] { StartButtonClick(); });
  connect(absentButton_, &QPushButton::clicked, this, [this] { AbsentButtonClick(); });
  connect(presentButton_, &QPushButton::clicked, this, [this] { PresentButtonClick(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  connect(closeButton_, &QPushButton::clicked, this, [this] { CloseButtonClick(); });

  // Wide enough for every column of the list and high enough for a good part of it; the
  // size the operator gave it last is kept.
  const int listWidth = grid_->horizontalHeader()->length() + grid_->verticalHeader()->sizeHint().width() +
                      grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth();
  const QMargins margins = layout->contentsMargins();
  resize(QSize(listWidth + margins.left() + margins.right(), 600).expandedTo(sizeHint()));
  windowplace::Restore(store_, Place(), *this);
  ShowRunning(false);
}

RollCallDashboard::~RollCallDashboard() { windowplace::Save(store_, Place(), *this); }

void RollCallDashboard::PeriodicTick() {
  // While Start or Cancel walks the seats the cursor is theirs: not even the grid follows.
  if (rollCall_.CurrentMode() == rollcall::Mode::Idle || rollCall_.Walking()) return;
  rollCall_.Tick();
  ShowCount();
  ShowSeat();
}

void RollCallDashboard::StartButtonClick() {
  // While a roll call runs, the start button finishes it instead.
  if (rollCall_.CurrentMode() != rollcall::Mode::Idle) {
    rollCall_.Finish();
    // KeepResult runs after Finish, while the finished roll call's counts are set.
    KeepResult();
    ShowRunning(false);
    return;
  }
  const auto mode = static_cast<rollcall::Mode>(typeGroup_->checkedId() + 1);
  // A password is asked only when connecting, the setting is on and a callback is set; a refused
  // password leaves the roll call idle.
  if (mode == rollcall::Mode::ConnectUnitId && store_.Read(settings::kMVDB_2a) && askPassword && !askPassword())
    return;
  // The buttons are off and the cursor waits while Start walks the seats, since the progress
  // window lets events run; ShowRunning turns the start button on again afterward.
  startButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  rollCall_.SetShowNames(store_.Read(settings::kShowNamesAtFreeArrival));
  rollCall_.Start(mode);
  QApplication::restoreOverrideCursor();
  // Start may fail back to idle, so the running state is read from the mode.
  ShowRunning(rollCall_.CurrentMode() != rollcall::Mode::Idle);
}

void RollCallDashboard::CancelButtonClick() {
  if (rollCall_.CurrentMode() == rollcall::Mode::Idle) return;
  startButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool cancelled = rollCall_.Cancel();
  QApplication::restoreOverrideCursor();
  // A failed Cancel keeps the roll call running, so the window stays in its running state.
  ShowRunning(!cancelled);
}

void RollCallDashboard::CloseButtonClick() {
  // Cancels without asking and calls QDialog::reject directly, passing by this class's reject and
  // its question.
  CancelButtonClick();
  QDialog::reject();
}

void RollCallDashboard::AbsentButtonClick() {
  rollCall_.MarkAbsent();
  ShowCount();
  ShowSeat();
}

void RollCallDashboard::PresentButtonClick() {
  rollCall_.MarkPresent();
  ShowCount();
  ShowSeat();
}

void RollCallDashboard::Navigate(int step) {
  db::Table& seats = dm_.SeatingTable;
  switch (step) {
    case 0: seats.First(); break;
    case 1: seats.Prior(); break;
    case 2: seats.Next(); break;
    default: seats.Last(); break;
  }
  // Next past the last seat leaves the cursor at end of file; it is put back on the last seat.
  if (seats.Eof() && !seats.IsEmpty()) seats.Last();
  rollCall_.CallCurrentSeat();
  ShowSeat();
}

void RollCallDashboard::SeatChosen(int row) {
  db::Table& seats = dm_.SeatingTable;
  // Ignored: the row ShowSeat selects itself, no row, a change during a walk (the cursor belongs
  // to the walk), and the row already current.
  if (showingSeat_ || row < 0 || rollCall_.Walking() || row == seats.RecNo()) return;
  seats.MoveTo(row);
  rollCall_.CallCurrentSeat();
  ShowSeat();
}

bool RollCallDashboard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // One digit without Ctrl or Alt; other keys reach the grid's own handling.
    if (text.size() == 1 && text.at(0).isDigit() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // Digits typed in quick succession make one seat number.
      const qint64 now = QDateTime::currentMSecsSinceEpoch();
      // Example: "1" and "2" typed within the keyboard input interval make "12"; a "3" after a
      // longer pause starts over as "3".
      if (now - typedAt_ > QApplication::keyboardInputInterval()) typedSeat_.clear();
      typedAt_ = now;
      typedSeat_ += text;
      GoToSeatNumber(typedSeat_);
      // The digit is consumed, so the grid's own keyboard search does not act on it.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void RollCallDashboard::GoToSeatNumber(const QString& typed) {
  // The seat of that number, else the first whose number begins so.
  const db::Table& seats = dm_.SeatingTable;
  const std::string wanted = typed.toStdString();
  int row = -1;
  for (int i = 0; i < seats.RecordCount(); ++i) {
    const std::string number = seats.DisplayAt(i, "SeatNumber");
    if (number == wanted) {
      row = i;
      break;
    }
    // An exact match wins over an earlier prefix: typing "1" with seats "10" and "1" first keeps
    // row 0 for the prefix, then takes row 1 for the exact match.
    if (row < 0 && number.rfind(wanted, 0) == 0) row = i;
  }
  // Selecting the row changes the grid's current row, which moves the cursor through SeatChosen.
  if (row >= 0) grid_->selectRow(row);
}

void RollCallDashboard::ShowSeat() {
  const db::Table& seats = dm_.SeatingTable;
  // With no current record the fields are emptied and the grid's selection is left alone.
  const bool has = !seats.IsEmpty() && seats.RecNo() >= 0;
  for (std::size_t i = 0; i < seatEdits_.size(); ++i) {
    const std::string field = kSeatFields[i].field;
    const std::string text = has ? seats.DisplayText(field) : std::string();
    // The Present field is shown through ShownSeatFlag rather than as stored.
    seatEdits_[i]->setText(QString::fromStdString(field == "Present" ? db::ShownSeatFlag(text) : text));
  }
  if (!has) return;
  // showingSeat_ makes SeatChosen ignore the row change this selection causes.
  showingSeat_ = true;
  grid_->selectRow(seats.RecNo());
  showingSeat_ = false;
}

void RollCallDashboard::ShowCount() {
  countEdit_->setText(QString::number(rollCall_.PresentCount()));
  absentEdit_->setText(QString::number(rollCall_.AbsentCount()));
  // The result button is on only from Finish until the next Start or Cancel.
  resultButton_->setEnabled(rollCall_.HasResult());
}

void RollCallDashboard::ShowRunning(bool running) {
  const bool connecting = rollCall_.CurrentMode() == rollcall::Mode::ConnectUnitId;
  // The present button is off when connecting, where MarkPresent does nothing anyway.
  presentButton_->setEnabled(running && !connecting);
  absentButton_->setEnabled(running);
  for (QToolButton* button : navigator_) button->setEnabled(running);
  for (QLineEdit* edit : seatEdits_) edit->setEnabled(running);
  cancelButton_->setEnabled(running);
  // The start button is always enabled here, undoing the disabling in the click handlers.
  startButton_->setEnabled(true);
  startButton_->setText(QStr(running ? 12609 : 12601));
  startButton_->setToolTip(QStr(running ? 12610 : 12602));
  typeBox_->setEnabled(!running);
  // The next step is Valmis while it runs, and Aloita again once it is over.
  startButton_->setFocus();
  ShowCount();
  ShowSeat();
}

void RollCallDashboard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Showing the window again brings the buttons and fields in line with the roll call's state.
  ShowRunning(rollCall_.CurrentMode() != rollcall::Mode::Idle);
}

void RollCallDashboard::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // The seating table's buffers are written when the window hides, and the seat list is rebuilt
  // when a callback is set.
  dm_.SeatingTable.FlushBuffers();
  if (rebuildSeatList) rebuildSeatList();
}

void RollCallDashboard::closeEvent(QCloseEvent* event) {
  if (rollCall_.CurrentMode() != rollcall::Mode::Idle) {
    // Closing during a roll call asks first; any answer other than yes keeps the window open and
    // the roll call running.
    if (dialogs::AskQuestion(QStr(12635), 1) != modal::kYes) {
      event->ignore();
      return;
    }
    CancelButtonClick();
  }
  QDialog::closeEvent(event);
}

void RollCallDashboard::reject() {
  // Escape: as closing the window.
  if (rollCall_.CurrentMode() != rollcall::Mode::Idle) {
    // Escape asks the same question; without a yes the window stays.
    if (dialogs::AskQuestion(QStr(12635), 1) != modal::kYes) return;
    CancelButtonClick();
  }
  QDialog::reject();
}

void RollCallDashboard::ShowStop(const std::string& text) { dialogs::ShowError(QString::fromStdString(text)); }

void RollCallDashboard::SetWelcomeText(const std::string& text) { emit welcomeText(QString::fromStdString(text)); }

// Without a callback no meeting counts as running, so no arrival is logged.
bool RollCallDashboard::MeetingRunning() const { return meetingRunning && meetingRunning(); }

// Without a callback the time of day is an empty string.
std::string RollCallDashboard::TimeOfDay() const { return timeOfDay ? timeOfDay() : std::string(); }

void RollCallDashboard::ProgressStart(const std::string& title, int maximum) {
  progress_ = new ProgressDialog(this);
  // A new window for each walk; closing it deletes it.
  progress_->setAttribute(Qt::WA_DeleteOnClose);
  progress_->setWindowTitle(QString::fromStdString(title));
  progress_->ProgressBar().setMaximum(maximum);
  progress_->show();
}

void RollCallDashboard::ProgressStep() {
  if (progress_) progress_->StepIt();
  // Paints and timers run, but user input waits; this is why the dashboard's tick and the RollCall
  // check Walking during a walk.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RollCallDashboard::ProgressClose() {
  if (progress_) progress_->close();
}
