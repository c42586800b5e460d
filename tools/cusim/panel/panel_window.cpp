/*
 * The panel's main window. Its top splitter puts the unit grid beside the central unit's pane, and
 * the transcript grid sits below both. Every kRefreshMs the timer calls Refresh, which pulls the
 * simulator's state into UnitModel, CentralUnitPane and TranscriptModel in turn. Clicks, keys and
 * context-menu choices on the unit grid become UnitModel actions. The central unit's pane sends
 * its commands through UnitModel::Run as well, so every command, whatever its source, ends in the
 * same status-bar message. The models must exist before the Build methods wrap them in views, and
 * the views must exist before the first Refresh.
 */
#include "cusim/panel/panel_window.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>

#include "cusim/panel/central_unit_pane.h"
#include "cusim/panel/transcript_model.h"
#include "cusim/panel/unit_model.h"
#include "platform/qt_strings.h"

namespace cusim::panel {
namespace {

// Builds a read-only grid that selects one whole row at a time. Rows are the font's height plus 6
// pixels high, and the last column takes the leftover width.
QTableView* Grid(const char* name, QAbstractItemModel* model) {
  auto* view = new QTableView;
  view->setObjectName(name);
  view->setModel(model);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  view->horizontalHeader()->setStretchLastSection(true);
  return view;
}

}  // namespace

PanelWindow::PanelWindow(Simulator& simulator, SeatLabels seats, QWidget* parent)
    : QMainWindow(parent), simulator_(simulator) {
  setObjectName("SimulatorPanel");
  setWindowTitle(QStr(18000));
  // Both models are created before BuildUnits and BuildTranscript, because those methods hand them
  // to their views.
  units_ = new UnitModel(simulator, std::move(seats), this);
  transcript_ = new TranscriptModel(simulator, this);
  // The runner goes through units_->Run rather than the simulator directly, so the pane's commands
  // also emit CommandRan and refresh the unit grid at once.
  centralUnit_ = new CentralUnitPane(
      simulator, [this](const std::string& command) { return units_->Run(command); });

  auto* top = new QSplitter(Qt::Horizontal);
  top->addWidget(BuildUnits());
  top->addWidget(centralUnit_);
  top->setStretchFactor(0, 3);
  top->setStretchFactor(1, 2);
  top->setSizes({820, 460});
  auto* all = new QSplitter(Qt::Vertical);
  all->addWidget(top);
  all->addWidget(BuildTranscript());
  all->setStretchFactor(0, 3);
  all->setStretchFactor(1, 2);
  all->setSizes({540, 280});
  setCentralWidget(all);

  note_ = new QLabel;
  note_->setObjectName("NoteLabel");
  statusBar()->addPermanentWidget(note_);
  connect(units_, &UnitModel::CommandRan, this, [this](const QString& command, const QString& reply) {
    // Run emits CommandRan for each command and passes the reply already trimmed, so the status
    // bar shows the command and its reply on one line.
    statusBar()->showMessage(command + "  →  " + reply);
  });

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &PanelWindow::Refresh);
  // Refresh is also called once straight away, so the grids are filled before the first tick. By
  // now transcriptTable_ exists, which Refresh needs.
  timer_->start(kRefreshMs);
  Refresh();
  resize(1280, 820);
}

QWidget* PanelWindow::BuildUnits() {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* hint = new QLabel(QStr(18032));
  hint->setWordWrap(true);
  layout->addWidget(hint);
  // The filter is installed on the viewport for mouse events, which Qt delivers there. It is also
  // installed on the table itself for key presses, which go to the table.
  unitTable_ = Grid("UnitGrid", units_);
  unitTable_->setToolTip(QStr(18032));
  unitTable_->setContextMenuPolicy(Qt::CustomContextMenu);
  unitTable_->viewport()->installEventFilter(this);
  unitTable_->installEventFilter(this);
  connect(unitTable_, &QTableView::customContextMenuRequested, this, &PanelWindow::UnitMenu);
  layout->addWidget(unitTable_);
  // Fixed widths are set after the fit to contents, so they override it for the name, microphone
  // and request columns.
  unitTable_->resizeColumnsToContents();
  unitTable_->setColumnWidth(UnitModel::kName, 140);
  unitTable_->setColumnWidth(UnitModel::kMicrophone, 70);
  unitTable_->setColumnWidth(UnitModel::kRequest, 90);
  return box;
}

QWidget* PanelWindow::BuildTranscript() {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  auto* title = new QLabel("<b>" + QStr(18003).toHtmlEscaped() + "</b>");
  auto* filter = new QLineEdit;
  filter->setObjectName("TranscriptFilterEdit");
  filter->setPlaceholderText(QStr(18062));
  filter->setClearButtonEnabled(true);
  auto* pause = new QCheckBox(QStr(18063));
  pause->setObjectName("TranscriptPauseCheckBox");
  auto* save = new QPushButton(QStr(18064));
  save->setObjectName("TranscriptSaveButton");
  bar->addWidget(title);
  bar->addWidget(filter, 1);
  bar->addWidget(pause);
  bar->addWidget(save);
  layout->addLayout(bar);

  filtered_ = new QSortFilterProxyModel(this);
  filtered_->setSourceModel(transcript_);
  // Key column -1 makes the filter text match any column of a row, without regard to case.
  filtered_->setFilterKeyColumn(-1);
  filtered_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  transcriptTable_ = Grid("TranscriptGrid", filtered_);
  transcriptTable_->setColumnWidth(TranscriptModel::kTime, 90);
  transcriptTable_->setColumnWidth(TranscriptModel::kAddress, 80);
  transcriptTable_->setColumnWidth(TranscriptModel::kMessage, 230);
  transcriptTable_->setColumnWidth(TranscriptModel::kPayload, 170);
  layout->addWidget(transcriptTable_);
  // The filter is a fixed string, not a pattern, so characters typed into the box match literally.
  connect(filter, &QLineEdit::textChanged, filtered_, &QSortFilterProxyModel::setFilterFixedString);
  connect(pause, &QCheckBox::toggled, this, [this](bool on) { transcript_->SetPaused(on); });
  connect(save, &QPushButton::clicked, this, &PanelWindow::SaveTranscriptClick);
  return box;
}

void PanelWindow::Refresh() {
  units_->Refresh();
  centralUnit_->Refresh();
  // New frames keep the newest in sight unless the user scrolled back.
  QScrollBar* scroll = transcriptTable_->verticalScrollBar();
  // Whether the view was at the bottom is read before new rows arrive, because inserting rows
  // raises the scroll bar's maximum. It only follows the newest rows when rows were actually added
  // and the user was already at the end.
  const bool atEnd = scroll->value() == scroll->maximum();
  const int before = transcript_->rowCount();
  transcript_->Refresh();
  if (atEnd && transcript_->rowCount() != before) transcriptTable_->scrollToBottom();
}

void PanelWindow::SetNote(const QString& note) { note_->setText(note); }

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
  // The press is acted on at button release and the event is passed on to the base class, so the
  // table still selects the row as usual.
  if (watched == unitTable_->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = unitTable_->indexAt(mouse->position().toPoint());
    // Ctrl+click only selects, for the vote keys.
    if (mouse->button() == Qt::LeftButton && index.isValid() &&
        (mouse->modifiers() & Qt::ControlModifier) == 0) {
      const bool reply = (mouse->modifiers() & Qt::ShiftModifier) != 0;
      // A plain click asks to speak and a Shift+click asks to reply. UnitModel turns either into a
      // "press" text command.
      units_->Press(index.row(), reply ? KeyKind::kReply : KeyKind::kSpeak);
    }
  } else if (watched == unitTable_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const QModelIndex current = unitTable_->currentIndex();
    if (current.isValid() && key >= Qt::Key_1 && key <= Qt::Key_3) {
      // Keys 1 to 3 give indexes 0 to 2, so key 1 sends code 3 and key 3 sends code 2.
      static const std::uint8_t kCodes[] = {3, 1, 2};  // yes, no, abstain
      units_->Vote(current.row(), kCodes[key - Qt::Key_1]);
      // Returning true consumes the key, so the table does not also act on it.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void PanelWindow::UnitMenu(const QPoint& at) {
  // indexAt gives row -1 outside the rows, and StateAt answers nullptr for it, so no menu opens
  // there.
  const int row = unitTable_->indexAt(at).row();
  const DelegateUnit* state = units_->StateAt(row);
  if (state == nullptr) return;
  QMenu menu(this);
  // on and low are copied into the lambdas. The actions then work from the state the menu showed,
  // even if the timer refreshes the rows while exec is open.
  const bool on = state->on;
  const bool low = state->battery < UnitModel::kLowBelow;
  menu.addAction(QStr(on ? 18028 : 18029), this, [this, row, on] { units_->SwitchOn(row, !on); });
  menu.addAction(QStr(18030), this, [this, row] { units_->MicOff(row); })
      ->setEnabled(state->micChannel != 0 || state->pendingChannel != 0);
  QMenu* reading = menu.addMenu(QStr(18013));
  const std::pair<ReadingFault, int> kReadings[] = {{ReadingFault::kNone, 18024},
                                                    {ReadingFault::kSilent, 18025},
                                                    {ReadingFault::kLate, 18026},
                                                    {ReadingFault::kFails, 18027}};
  for (const auto& [fault, text] : kReadings) {
    QAction* action = reading->addAction(QStr(text), this,
                                         [this, row, f = fault] { units_->SetReading(row, f); });
    action->setCheckable(true);
    action->setChecked(state->readingFault == fault);
  }
  QAction* battery = menu.addAction(QStr(18031), this,
                                    [this, row, low] { units_->SetLowBattery(row, !low); });
  battery->setCheckable(true);
  battery->setChecked(low);
  menu.exec(unitTable_->viewport()->mapToGlobal(at));
}

bool PanelWindow::SaveTranscript(const QString& path, QString* error) const {
  QFile file(path);
  // Truncate replaces an existing file rather than writing over its start. Text mode writes the
  // platform's line endings.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  QTextStream out(&file);
  for (int row = 0; row < filtered_->rowCount(); ++row)
    out << transcript_->RowText(filtered_->mapToSource(filtered_->index(row, 0)).row()) << '\n';
  out.flush();
  // Both the stream's status and the file flush are checked, because a write error may only show
  // up when the buffered text is flushed.
  if (out.status() != QTextStream::Ok || !file.flush()) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  return true;
}

void PanelWindow::SaveTranscriptClick() {
  const QString path = QFileDialog::getSaveFileName(this, QStr(18064));
  // An empty path means the dialog was cancelled, so nothing is written.
  if (path.isEmpty()) return;
  QString error;
  if (!SaveTranscript(path, &error)) statusBar()->showMessage(QStr(18073).arg(error));
}

}  // namespace cusim::panel
