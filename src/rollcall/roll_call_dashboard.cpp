#include "rollcall/roll_call_dashboard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/table_model.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/progress_dialog.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

struct SeatField {
  const char* field;
  int title;
};
constexpr SeatField kSeatFields[] = {{"SeatNumber", 11100},          {"DelegateNameLookup", 11102},
                                     {"DelegateOrganisationLookup", 11112}, {"DelegateFunctionLookup", 11114},
                                     {"Present", 11104},             {"DelegateUnitID", 11108}};

// First, prior, next and last seat.
constexpr int kNavigatorHints[] = {18100, 18101, 18102, 18103};

QPushButton* Button(const char* name, int text, QLayout* layout, QWidget* owner) {
  auto* button = new QPushButton(QStr(text), owner);
  button->setObjectName(QString::fromLatin1(name));
  layout->addWidget(button);
  return button;
}

}  // namespace

RollCallDashboard::RollCallDashboard(db::ParticipantData& dm, settings::SettingsStore& store, QWidget* owner)
    : QDialog(owner),
      dm_(dm),
      store_(store),
      rollCall_(dm, *this, strings::Str(11200), strings::Str(11201)),
      model_(std::make_unique<db::TableModel>(dm.SeatingTable)) {
  setObjectName(QStringLiteral("RollCallDashForm"));
  setWindowTitle(QStr(12600));
  std::vector<db::TableModel::Column> columns;
  for (const SeatField& f : kSeatFields) columns.push_back({f.field, QStr(f.title), {}, false, true, {}, {}});
  model_->SetColumns(std::move(columns));

  auto* layout = new QVBoxLayout(this);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("SeatingDBGrid"));
  grid_->setModel(model_.get());
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
  auto* countCaption = new QLabel(QStr(12630), this);
  countCaption->setObjectName(QStringLiteral("NumberOfPresentCaption"));
  navigator->addWidget(countCaption);
  countEdit_ = new QLineEdit(this);
  countEdit_->setObjectName(QStringLiteral("NumberOfPresentEdit"));
  countEdit_->setReadOnly(true);
  navigator->addWidget(countEdit_);
  layout->addLayout(navigator);

  typeBox_ = new QGroupBox(QStr(12620), this);
  typeBox_->setObjectName(QStringLiteral("RollCallTypeRadioGroup"));
  auto* types = new QVBoxLayout(typeBox_);
  typeGroup_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QStr(12622 + i), typeBox_);
    radio->setObjectName(QStringLiteral("RollCallType%1").arg(i));
    types->addWidget(radio);
    typeGroup_->addButton(radio, i);
  }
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
  closeButton_ = Button("CloseButton", 12611, buttons, this);
  layout->addLayout(buttons);
  connect(startButton_, &QPushButton::clicked, this, [this] { StartButtonClick(); });
  connect(absentButton_, &QPushButton::clicked, this, [this] { AbsentButtonClick(); });
  connect(presentButton_, &QPushButton::clicked, this, [this] { PresentButtonClick(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { CancelButtonClick(); });
  connect(closeButton_, &QPushButton::clicked, this, [this] { CloseButtonClick(); });

  windowplace::Restore(store_, settings::kRollCallDashFormPlace, *this);
  ShowRunning(false);
}

RollCallDashboard::~RollCallDashboard() { windowplace::Save(store_, settings::kRollCallDashFormPlace, *this); }

void RollCallDashboard::PeriodicTick() {
  if (rollCall_.CurrentMode() == rollcall::Mode::Idle) return;
  rollCall_.Tick();
  ShowCount();
  ShowSeat();
}

void RollCallDashboard::StartButtonClick() {
  if (rollCall_.CurrentMode() != rollcall::Mode::Idle) {
    rollCall_.Finish();
    ShowRunning(false);
    return;
  }
  const auto mode = static_cast<rollcall::Mode>(typeGroup_->checkedId() + 1);
  if (mode == rollcall::Mode::ConnectUnitId && store_.Read(settings::kMVDB_2a) && askPassword && !askPassword())
    return;
  startButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  rollCall_.SetShowNames(store_.Read(settings::kShowNamesAtFreeArrival));
  rollCall_.Start(mode);
  QApplication::restoreOverrideCursor();
  ShowRunning(true);
}

void RollCallDashboard::CancelButtonClick() {
  if (rollCall_.CurrentMode() == rollcall::Mode::Idle) return;
  startButton_->setEnabled(false);
  cancelButton_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  rollCall_.Cancel();
  QApplication::restoreOverrideCursor();
  ShowRunning(false);
}

void RollCallDashboard::CloseButtonClick() {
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
  if (seats.Eof() && !seats.IsEmpty()) seats.Last();
  rollCall_.CallCurrentSeat();
  ShowSeat();
}

void RollCallDashboard::ShowSeat() {
  const db::Table& seats = dm_.SeatingTable;
  const bool has = !seats.IsEmpty() && seats.RecNo() >= 0;
  for (std::size_t i = 0; i < seatEdits_.size(); ++i)
    seatEdits_[i]->setText(has ? QString::fromStdString(seats.DisplayText(kSeatFields[i].field)) : QString());
  if (has) grid_->selectRow(seats.RecNo());
}

void RollCallDashboard::ShowCount() { countEdit_->setText(QString::number(rollCall_.PresentCount())); }

void RollCallDashboard::ShowRunning(bool running) {
  const bool connecting = rollCall_.CurrentMode() == rollcall::Mode::ConnectUnitId;
  presentButton_->setEnabled(running && !connecting);
  absentButton_->setEnabled(running);
  for (QToolButton* button : navigator_) button->setEnabled(running);
  for (QLineEdit* edit : seatEdits_) edit->setEnabled(running);
  cancelButton_->setEnabled(running);
  startButton_->setEnabled(true);
  startButton_->setText(QStr(running ? 12609 : 12601));
  startButton_->setToolTip(QStr(running ? 12610 : 12602));
  typeBox_->setEnabled(!running);
  ShowCount();
  ShowSeat();
}

void RollCallDashboard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ShowRunning(rollCall_.CurrentMode() != rollcall::Mode::Idle);
}

void RollCallDashboard::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  dm_.SeatingTable.FlushBuffers();
  if (rebuildSeatList) rebuildSeatList();
}

void RollCallDashboard::closeEvent(QCloseEvent* event) {
  if (rollCall_.CurrentMode() != rollcall::Mode::Idle) {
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
    if (dialogs::AskQuestion(QStr(12635), 1) != modal::kYes) return;
    CancelButtonClick();
  }
  QDialog::reject();
}

void RollCallDashboard::ShowStop(const std::string& text) { dialogs::ShowError(QString::fromStdString(text)); }

void RollCallDashboard::SetWelcomeText(const std::string& text) { emit welcomeText(QString::fromStdString(text)); }

bool RollCallDashboard::MeetingRunning() const { return meetingRunning && meetingRunning(); }

std::string RollCallDashboard::TimeOfDay() const { return timeOfDay ? timeOfDay() : std::string(); }

void RollCallDashboard::ProgressStart(const std::string& title, int maximum) {
  progress_ = new ProgressDialog(this);
  progress_->setAttribute(Qt::WA_DeleteOnClose);
  progress_->setWindowTitle(QString::fromStdString(title));
  progress_->ProgressBar().setMaximum(maximum);
  progress_->show();
}

void RollCallDashboard::ProgressStep() {
  if (progress_) progress_->StepIt();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void RollCallDashboard::ProgressClose() {
  if (progress_) progress_->close();
}
