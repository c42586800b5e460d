/*
 * Drives the delegate-unit test dialog around a UnitTestRun that it owns. The run's call sends the
 * unit-test message through the controller. Its rowChanged callback refreshes one grid row and the
 * failed count, and its finished callback stores the results and shows the comment. PeriodicTick
 * turns every second tick into one SecondTick, and key presses are passed straight to the run.
 * Enabled print and export buttons mark that finished results exist, which the start and close
 * paths ask about before discarding them.
 */
#include "diagnostics/unit_test_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "common/time_text.h"
#include "controller/conference_controller.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "meeting/report_output.h"
#include "platform/qt_strings.h"

namespace {

// Matches the seven ResultRow columns and the seven texts that data() picks from.
constexpr int kColumns = 7;
constexpr int kRtfTitle = 18600, kExcelTitle = 18601;
constexpr int kStateCaption = 18602, kTimeLeftCaption = 18603, kTableNotOpen = 18604;

QString Text(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* ReadOnlyField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setReadOnly(true);
  return field;
}

}  // namespace

// Holds the run by reference and copies nothing, so every call reads the run's current units.
UnitTestTableModel::UnitTestTableModel(const unittest::UnitTestRun& run, QObject* parent)
    : QAbstractTableModel(parent), run_(run) {}

// The row count follows Units(); after BuildUnits replaces them, Reset must run so the view does
// not use an old count.
int UnitTestTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(run_.Units().size());
}

int UnitTestTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant UnitTestTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const unittest::testunit& u = run_.Units()[static_cast<std::size_t>(index.row())];
  // Column 2, the status text, is left-aligned; every other column is right-aligned.
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(index.column() == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  // Same column order as ResultRow, so the grid, the table and the report agree.
  const std::string* texts[kColumns] = {&u.seat,        &u.unitText,         &u.status,           &u.runningTimeText,
                                        &u.batteryText, &u.goodContactsText, &u.failedContactsText};
  return Text(*texts[index.column()]);
}

QVariant UnitTestTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
  // Header texts are consecutive text ids, one per column, starting at the first column's id.
  return QStr(17040 + section);
}

// Repaints all seven cells of the row, since one answer or missed call can change several of them.
void UnitTestTableModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, kColumns - 1)); }

// Nothing happens between begin and end, because the units were already replaced in the run; the
// view just queries everything again.
void UnitTestTableModel::Reset() {
  beginResetModel();
  endResetModel();
}

UnitTestWindow::UnitTestWindow(controller::ConferenceController& controller,
                                             const seats::SeatSnapshot& seats, unittest::UnitTestTable& unitTestTable,
                                             settings::SettingsStore& store, QWidget* owner)
    : QDialog(owner),
      controller_(controller),
      seats_(seats),
      unitTestTable_(unitTestTable),
      store_(store),
      run_([this](std::uint32_t unit) { controller_.SendUnitTest(unit, 0); },
           [] { return unittest::Clock::now(); }) {
  setObjectName(QStringLiteral("TDelegateUnitTestForm"));
  setModal(true);
  BuildControls();
  LoadTexts();
  // Set after BuildControls so model_ and showFailCount_ exist; a changed row may be a unit that
  // just lost contact, hence the failed count.
  run_.rowChanged = [this](int row) {
    model_->RowChanged(row);
    showFailCount_->setText(QString::number(run_.FailedUnits()));
  };
  run_.finished = [this] { TestFinished(); };
}

// CloseTable returns at once if FormClose already closed the table.
UnitTestWindow::~UnitTestWindow() { unitTestTable_.CloseTable(); }

void UnitTestWindow::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  pageControl_ = new QTabWidget(this);
  pageControl_->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(pageControl_, 1);

  auto* control = new QWidget;
  control->setObjectName(QStringLiteral("ControlTabSheet"));
  auto* controlLayout = new QVBoxLayout(control);
  grid_ = new QTableView(control);
  grid_->setObjectName(QStringLiteral("TestGrid"));
  grid_->setAccessibleName(QStr(18663));
  model_ = new UnitTestTableModel(run_, this);
  grid_->setModel(model_);
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->verticalHeader()->hide();
  // Row height is the font height plus 6 pixels, because the vertical header that would size rows
  // is hidden.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  controlLayout->addWidget(grid_, 1);
  auto* fields = new QGridLayout;
  showState_ = ReadOnlyField("ShowStateRzEdit", control);
  showTestCount_ = ReadOnlyField("ShowTestCountRzEdit", control);
  showFailCount_ = ReadOnlyField("ShowFailCountRzEdit", control);
  showRunningTime_ = ReadOnlyField("ShowRunningTimeRzEdit", control);
  const std::pair<int, QLineEdit*> shown[] = {
      {kStateCaption, showState_}, {17104, showTestCount_}, {17105, showFailCount_}, {kTimeLeftCaption, showRunningTime_}};
  int column = 0;
  // Captions go in grid row 0 and their fields below them in row 1, one column per field.
  for (auto [caption, field] : shown) {
    auto* label = new QLabel(QStr(caption), control);
    label->setBuddy(field);
    fields->addWidget(label, 0, column);
    fields->addWidget(field, 1, column++);
  }
  controlLayout->addLayout(fields);
  // Tabs get empty captions here; LoadTexts fills them by index 0 and 1, so the control tab must
  // be added first.
  pageControl_->addTab(control, QString());

  auto* settingsPage = new QWidget;
  settingsPage->setObjectName(QStringLiteral("SettingsTabSheet"));
  auto* settingsLayout = new QGridLayout(settingsPage);
  // Both radio buttons share one box and are auto-exclusive within it; they are named after the
  // box with suffix 0 and 1.
  const auto group = [settingsPage](const char* name, QRadioButton*& first, QRadioButton*& second) {
    auto* box = new QGroupBox(settingsPage);
    box->setObjectName(QLatin1String(name));
    auto* boxLayout = new QVBoxLayout(box);
    first = new QRadioButton(box);
    second = new QRadioButton(box);
    first->setObjectName(QLatin1String(name) + QLatin1String("0"));
    second->setObjectName(QLatin1String(name) + QLatin1String("1"));
    boxLayout->addWidget(first);
    boxLayout->addWidget(second);
    return box;
  };
  testWhat_ = group("TestWhatRadioGroup", whatAll_, whatPresent_);
  testHow_ = group("TestHowRadioGroup", howContact_, howEndurance_);
  settingsLayout->addWidget(testWhat_, 0, 0, 1, 2);
  settingsLayout->addWidget(testHow_, 1, 0, 1, 2);
  retryCount_ = new QSpinBox(settingsPage);
  retryCount_->setObjectName(QStringLiteral("ShowRetryCountRzEdit"));
  retryCount_->setRange(1, 10);
  tryTimeout_ = new QSpinBox(settingsPage);
  tryTimeout_->setObjectName(QStringLiteral("ShowTryTimeoutRzEdit"));
  tryTimeout_->setRange(2, 10);
  testTimeEdit_ = new QLineEdit(settingsPage);
  testTimeEdit_->setObjectName(QStringLiteral("TestTimeEdit"));
  // Routes the editor's key presses through eventFilter, which limits what can be typed.
  testTimeEdit_->installEventFilter(this);
  const std::pair<int, QWidget*> edits[] = {{17050, retryCount_}, {17056, tryTimeout_}, {17055, testTimeEdit_}};
  // The two groups take rows 0 and 1 across both columns, so the edits start at row 2 and a
  // stretch row follows the last one.
  int row = 2;
  for (auto [caption, edit] : edits) {
    auto* label = new QLabel(QStr(caption), settingsPage);
    label->setBuddy(edit);
    settingsLayout->addWidget(label, row, 0);
    settingsLayout->addWidget(edit, row++, 1);
  }
  settingsLayout->setRowStretch(row, 1);
  pageControl_->addTab(settingsPage, QString());

  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](const char* name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QLatin1String(name));
    // No button becomes the default, so Enter, which the test time filter lets through, does not
    // click one.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  startButton_ = button("StartButton");
  doneButton_ = button("DoneButton");
  printButton_ = button("PrintButton");
  exportButton_ = button("ExportRzMenuButton");
  auto* exportMenu = new QMenu(exportButton_);
  QAction* asRtf = exportMenu->addAction(QStr(17034));
  asRtf->setObjectName(QStringLiteral("AsRTFMenu"));
  QAction* asExcel = exportMenu->addAction(QStr(17035));
  asExcel->setObjectName(QStringLiteral("AsExcelMenu"));
  exportButton_->setMenu(exportMenu);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  connect(whatAll_, &QRadioButton::clicked, this, &UnitTestWindow::TestWhatRadioGroupClick);
  connect(whatPresent_, &QRadioButton::clicked, this, &UnitTestWindow::TestWhatRadioGroupClick);
  connect(howContact_, &QRadioButton::clicked, this, &UnitTestWindow::TestHowRadioGroupClick);
  connect(howEndurance_, &QRadioButton::clicked, this, &UnitTestWindow::TestHowRadioGroupClick);
  // The retry count changes the default contact test time, so it is recomputed on every value
  // change.
  connect(retryCount_, &QSpinBox::valueChanged, this, &UnitTestWindow::ShowRetryCountRzEditChange);
  connect(testTimeEdit_, &QLineEdit::editingFinished, this, &UnitTestWindow::TestTimeEditExit);
  connect(startButton_, &QPushButton::clicked, this, &UnitTestWindow::StartButtonClick);
  // Through a lambda so that clicked's checked argument, false, is not passed as byOperator; the
  // button click must ask first.
  connect(doneButton_, &QPushButton::clicked, this, [this] { DoneButtonClick(); });
  connect(printButton_, &QPushButton::clicked, this, &UnitTestWindow::PrintButtonClick);
  connect(asRtf, &QAction::triggered, this, &UnitTestWindow::AsRTFMenuClick);
  connect(asExcel, &QAction::triggered, this, &UnitTestWindow::AsExcelMenuClick);
  resize(760, 520);
}

void UnitTestWindow::LoadTexts() {
  setWindowTitle(QStr(17000));
  pageControl_->setTabText(0, QStr(17005));
  pageControl_->setTabText(1, QStr(17006));
  testWhat_->setTitle(QStr(17010));
  whatAll_->setText(QStr(17015));
  whatPresent_->setText(QStr(17016));
  testHow_->setTitle(QStr(17020));
  howContact_->setText(QStr(17025));
  howEndurance_->setText(QStr(17026));
  startButton_->setText(QStr(17030));
  doneButton_->setText(QStr(17031));
  printButton_->setText(QStr(17032));
  exportButton_->setText(QStr(17033));
}

void UnitTestWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a programmatic show resets the dialog; a spontaneous one from the window system, such as
  // restoring it, keeps the current state.
  if (!event->spontaneous()) FormShow();
}

void UnitTestWindow::FormShow() {
  // A table that fails to open only shows the error; the test still runs, and TestReport then
  // falls back to the run's own units.
  if (!unitTestTable_.OpenTable()) dialogs::ShowError(QStr(kTableNotOpen) + QStringLiteral("\r\n") + Text(unitTestTable_.LastError()));
  doneButton_->setEnabled(false);
  exportButton_->setEnabled(false);
  printButton_->setEnabled(false);
  pageControl_->setCurrentIndex(0);
  {
    // Blocked so the retry change does not recompute the test time from the old unit list;
    // TestWhatRadioGroupClick below rebuilds the units and recomputes it anyway.
    const QSignalBlocker quiet(retryCount_);
    retryCount_->setValue(3);
  }
  tryTimeout_->setValue(4);
  whatAll_->setChecked(true);
  howContact_->setChecked(true);
  TestWhatRadioGroupClick();
  ShowState();
}

void UnitTestWindow::TestWhatRadioGroupClick() {
  // Rebuilding replaces every unit and its counts with fresh ones from the current seats, so the
  // model is reset and the failed count shows 0.
  run_.BuildUnits(*seats_.Current(), whatPresent_->isChecked());
  model_->Reset();
  showFailCount_->setText(QStringLiteral("0"));
  // Start stays disabled when no seat qualifies, for example when present-only finds nobody.
  startButton_->setEnabled(!run_.Units().empty());
  showTestCount_->setText(QString::number(run_.Units().size()));
  RecomputeTestTime();
}

void UnitTestWindow::TestHowRadioGroupClick() { RecomputeTestTime(); }

void UnitTestWindow::ShowRetryCountRzEditChange() { RecomputeTestTime(); }

// Any test time typed by hand is overwritten whenever what, how or the retry count changes.
void UnitTestWindow::RecomputeTestTime() {
  const auto how = howEndurance_->isChecked() ? unittest::TestHow::kEndurance : unittest::TestHow::kContact;
  ShowTestTime(unittest::DefaultTestTime(how, retryCount_->value(), static_cast<int>(run_.Units().size())));
}

void UnitTestWindow::ShowTestTime(int seconds) {
  // run_.testTime is the only store of the chosen time; both fields just display it.
  run_.testTime = seconds;
  testTimeEdit_->setText(Text(timetext::FormatSeconds(seconds)));
  showRunningTime_->setText(Text(timetext::FormatSeconds(seconds)));
}

bool UnitTestWindow::eventFilter(QObject* watched, QEvent* event) {
  // Returning true swallows the key; other objects and other event types go to the base filter.
  if (watched != testTimeEdit_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  // The test time takes digits and ":"; Escape puts the current time back.
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Escape) {
    testTimeEdit_->setText(Text(timetext::FormatSeconds(run_.testTime)));
    return true;
  }
  // Editing and moving keys and shortcuts (select all, paste) pass too; what they leave is
  // checked when the field is left.
  static const int kPassing[] = {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,   Qt::Key_Right,
                                 Qt::Key_Home,      Qt::Key_End,    Qt::Key_Tab,    Qt::Key_Backtab,
                                 Qt::Key_Return,    Qt::Key_Enter};
  const QString text = key->text();
  // Typing "1" or ":" passes and "a" is swallowed; Ctrl+V passes too, so pasted text can hold
  // other characters until TestTimeEditExit parses it.
  const bool passes = std::find(std::begin(kPassing), std::end(kPassing), key->key()) != std::end(kPassing) ||
                      key->modifiers().testFlag(Qt::ControlModifier) ||
                      (text.size() == 1 && (text[0].isDigit() || text[0] == QLatin1Char(':')));
  return !passes;
}

void UnitTestWindow::TestTimeEditExit() {
  const auto seconds = timetext::ParseTimeText(testTimeEdit_->text().toStdString());
  // On a text that does not parse, run_.testTime keeps its previous value and focus returns to the
  // editor.
  if (!seconds) {
    dialogs::ShowError(QStr(67));
    testTimeEdit_->setFocus();
    return;
  }
  ShowTestTime(*seconds);
}

// Print and export are enabled only by SetControlsForRun(false) after a finished test and are
// disabled again in FormShow, so they mark existing results.
bool UnitTestWindow::ResultsExist() const { return printButton_->isEnabled() || exportButton_->isEnabled(); }

bool UnitTestWindow::DiscardResults() {
  return !ResultsExist() || dialogs::AskQuestion(QStr(17001), 1) == modal::kYes;
}

void UnitTestWindow::StartButtonClick() {
  // Also guards direct calls from outside, not just button clicks.
  if (run_.Running() || !startButton_->isEnabled()) return;
  if (ResultsExist()) {
    if (!DiscardResults()) return;
    // Rebuilding the units clears the old counts; it also resets the test time to the default
    // through RecomputeTestTime.
    TestWhatRadioGroupClick();
  }
  // The run takes its settings at Start, so they are copied now; testTime was already set by
  // ShowTestTime.
  run_.how = howEndurance_->isChecked() ? unittest::TestHow::kEndurance : unittest::TestHow::kContact;
  run_.retryCount = retryCount_->value();
  run_.tryTimeout = tryTimeout_->value();
  SetControlsForRun(true);
  // The first PeriodicTick after this flips oddTick_ to true and returns, so SecondTick runs on
  // the second, fourth and later ticks.
  oddTick_ = false;
  run_.Start();
  ShowState();
}

void UnitTestWindow::SetControlsForRun(bool running) {
  printButton_->setEnabled(!running);
  exportButton_->setEnabled(!running);
  startButton_->setEnabled(!running);
  // While running only Done is enabled, and the settings are locked so they match what the run
  // took.
  doneButton_->setEnabled(running);
  for (QWidget* w : std::initializer_list<QWidget*>{testWhat_, testHow_, retryCount_, tryTimeout_, testTimeEdit_})
    w->setEnabled(!running);
}

void UnitTestWindow::DoneButtonClick(bool byOperator) {
  // Nothing to do when the run cannot be stopped: it is not running or is already stopping.
  if (!run_.Stoppable()) return;
  if (byOperator && dialogs::AskQuestion(QStr(17003), 1) != modal::kYes) return;
  if (!run_.Stoppable()) return;  // the test finished while the question was open
  doneButton_->setEnabled(false);
  run_.Stop();
  ShowState();
}

void UnitTestWindow::UnitKeyPressed(std::uint32_t unit, int level) {
  // The grid updates through rowChanged; only the state text needs refreshing here, and only when
  // the press answered a call.
  if (run_.UnitKeyPressed(unit, level)) ShowState();
}

void UnitTestWindow::PeriodicTick() {
  // Running includes stopping, so ticks keep coming until the current call round ends.
  if (!run_.Running()) return;
  oddTick_ = !oddTick_;
  if (oddTick_) return;  // once a second
  run_.SecondTick();
  // SecondTick may have finished the test, and TestFinished has already shown the final time left,
  // so it is updated only while still running.
  if (run_.Running()) showRunningTime_->setText(Text(timetext::FormatSeconds(run_.TimeLeft())));
  ShowState();
}

// The state texts are consecutive ids from the stopped text onward, one per TestState value 0 to
// 3.
void UnitTestWindow::ShowState() { showState_->setText(QStr(17060 + static_cast<int>(run_.State()))); }

// Reached through the run's finished callback from inside SecondTick.
void UnitTestWindow::TestFinished() {
  try {
    unitTestTable_.StoreResults(run_.Units());
  } catch (const std::exception& e) {
    dialogs::ShowError(Text(e.what()));
  }
  // Runs even when storing failed, so print and export become enabled and the results count as
  // existing.
  SetControlsForRun(false);
  showRunningTime_->setText(Text(timetext::FormatSeconds(run_.TimeLeft())));
  ShowState();
  QString message = Text(run_.Comment());
  if (run_.LowBattery()) message += QStringLiteral("\r\n\r\n") + QStr(17096);
  dialogs::ShowNotice(message);
}

report::Report UnitTestWindow::TestReport() const {
  std::vector<unittest::ResultRow> rows = unitTestTable_.StoredResults();
  // StoredResults is empty when the table is closed, so the run's in-memory units take its place.
  if (!unitTestTable_.TableOpen())
    for (const unittest::testunit& unit : run_.Units()) rows.push_back(unittest::ResultOf(unit));
  // The summary is read from the radio buttons and the run as they stand when printing or
  // exporting.
  const unittest::TestSummary summary{
      (whatPresent_->isChecked() ? whatPresent_ : whatAll_)->text().toStdString(),
      (howEndurance_->isChecked() ? howEndurance_ : howContact_)->text().toStdString(),
      run_.Elapsed(),
      run_.testTime,
      run_.retryCount,
      run_.tryTimeout,
      static_cast<int>(run_.Units().size()),
      run_.FailedUnits(),
      run_.Comment()};
  return unittest::UnitTestReport(meeting::CurrentReportContext(store_), summary, rows);
}

void UnitTestWindow::PrintButtonClick() {
  QPrinter& printer = meeting::ProgramPrinter();
  if (!meeting::AskPrinter(printer, this)) return;
  meeting::PrintWithProgress(TestReport(), printer, this);
}

void UnitTestWindow::AsRTFMenuClick() { Export(kRtfTitle, static_cast<int>(meeting::ExportFormat::Rtf)); }

void UnitTestWindow::AsExcelMenuClick() { Export(kExcelTitle, static_cast<int>(meeting::ExportFormat::Xlsx)); }

void UnitTestWindow::Export(int title, int format) {
  // The format travels as an int and is cast back to the export enum here.
  const auto chosen = static_cast<meeting::ExportFormat>(format);
  const QString file = meeting::ChooseExportFile(this, store_, QStr(title), chosen);
  // An empty name means the operator cancelled the file choice.
  if (file.isEmpty()) return;
  meeting::ExportWithProgress(TestReport(), chosen, file, store_, this);
}

bool UnitTestWindow::FormCloseQuery() {
  // Stoppable means running and not yet stopping; the close is refused so the round can end first.
  if (run_.Stoppable()) {
    // A running test is stopped first; it ends with its call round.
    DoneButtonClick(true);
    return false;
  }
  // While stopping, the close is refused until the round ends and the run finishes.
  if (run_.Running()) return false;  // stopping: the round is about to end
  return DiscardResults();
}

void UnitTestWindow::done(int result) {
  // Every close path of a QDialog, including Escape and the close button, goes through done, so
  // this query always runs.
  if (!FormCloseQuery()) return;
  FormClose();
  QDialog::done(result);
}

void UnitTestWindow::FormClose() {
  try {
    // Empties and closes the table, so the stored results are gone once the window closes.
    unitTestTable_.CloseTable();
  } catch (const std::exception& e) {
    dialogs::ShowError(Text(e.what()));
  }
}
