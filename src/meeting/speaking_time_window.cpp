/*
 * Shows one meeting's speaking-time sheet in a sortable grid and passes the same rows to print,
 * preview and export. The meeting box holds meeting starts (ms since the epoch) as item data. The
 * item box starts with an all-items entry, followed by the items spoken on. Refresh refills them
 * in the order meetings, items, grid, because each list depends on the choice before it. While the
 * window is shown and the running meeting is chosen, a one-second timer rebuilds the grid from the
 * live counter.
 */
#include "meeting/speaking_time_window.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <set>

#include "dialogs/message_box.h"
#include "meeting/speech_table.h"
#include "platform/qt_strings.h"
#include "platform/ui_locale.h"
#include "reports/qt_render.h"
#include "settings/settings_store.h"

namespace {

// A meeting's number is its start in ms since the epoch, shown as the locale's date and the time
// to the second.
QString MeetingText(std::int64_t meeting) {
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(meeting);
  return uilocale::DateText(at.date()) + QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

SpeakingTimeWindow::SpeakingTimeWindow(const meeting::MeetingServices& services, meeting::SpeechTable& table,
                                       const meeting::SpeakingTimeCounter& counter,
                                       std::function<std::string(std::uint32_t)> unitName, QWidget* parent)
    : QDialog(parent), services_(services), table_(table), counter_(counter), unitName_(std::move(unitName)) {
  setObjectName(QStringLiteral("SpeakingTimeForm"));
  setWindowTitle(QStr(19321));
  auto* layout = new QVBoxLayout(this);
  auto* choices = new QHBoxLayout;
  meetingBox_ = new QComboBox(this);
  meetingBox_->setObjectName(QStringLiteral("MeetingBox"));
  matterBox_ = new QComboBox(this);
  matterBox_->setObjectName(QStringLiteral("MatterBox"));
  matterBox_->setMinimumContentsLength(30);
  for (auto [caption, box] : {std::pair{19358, meetingBox_}, std::pair{19359, matterBox_}}) {
    auto* label = new QLabel(QStr(caption), this);
    label->setBuddy(box);
    choices->addWidget(label);
    choices->addWidget(box, box == matterBox_ ? 1 : 0);
  }
  layout->addLayout(choices);

  // The model's columns follow SheetCells' order. Sorting reads Qt::UserRole, which FillGrid fills
  // with the text or with the length in ms.
  model_ = new QStandardItemModel(0, 6, this);
  model_->setHorizontalHeaderLabels(
      {QStr(19322), QStr(19323), QStr(19324), QStr(19325), QStr(19326), QStr(19327)});
  model_->setSortRole(Qt::UserRole);
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("SpeakingTimeGrid"));
  grid_->setModel(model_);
  grid_->setSortingEnabled(true);
  // Groups with their totals, until the operator sorts by a column.
  grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setAccessibleName(QStr(19321));
  grid_->verticalHeader()->hide();
  grid_->setWordWrap(false);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  layout->addWidget(grid_, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  const auto button = [&](const char* name, int text, auto handler) {
    auto* b = new QPushButton(QStr(text), this);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, handler);
    buttons->addWidget(b);
  };
  button("PrintButton", 19334, &SpeakingTimeWindow::PrintButtonClick);
  button("PreviewButton", 19335, &SpeakingTimeWindow::PreviewButtonClick);
  button("ExportButton", 19336, &SpeakingTimeWindow::ExportButtonClick);
  button("CloseButton", 19337, &QDialog::close);
  layout->addLayout(buttons);
  resize(900, 520);

  // A different meeting has different items, so the item list is rebuilt before the grid.
  connect(meetingBox_, &QComboBox::currentIndexChanged, this, [this] {
    FillItems();
    FillGrid();
  });
  connect(matterBox_, &QComboBox::currentIndexChanged, this, [this] { FillGrid(); });
  // The running meeting's figures move while the window is open.
  liveTimer_ = new QTimer(this);
  liveTimer_->setInterval(1000);
  // Only the running meeting's figures grow, so no other meeting is refilled each second.
  connect(liveTimer_, &QTimer::timeout, this, [this] {
    if (counter_.InMeeting() && meetingBox_->currentData().toLongLong() == counter_.Meeting()) FillGrid();
  });
}

void SpeakingTimeWindow::Refresh() {
  FillMeetings();
  FillItems();
  FillGrid();
}

void SpeakingTimeWindow::FillMeetings() {
  // The blocker stops clear and addItem from firing currentIndexChanged, which would refill items
  // and grid at each step.
  const QSignalBlocker quiet(meetingBox_);
  const QVariant chosen = meetingBox_->currentData();
  meetingBox_->clear();
  std::vector<std::int64_t> meetings = table_.Meetings();
  // The running meeting may have no row in the table yet, so it is added to the choices.
  if (counter_.InMeeting() && std::find(meetings.begin(), meetings.end(), counter_.Meeting()) == meetings.end())
    meetings.push_back(counter_.Meeting());
  std::sort(meetings.rbegin(), meetings.rend());  // the newest first
  for (const std::int64_t meeting : meetings) meetingBox_->addItem(MeetingText(meeting), QVariant(static_cast<qlonglong>(meeting)));
  const int again = meetingBox_->findData(chosen);
  // The earlier choice is kept if it is still listed; otherwise the newest meeting is chosen. If
  // there are no meetings, there is no current index, and ChosenSpeeches then gives no speeches.
  meetingBox_->setCurrentIndex(again >= 0 ? again : 0);
}

void SpeakingTimeWindow::FillItems() {
  const QSignalBlocker quiet(matterBox_);
  // Index 0 is the all-items entry, so only a real item's text is remembered.
  const QString chosen = matterBox_->currentIndex() > 0 ? matterBox_->currentText() : QString();
  matterBox_->clear();
  matterBox_->addItem(QStr(19330));
  std::vector<std::string> items;  // in the order they were first spoken on
  for (const meeting::Speech& s : ChosenSpeeches())
    if (std::find(items.begin(), items.end(), s.agendaItem) == items.end()) items.push_back(s.agendaItem);
  for (const std::string& item : items) matterBox_->addItem(QString::fromStdString(item));
  // findText gives -1 if the remembered item has no speeches in this meeting, and std::max then
  // falls back to all items.
  const int again = chosen.isEmpty() ? 0 : matterBox_->findText(chosen);
  matterBox_->setCurrentIndex(std::max(again, 0));
}

std::vector<meeting::Speech> SpeakingTimeWindow::ChosenSpeeches() const {
  if (meetingBox_->currentIndex() < 0) return {};
  const std::int64_t meeting = meetingBox_->currentData().toLongLong();
  // The running meeting comes from the counter, which includes speeches still going; earlier
  // meetings come from the table.
  if (counter_.InMeeting() && meeting == counter_.Meeting()) return counter_.Speeches();
  return table_.MeetingSpeeches(meeting);
}

void SpeakingTimeWindow::FillGrid() {
  try {
    const std::string item = matterBox_->currentText().toStdString();
    // The quota setting is in minutes, so 5 becomes 300000 ms. Choosing all items (index 0) passes
    // nullptr.
    rows_ = meeting::SpeakingTimeSheet(ChosenSpeeches(), counter_.Now(), matterBox_->currentIndex() > 0 ? &item : nullptr,
                                       meeting::SheetPeople(services_.dm), unitName_,
                                       std::int64_t{services_.store.Read(settings::kSpeakingTimeQuota)} * 60'000);
  } catch (const std::exception& e) {
    // On failure, the grid is emptied and the error shown, so figures from the earlier choice do
    // not stay.
    rows_.clear();
    ShowFailure(e);
  }
  // The user's sort column and order are read before the model is emptied and applied again
  // afterwards, so the live refresh keeps them. A column of -1 leaves the sheet's group order.
  const int sortColumn = grid_->horizontalHeader()->sortIndicatorSection();
  const Qt::SortOrder order = grid_->horizontalHeader()->sortIndicatorOrder();
  model_->setRowCount(0);
  for (const meeting::SheetRow& row : rows_) {
    QList<QStandardItem*> items;
    const std::vector<std::string> cells = meeting::SheetCells(row);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      auto* cell = new QStandardItem(QString::fromStdString(cells[c]));
      // Times sort by their length, names and groups by their text.
      if (c >= 2) {
        // Column 5 is all time. Columns 2 to 4 read ms at c - 2, so that array must follow
        // SheetCells' speaker, reply and chairman order.
        const std::int64_t ms = c == 5 ? row.totals.All() : row.totals.ms[c - 2];
        cell->setData(QVariant(static_cast<qlonglong>(ms)), Qt::UserRole);  // std::int64_t would sort as text
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      } else {
        cell->setData(cell->text(), Qt::UserRole);
      }
      if (row.groupTotal) {
        QFont bold = cell->font();
        bold.setBold(true);
        cell->setFont(bold);
      }
      items << cell;
    }
    model_->appendRow(items);
  }
  if (sortColumn >= 0 && sortColumn < model_->columnCount()) model_->sort(sortColumn, order);
}

report::Report SpeakingTimeWindow::BuildReport() const {
  // The report takes rows_ in the sheet's group order, not the grid's column sort.
  return meeting::SpeakingTimeReport(rows_, services_.Context(), meetingBox_->currentText().toStdString(),
                                     matterBox_->currentText().toStdString());
}

QString SpeakingTimeWindow::WriteMeetingReport(const QString& folder) {
  // Always uses the counter's meeting over all items, whatever the boxes show.
  const std::int64_t meeting = counter_.Meeting();
  const auto rows = meeting::SpeakingTimeSheet(counter_.Speeches(), counter_.Now(), nullptr,
                                               meeting::SheetPeople(services_.dm), unitName_,
                                               std::int64_t{services_.store.Read(settings::kSpeakingTimeQuota)} * 60'000);
  const report::Report report = meeting::SpeakingTimeReport(rows, services_.Context(), MeetingText(meeting).toStdString(),
                                                            QStr(19330).toStdString());
  // Named by the meeting's start; a name taken already gets a number.
  const QString stem = QDir(folder).filePath(
      QStr(19321) + QLatin1Char(' ') + QDateTime::fromMSecsSinceEpoch(meeting).toString(QStringLiteral("yyyy-MM-dd HH.mm")));
  QString file = stem + QStringLiteral(".rtf");
  // If "stem.rtf" exists, tries "stem (2).rtf", then "stem (3).rtf", and so on.
  for (int n = 2; QFileInfo::exists(file); ++n) file = QStringLiteral("%1 (%2).rtf").arg(stem).arg(n);
  return meeting::ExportWithProgress(report, meeting::ExportFormat::Rtf, file, services_.store, this) ? file : QString();
}

void SpeakingTimeWindow::PrintButtonClick() {
  QPrinter* printer = services_.printDialog(this);
  if (printer == nullptr) return;
  try {
    meeting::PrintWithProgress(BuildReport(), *printer, this);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

void SpeakingTimeWindow::PreviewButtonClick() {
  try {
    report::PreviewReport(BuildReport(), this);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

void SpeakingTimeWindow::ExportButtonClick() {
  // format is passed by reference, so the chooser may change it from Xlsx. An empty file name ends
  // the export.
  meeting::ExportFormat format = meeting::ExportFormat::Xlsx;
  const QString file = meeting::ChooseExportFileAndFormat(this, services_.store, QStr(19321), format);
  if (file.isEmpty()) return;
  try {
    meeting::ExportWithProgress(BuildReport(), format, file, services_.store, this);
  } catch (const std::exception& e) {
    ShowFailure(e);
  }
}

void SpeakingTimeWindow::ShowFailure(const std::exception& e) { dialogs::ShowError(QString::fromStdString(e.what())); }

void SpeakingTimeWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Each showing rereads the meetings and starts the live refresh, and hiding stops it.
  Refresh();
  liveTimer_->start();
}

void SpeakingTimeWindow::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  liveTimer_->stop();
}
