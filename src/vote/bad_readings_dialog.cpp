/*
 * Shows the bad readings as a three-column table of seat number, name and state beside a column of
 * action buttons. Entries are present-voter positions kept in entries_. AddEntry, ResetList and
 * the action handlers change that list and then call Redraw, which rebuilds the rows from the
 * controller's seat list. An action request turns the action buttons off until ManualEntryHandled
 * turns them on again, and the finish button is on only while the vote tally is in its final
 * phase.
 */
#include "vote/bad_readings_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "common/string_table.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace {

// Indices into actions_, in the order of the actions table below; the order on screen is set
// separately.
enum Action { kFinish, kTryAgain, kNo, kNoVote, kYes, kAbstain };

}  // namespace

BadReadingsDialog::BadReadingsDialog(controller::ConferenceController& controller, QWidget* owner)
    : QDialog(owner), controller_(controller) {
  setObjectName(QStringLiteral("HandleBadReadingsForm"));
  setWindowTitle(QStr(16000));
  auto* layout = new QHBoxLayout(this);
  model_ = new QStandardItemModel(0, 3, this);
  for (int c = 0; c < 3; ++c) model_->setHeaderData(c, Qt::Horizontal, QStr(16010 + c));
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("BadReadingShowStringGrid"));
  grid_->setAccessibleName(QStr(19363));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(20);
  grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  grid_->setColumnWidth(0, 40);
  grid_->setColumnWidth(2, 100);
  grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  layout->addWidget(grid_, 1);

  auto* group = new QGroupBox(QStr(16013), this);
  group->setObjectName(QStringLiteral("VoterControlGroupBox"));
  auto* buttons = new QVBoxLayout(group);
  const struct {
    const char* name;
    int text;
  } actions[] = {{"FinishVoteButton", 16021}, {"TryAgainButton", 16026}, {"NoButton", 16023},
                 {"NoVoteButton", 16025},     {"YesButton", 16022},      {"AbstainButton", 16024}};
  // Created in Action order, so actions_[kYes] is the button named YesButton.
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    actions_[i] = new QPushButton(QStr(actions[i].text), group);
    actions_[i]->setObjectName(QString::fromLatin1(actions[i].name));
  }
  // The display order differs from the index order: yes first, finish last.
  for (int i : {kYes, kNo, kAbstain, kNoVote, kTryAgain, kFinish}) buttons->addWidget(actions_[static_cast<std::size_t>(i)]);
  auto* ok = new QPushButton(QStr(16020), group);
  ok->setObjectName(QStringLiteral("OKButton"));
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addWidget(group);
  setMinimumSize(group->sizeHint().width() + 32 + 200, 210);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // ManualVoteClick hands these codes to the controller unchanged.
  connect(actions_[kYes], &QPushButton::clicked, this, [this] { ManualVoteClick(3); });
  connect(actions_[kNo], &QPushButton::clicked, this, [this] { ManualVoteClick(1); });
  connect(actions_[kAbstain], &QPushButton::clicked, this, [this] { ManualVoteClick(2); });
  connect(actions_[kNoVote], &QPushButton::clicked, this, [this] { ManualVoteClick(0); });
  connect(actions_[kTryAgain], &QPushButton::clicked, this, [this] { TryAgainButtonClick(); });
  connect(actions_[kFinish], &QPushButton::clicked, this, [this] { FinishVoteButtonClick(); });
  // Starts with one blank row and the actions off.
  ResetList();
}

void BadReadingsDialog::ResetList() {
  entries_.clear();
  SetActionsEnabled(false);
  Redraw();
}

void BadReadingsDialog::AddEntry(int presentVoter) {
  // Only the first entry turns the actions on; a later entry leaves them off while a request is
  // pending.
  if (entries_.empty()) SetActionsEnabled(true);
  entries_.push_back(presentVoter);
  Redraw();
}

void BadReadingsDialog::ManualEntryHandled() {
  // After the controller's notice the buttons come back only if entries remain.
  if (!entries_.empty()) SetActionsEnabled(true);
  Redraw();
}

void BadReadingsDialog::SetActionsEnabled(bool on) {
  for (QPushButton* b : actions_) b->setEnabled(on);
  // Turning on re-checks finish against the tally, so it stays off outside the final phase.
  if (on) actions_[kFinish]->setEnabled(controller_.Vote().GetVoteTally().finalPhase);
}

void BadReadingsDialog::Redraw() {
  // Taken before the rows change so the selection can be put back by index.
  const int selected = SelectedEntry();
  const auto list = controller_.Vote().Seats();
  const bool emphasize = settings::Store().Read(settings::kEmphasizeManualVoteResult);
  // Vote type 1 is taken as a closed vote here.
  const bool closed = controller_.GetVoteType() == 1;
  // With no entries the grid keeps one empty row under its heading.
  const int rows = std::max<int>(1, static_cast<int>(entries_.size()));
  if (model_->rowCount() != rows) model_->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    QString cells[3];
    // With no seat list, or an entry past the end of the present voters, the row stays blank
    // instead of indexing out of range.
    if (r < static_cast<int>(entries_.size()) && list &&
        entries_[static_cast<std::size_t>(r)] < static_cast<int>(list->presentVoters.size())) {
      const auto& voter = list->presentVoters[static_cast<std::size_t>(entries_[static_cast<std::size_t>(r)])];
      const seats::seatinfo& seat = list->seats[static_cast<std::size_t>(voter.seatIndex)];
      const std::uint8_t code = seat.voteCode.Get();
      // Codes 0 to 3 have result texts; a higher code shows empty.
      std::string state = code < 4 ? controller_.VoteResultTexts(code) : std::string();
      // A vote set by hand is shown in upper case when the setting asks for it.
      if (seat.manualVote.Get() != 0 && emphasize) state = strings::UpperText(state);
      // A closed vote shows how the reading stands, never the choice: set by hand, failed or read.
      if (closed) state = strings::Str(seat.manualVote.Get() != 0 ? 18579 : seat.badReading.Get() != 0 ? 18577 : 18578);
      cells[0] = QString::number(seat.seatNumber);
      cells[1] = QString::fromStdString(seat.name);
      cells[2] = QString::fromStdString(state);
    }
    for (int c = 0; c < 3; ++c) {
      const QModelIndex index = model_->index(r, c);
      // Writes only changed cells, so unchanged rows send no data changes.
      if (model_->data(index).toString() != cells[c]) model_->setData(index, cells[c]);
    }
    model_->setData(model_->index(r, 0), Qt::AlignCenter, Qt::TextAlignmentRole);
  }
  // After TryAgain removes the last row the old index is out of range, and the first row is
  // selected instead.
  if (selected >= 0 && selected < static_cast<int>(entries_.size()))
    grid_->selectRow(selected);
  else if (!entries_.empty())
    grid_->selectRow(0);
}

int BadReadingsDialog::SelectedEntry() const {
  const QModelIndexList rows = grid_->selectionModel() ? grid_->selectionModel()->selectedRows() : QModelIndexList{};
  // No selection counts as the first entry, so an action works without a click; with an empty list
  // the selected blank row gives 0, which the handlers' range check turns away.
  return rows.isEmpty() ? (entries_.empty() ? -1 : 0) : rows.first().row();
}

void BadReadingsDialog::ManualVoteClick(std::uint8_t code) {
  const int entry = SelectedEntry();
  // Guards the blank row and an empty list.
  if (entry < 0 || entry >= static_cast<int>(entries_.size())) return;
  // Off until the controller takes the request and calls ManualEntryHandled.
  SetActionsEnabled(false);
  controller_.SetManualVote(entries_[static_cast<std::size_t>(entry)], code);
  Redraw();
}

void BadReadingsDialog::TryAgainButtonClick() {
  const int entry = SelectedEntry();
  if (entry < 0 || entry >= static_cast<int>(entries_.size())) return;
  SetActionsEnabled(false);
  controller_.RetryReading(entries_[static_cast<std::size_t>(entry)]);
  // The row goes at once; the retried reading is no longer tracked here.
  entries_.erase(entries_.begin() + entry);
  Redraw();
}

void BadReadingsDialog::FinishVoteButtonClick() {
  // Ends only after a yes answer to the question.
  if (dialogs::AskQuestion(QStr(16001), 0) != modal::kYes) return;
  controller_.FinishFinalReading();
  // The signal goes out before the dialog closes.
  emit finalReadingFinished();
  accept();
}

void BadReadingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Finish needs entries and the final phase, whatever state it had when the dialog was last
  // hidden.
  actions_[kFinish]->setEnabled(!entries_.empty() && controller_.Vote().GetVoteTally().finalPhase);
  Redraw();
}
