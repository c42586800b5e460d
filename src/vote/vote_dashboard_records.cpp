// The vote dashboard's settings edits (time, descriptions, matter, agenda) and its records:
// the voters' marks and results in the delegate table and the vote journal.

#include <QButtonGroup>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

#include "common/time_text.h"
#include "database/participant_data.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/progress_dialog.h"
#include "display/audience_display.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "vote/vote_dashboard.h"

namespace {

// Local time in the same layout that EntryOf uses for its end stamp.
std::string Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(); }

// The first voter seat of each delegate, in voter order.
std::map<std::int64_t, const seats::seatinfo*> VoterSeats(const seats::SeatList& list) {
  // emplace keeps the first seat of each delegate: with voters [3, 7] both on delegate 12, seat 3
  // is kept. Seats with delegate 0 are skipped.
  std::map<std::int64_t, const seats::seatinfo*> out;
  for (int index : list.voters) {
    const seats::seatinfo& seat = list.seats[static_cast<std::size_t>(index)];
    if (seat.delegateId != 0) out.emplace(seat.delegateId, &seat);
  }
  return out;
}

// A progress window titled "updating the database" while the delegate table is written.
class UpdatingProgress {
 public:
  // The dialog is parented to over and shown for the lifetime of this object, so one on the stack
  // covers the whole write.
  explicit UpdatingProgress(QWidget* over) : form_(new ProgressDialog(over)) {
    form_->setWindowTitle(QStr(66));
    form_->show();
  }
  // If the dialog was already destroyed, data() is null and the delete does nothing.
  ~UpdatingProgress() { delete form_.data(); }
  // Copying is forbidden so that one dialog is never deleted twice.
  UpdatingProgress(const UpdatingProgress&) = delete;
  UpdatingProgress& operator=(const UpdatingProgress&) = delete;

 private:
  QPointer<ProgressDialog> form_;
};

void ShowWriteError(int number, const std::exception& e) {
  dialogs::ShowError(QStr(number) + QStringLiteral("\n") + QString::fromUtf8(e.what()));
}

}  // namespace

// ---- Time, descriptions, matter ----------------------------------------------------------

bool VoteDashboard::VoteTimeEditExit() {
  const auto seconds = timetext::ParseTimeText(voteTimeEdit_->text().toStdString());
  // An unreadable time refuses the exit and returns focus to the field; the execute click then
  // stops.
  if (!seconds) {
    dialogs::ShowError(QStr(67));
    voteTimeEdit_->setFocus();
    return false;
  }
  if (!s_.controller.SetVoteTime(*seconds, true)) {
    dialogs::ShowError(QStr(171));
    voteTimeEdit_->setFocus();
    return false;
  }
  // The text is rewritten in the normal form and marked unmodified, so the execute click does not
  // check it again.
  voteTimeEdit_->setText(QString::fromStdString(timetext::FormatSeconds(*seconds)));
  voteTimeEdit_->setModified(false);
  executeButton_->setEnabled(true);
  return true;
}

void VoteDashboard::VoteExecuteButtonClick() {
  // The time is checked only when it was edited since the last check.
  if (voteTimeEdit_->isModified() && !VoteTimeEditExit()) return;
  // An unreadable time is skipped here without a message.
  if (const auto seconds = timetext::ParseTimeText(voteTimeEdit_->text().toStdString())) {
    s_.controller.SetVoteTime(*seconds);
    ShowTimeLeft(*seconds);
  }
  // A change to either description sends both texts to the display.
  if (yesChanged_ || noChanged_) s_.display.SetVoteDescriptions(yesEdit_->text(), noEdit_->text());
  if (matterChanged_) {
    if (s_.takeMatter) s_.takeMatter(matterOrderEdit_->text(), matterEdit_->text());
    ShowMatterOnDisplay();
  }
  // All change flags are cleared and the button stays disabled until the next edit.
  yesChanged_ = noChanged_ = matterChanged_ = false;
  executeButton_->setEnabled(false);
}

void VoteDashboard::NextMatterButtonClick() {
  db::Table& agenda = s_.dm.AgendaTable;
  // An inactive, empty or finished agenda has nothing to step to.
  if (!agenda.Active() || agenda.IsEmpty() || agenda.Eof()) {
    nextMatterButton_->setEnabled(false);
    return;
  }
  agenda.Next();
  // Next has moved past the last row: the table goes back to the last one so it still points at an
  // item, and the button is disabled.
  if (agenda.Eof()) {
    agenda.Last();
    nextMatterButton_->setEnabled(false);
    return;
  }
  ShowAgendaItem();
}

void VoteDashboard::ShowAgendaItem() {
  const db::Table& agenda = s_.dm.AgendaTable;
  const bool item = agenda.Active() && !agenda.IsEmpty();
  // suppress_ brackets these programmatic edits, and matterChanged_ is set explicitly so the
  // agenda item is sent at the next execute.
  suppress_ = true;
  matterOrderEdit_->setText(item ? QString::fromStdString(agenda.AsString("MatterOrderNumber")) : QString());
  matterEdit_->setText(item ? QString::fromStdString(agenda.AsString("Matter")) : QString());
  suppress_ = false;
  matterChanged_ = true;
  executeButton_->setEnabled(true);
}

void VoteDashboard::TakeMeetingMatter() {
  const QString matter = s_.matterText ? s_.matterText() : QString();
  // With no meeting matter the agenda's current item is used instead.
  if (matter.isEmpty()) {
    ShowAgendaItem();
    return;
  }
  suppress_ = true;
  matterOrderEdit_->setText(s_.matterOrderText ? s_.matterOrderText() : QString());
  matterEdit_->setText(matter);
  suppress_ = false;
  // The matter is put on the display here directly, so there is nothing left for the execute click
  // to send.
  matterChanged_ = false;
  ShowMatterOnDisplay();
}

void VoteDashboard::ShowMatterOnDisplay() {
  // With the setting on and an order number, the display shows, for example, "3" + ". " + "Budget"
  // = "3. Budget"; otherwise only the matter.
  const bool withOrder = s_.store.Read(settings::kShowMatterOrder) && !matterOrderEdit_->text().isEmpty();
  s_.display.SetVoteMatter(withOrder ? matterOrderEdit_->text() + QStringLiteral(". ") + matterEdit_->text()
                                     : matterEdit_->text());
}

void VoteDashboard::EditAgendaButtonClick() {
  nextMatterButton_->setEnabled(true);
  // The item is reloaded only when the agenda editor returns kYes.
  if (s_.editAgenda && s_.editAgenda() == modal::kYes) ShowAgendaItem();
}

// ---- The delegate table ------------------------------------------------------------------

void VoteDashboard::MarkVoters() {
  // This uses the current seat list, where StoreVoteResults uses the voting job's; results are
  // emptied and seat numbers written for each voter delegate.
  const auto list = s_.seats.Current();
  db::ParticipantData::DelegateValues results, seatNumbers;
  for (const auto& [id, seat] : VoterSeats(*list)) {
    results[id] = db::Value{};
    seatNumbers[id] = db::Value{std::int64_t{seat->seatNumber}};
  }
  // The progress window stays open until the function returns, so it is still up while any error
  // shows.
  UpdatingProgress progress(parentWidget());
  try {
    s_.dm.WriteVoteFields(&results, &seatNumbers);
  } catch (const std::exception& e) {
    ShowWriteError(18500, e);
  }
}

void VoteDashboard::StoreVoteResults() {
  const auto list = s_.controller.Vote().Seats();
  if (!list) return;
  // Both settings are read once for the whole write.
  const bool nonVotingAbsent = s_.store.Read(settings::kNonVotingVotersAreAbsent);
  const bool emphasize = s_.store.Read(settings::kEmphasizeManualVoteResult);
  std::vector<std::string> texts;
  for (int i = 0; i < 6; ++i) texts.push_back(s_.controller.VoteResultTexts(i));
  db::ParticipantData::DelegateValues results;
  for (const auto& [id, seat] : VoterSeats(*list))
    results[id] = vote::StoredResultText(*seat, typeGroup_->checkedId(), nonVotingAbsent, emphasize, texts);
  try {
    s_.dm.WriteVoteFields(&results, nullptr);
  } catch (const std::exception& e) {
    ShowWriteError(18500, e);
  }
}

void VoteDashboard::ClearVoteResults() {
  db::ParticipantData::DelegateValues cleared;
  const db::TableStore& store = s_.dm.DelegateTable.Store();
  // A row whose DelegateID is not an integer is skipped.
  const auto idField = static_cast<std::size_t>(s_.dm.DelegateTable.Def().FieldIndex("DelegateID"));
  for (const auto& [rowId, row] : store.Rows())
    if (const auto* id = std::get_if<std::int64_t>(&row[idField])) cleared[*id] = db::Value{};
  UpdatingProgress progress(this);
  try {
    // The same empty map clears both the results and the seat numbers of every delegate row.
    s_.dm.WriteVoteFields(&cleared, &cleared);
  } catch (const std::exception& e) {
    ShowWriteError(18500, e);
  }
}

// ---- The journal -------------------------------------------------------------------------

db::VoteJournal* VoteDashboard::Journal() {
  // The journal is created on first use; if that fails, journal_ stays null and the next call
  // tries again.
  if (journal_) return journal_.get();
  try {
    journal_ = std::make_unique<db::VoteJournal>(s_.dm.DatabaseFolder());
  } catch (const std::exception& e) {
    JournalFailed(e);
  }
  return journal_.get();
}

// A journal that cannot be written (a full disk) is told once a vote, not at every count.
void VoteDashboard::JournalFailed(const std::exception& e) {
  // journalFailed_ is cleared by JournalBegin, so each vote reports at most one journal failure.
  if (journalFailed_) return;
  journalFailed_ = true;
  ShowWriteError(18501, e);
}

void VoteDashboard::JournalBegin() {
  journalFailed_ = false;
  journalVote_ = db::JournalVote{};
  // The same serial that VoteFinished gives the entry when the vote ends.
  journalVote_.serial = voteSerial_ + 1;
  journalVote_.started = Now();
  journalVote_.matter = (s_.matterText ? s_.matterText() : matterEdit_->text()).toStdString();
  journalVote_.yesText = yesEdit_->text().toStdString();
  journalVote_.noText = noEdit_->text().toStdString();
  // Only a checked id of 1 gives type 1; any other id, including -1 when none is checked, gives 0.
  journalVote_.type = typeGroup_->checkedId() == 1 ? 1 : 0;
  journalVote_.mode = s_.controller.GetVoteMode();
  const auto list = s_.controller.Vote().Seats();
  // The seats are entered with an empty tally, so the begun entry has no counts yet.
  if (list) vote::FillJournalVote(journalVote_, *list, controller::VoteTally{}, false);
  db::VoteJournal* journal = Journal();
  // Without a journal the entry is still kept in memory for the later steps.
  if (!journal) return;
  try {
    journal->Begin(journalVote_);
  } catch (const std::exception& e) {
    JournalFailed(e);
  }
}

bool VoteDashboard::TakeJournalCounts(db::JournalState state) {
  // Only a Running entry takes counts: after VoteFinished has moved it to Done, a further call
  // returns false and changes nothing.
  if (journalVote_.state != db::JournalState::Running) return false;
  const auto list = s_.controller.Vote().Seats();
  if (!list) return false;
  journalVote_.state = state;
  // The end time is stamped only for a closing state.
  if (state != db::JournalState::Running) journalVote_.ended = Now();
  vote::FillJournalVote(journalVote_, *list, s_.controller.Vote().GetVoteTally(),
                        s_.store.Read(settings::kNonVotingVotersAreAbsent));
  return true;
}

void VoteDashboard::JournalSave(db::JournalState state) {
  // An entry with id 0 is not saved, and neither is one that could not take counts.
  if (journalVote_.id == 0 || !TakeJournalCounts(state)) return;
  db::VoteJournal* journal = Journal();
  if (!journal) return;
  try {
    journal->Save(journalVote_);
  } catch (const std::exception& e) {
    JournalFailed(e);
  }
}
