// The vote dashboard's course: showing and hiding, arming the units, start, the counts as
// they come in, the end of the time, cancel, reset and exit (the outcome and the views are in
// vote_dashboard_outcome.cpp).

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include "common/string_table.h"
#include "common/time_text.h"
#include "database/participant_data.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/progress_dialog.h"
#include "display/audience_display.h"
#include "display/seat_view_box.h"
#include "display/vote_figures.h"
#include "display/vote_result_page.h"
#include "platform/qt_strings.h"
#include "seatviews/seat_view_store.h"
#include "settings/settings_store.h"
#include "vote/bad_readings_dialog.h"
#include "vote/vote_dashboard.h"
#include "vote/vote_dashboard_record.h"

using controller::Notice;
using vote::DashPhase;

namespace {

// The longest time FormHide waits for the voting job to go idle after leaving vote mode, in
// milliseconds.
constexpr int kLeaveWaitMs = 3000;  // the units back in discussion operation

// Handles pending events for at most 10 ms, so the window and the job's notices stay live inside a
// wait loop.
void Pump() { QApplication::processEvents(QEventLoop::AllEvents, 10); }

}  // namespace

// ---- Showing and hiding ------------------------------------------------------------------

void VoteDashboard::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, as when a minimised window is restored; only a
  // show asked for by the program sets the vote up again.
  if (!event->spontaneous()) FormShow();
}

void VoteDashboard::FormShow() {
  // Cleared so that OnVoteNotice and PeriodicTick act again after an earlier FormHide set it.
  exiting_ = false;
  LoadSeatView();
  if (s_.closeSeatingEditor) s_.closeSeatingEditor();
  db::Table& delegates = s_.dm.DelegateTable;
  // The filter state and index are saved here and put back in FormHide. The filter is lifted so
  // MarkVoters sees every delegate before the vote's own filter and name index are set.
  savedFiltered_ = delegates.Filtered();
  delegates.SetFiltered(false);
  MarkVoters();
  savedIndex_ = delegates.IndexName();
  delegates.SetIndexName("byLastName");
  s_.dm.ParticipantFilterActive = true;
  delegates.SetFiltered(true);
  BuildVoteList();
  LoadRules();
  s_.controller.Vote().ResetVoteJob();
  if (s_.setVoteMode) s_.setVoteMode(true);
  suppress_ = true;
  voteTimeEdit_->setText(QString::fromStdString(timetext::FormatSeconds(s_.controller.GetVoteTime())));
  suppress_ = false;
  yesChanged_ = noChanged_ = false;
  badReadings_->ResetList();
  ResetDisplayVotePage();
  ResetDashboard();
  SetNumber(votersShow_, QString::number(s_.seats.Current()->presentVoterCount));
  typeGroup_->button(s_.controller.GetVoteType() == 1 ? 1 : 0)->setChecked(true);
  EnterWaitingState();
  // Start stays disabled while the arming and the views are set up, and is enabled only at the
  // end.
  startButton_->setEnabled(false);
  ArmUnits(parentWidget());
  // Set after ArmUnits, which clears it, so only this first arming after opening writes its text
  // into the info field when it completes.
  armingOverMain_ = true;
  for (int g = 0; g < 2; ++g) {
    // Index 4 is turned into 0 when no seat view was loaded.
    if (viewIndex_[g] == 4 && !seatViewLoaded_) viewIndex_[g] = 0;
    viewGroups_[g]->button(viewIndex_[g])->setChecked(true);
  }
  ShowDuringView();
  // The display's table: a row per voter, from the job reset above (the list built before
  // that reset has no rows the first time the dashboard opens).
  BuildVoteList();
  TakeMeetingMatter();
  exitButton_->setEnabled(true);
  // Next matter is offered only with an active, non-empty agenda.
  nextMatterButton_->setEnabled(s_.dm.AgendaTable.Active() && !s_.dm.AgendaTable.IsEmpty());
  startButton_->setEnabled(true);
  emit voteStateChanged();
}

void VoteDashboard::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  // As with showing, only a hide asked for by the program tears the vote down, not minimising.
  if (!event->spontaneous()) FormHide();
}

void VoteDashboard::FormHide() {
  // Set first so that notices and ticks arriving during the wait below are ignored.
  exiting_ = true;
  controller::VoteJob& job = s_.controller.Vote();
  // When leaving vote mode starts work on the units, the loop waits up to kLeaveWaitMs for the job
  // to go idle, handling events and sleeping 10 ms per round; after 3 s it goes on regardless.
  if (job.LeaveVoteMode()) {
    QElapsedTimer waited;
    waited.start();
    while (job.GetVoteJobState() != controller::kVoteIdle && waited.elapsed() < kLeaveWaitMs) {
      Pump();
      QThread::msleep(10);
    }
  }
  if (s_.restoreSpeakerModes) s_.restoreSpeakerModes();
  if (s_.setVoteMode) s_.setVoteMode(false);
  ProgressClose();
  // A vote the journal still holds as running is written as cancelled before its results are
  // cleared.
  if (journalVote_.id != 0 && journalVote_.state == db::JournalState::Running) JournalSave(db::JournalState::Cancelled);
  ClearVoteResults();
  db::Table& delegates = s_.dm.DelegateTable;
  // The vote's participant filter is switched off before the saved filter state is put back; an
  // empty saved index leaves the current one in place.
  s_.dm.ParticipantFilterActive = false;
  delegates.SetFiltered(savedFiltered_);
  if (!savedIndex_.empty()) delegates.SetIndexName(savedIndex_);
  s_.display.SeatView().ClearSeatView();
  s_.display.ShowPage(AudienceDisplay::kSpeakerQueuePage);
  badReadings_->hide();
  journal_.reset();  // the next showing may be on another set
  delegates.FlushBuffers();
  s_.dm.AgendaTable.FlushBuffers();
  emit voteStateChanged();
}

// Closing the window or pressing Escape goes through the exit button's path, with its
// confirmations, and does nothing while exit is disabled.
void VoteDashboard::reject() { ExitVoteButtonClick(); }

void VoteDashboard::LoadSeatView() {
  // The flag starts false and is set only at the end, so every early return leaves the dashboard
  // without a seat view while the display still holds the selected id.
  seatViewLoaded_ = false;
  display::SeatViewBox& box = s_.display.SeatView();
  box.ClearSeatView();
  const auto id = static_cast<std::int64_t>(s_.store.Read(settings::kSelectedViewID));
  box.SetSelectedViewId(id);
  // A view is loaded only for a nonzero id that the open seat-view store locates as that same id.
  if (id == 0 || !s_.seatViews || !s_.seatViews->TablesOpen() || s_.seatViews->LocateView(id) != id) return;
  box.LoadSeatView(*s_.seatViews);  // a picture that cannot be loaded leaves the colour only
  box.SetPresentVoters(*s_.seats.Current());
  seatViewLoaded_ = true;
}

// ---- Phases and controls -----------------------------------------------------------------

void VoteDashboard::SetPhase(DashPhase phase) {
  // Every phase change reapplies the enabled states, then moves the focus, then tells listeners,
  // so the focus goes to a control already enabled.
  phase_ = phase;
  ApplyControls();
  FocusNextStep();
  emit voteStateChanged();
}

// At each phase the focus goes to the operator's next step (end the running vote, handle
// its bad readings, start the next, clear), never left to fall on Poistu from a button
// just disabled; a field being typed in keeps it.
void VoteDashboard::FocusNextStep() {
  const auto* edit = qobject_cast<QLineEdit*>(focusWidget());
  // An enabled, writable line edit keeps the focus.
  if (edit != nullptr && edit->isEnabled() && !edit->isReadOnly()) return;
  const vote::DashControls c = vote::ControlsFor(phase_, badCount_);
  // The first of done, handle, start and reset that this phase allows gets the focus; if none is
  // allowed, the focus stays where it is.
  QWidget* next = c.done ? doneButton_ : c.handle ? handleButton_ : c.start ? startButton_ : c.reset ? resetButton_ : nullptr;
  if (next != nullptr) next->setFocus(Qt::OtherFocusReason);
}

void VoteDashboard::ApplyControls() {
  const vote::DashControls c = vote::ControlsFor(phase_, badCount_);
  QWidget* const settingsControls[] = {typeBox_, voteTimeEdit_, yesEdit_, noEdit_};
  for (QWidget* w : settingsControls) w->setEnabled(c.settings);
  // The rule combo needs both the settings phase and at least one rule.
  ruleCombo_->setEnabled(c.settings && ruleCombo_->count() > 0);
  rulesButton_->setEnabled(c.settings);
  startButton_->setEnabled(c.start);
  doneButton_->setEnabled(c.done);
  cancelButton_->setEnabled(c.cancel);
  resetButton_->setEnabled(c.reset);
  for (QAction* item : resultItems_) item->setEnabled(c.results);
  // Without a printer only the previews and the automatic ticks are left in the print menu.
  for (std::size_t i = 0; i < 2; ++i) resultItems_[i]->setEnabled(c.results && s_.printers > 0);
  // The automatic print ticks depend only on a printer being installed, not on the phase; the
  // export ticks are left as they are.
  for (std::size_t i = 0; i < 2; ++i) automaticItems_[i]->setEnabled(s_.printers > 0);
  handleButton_->setEnabled(c.handle);
}

void VoteDashboard::SetNumber(QLineEdit* field, const QString& text) {
  // Only a changed text is written, so repeated counts do not redraw the field or raise its
  // signals.
  if (field->text() != text) field->setText(text);
}

void VoteDashboard::ResetDashboard() {
  // Clearing yes and no under suppress_ keeps them from being marked changed or enabling execute.
  suppress_ = true;
  yesEdit_->clear();
  noEdit_->clear();
  suppress_ = false;
  voteStarted_ = resultsPrinted_ = resultsExported_ = false;
  badCount_ = 0;
  // SetPhase runs with badCount_ already 0, so the controls for Waiting see no bad readings.
  SetPhase(DashPhase::Waiting);
  for (QLineEdit* f : {yesShow_, noShow_, abstainShow_, absentShow_, votesMadeShow_}) SetNumber(f, QStringLiteral("0"));
  badShow_->setStyleSheet(QString());
  badShow_->clear();
  SetNumber(finalLeftShow_, QStringLiteral("-"));
  ruleResult_ = {};
  recordEntry_.clear();
  outcomeEdit_->clear();
  reasoningEdit_->clear();
  // The time left shows the time field's text when it parses, and the controller's vote time
  // otherwise.
  ShowTimeLeft(timetext::ParseTimeText(voteTimeEdit_->text().toStdString()).value_or(s_.controller.GetVoteTime()));
  s_.controller.Vote().ClearSeatVoteState();
  s_.display.VotePage().update();
  badReadings_->ResetList();
  badReadingList_.clear();
}

void VoteDashboard::ResetDisplayVotePage() {
  const int seconds = timetext::ParseTimeText(voteTimeEdit_->text().toStdString()).value_or(s_.controller.GetVoteTime());
  s_.display.ResetVotePage(seconds);
  for (QLineEdit* f : {yesShow_, noShow_, abstainShow_, absentShow_, votesMadeShow_}) SetNumber(f, QStringLiteral("0"));
  // Seat marks are reset only when a seat view was loaded.
  if (seatViewLoaded_) s_.display.SeatView().ResetSeatVotes();
}

void VoteDashboard::BuildVoteList() {
  // The job's result texts start empty: the display shows "- - -" for a present voter
  // not read yet and the absent text for the others.
  s_.display.RebuildVoteList();
}

void VoteDashboard::EnterWaitingState() {
  voteInfoEdit_->setText(QStr(1902));
  SetPhase(DashPhase::Waiting);
}

void VoteDashboard::ShowTimeLeft(int seconds) {
  SetNumber(timeLeftShow_, display::FormatMinSec(seconds));
  s_.display.SetVoteTimeLeft(seconds);
}

// ---- Arming ------------------------------------------------------------------------------

void VoteDashboard::ArmUnits(QWidget* over) {
  ProgressClose();
  armingOverMain_ = false;
  const int count = s_.seats.Current()->presentVoterCount;
  progress_ = new ProgressDialog(over ? over : this);
  progress_->setObjectName(QStringLiteral("ArmingProgressForm"));
  // The maximum is at least 1, so with no voters present the bar still has a range instead of Qt's
  // busy indicator for 0 to 0.
  progress_->ProgressBar().setRange(0, std::max(1, count));
  progress_->AddStopButton();  // the arming goes on; the operator only stops watching it
  progress_->show();
  // The phase becomes Preparing before the units are asked to arm, so OnVoteNotice can move it to
  // Waiting once all present voters are armed.
  SetPhase(DashPhase::Preparing);
  s_.controller.Vote().PrepareVoteUnits(false);
}

void VoteDashboard::CheckArming() {
  const controller::VoteJob& job = s_.controller.Vote();
  // An arming failure has no notice of its own: it shows up as the job idle with a failed outcome
  // while the dashboard is still preparing.
  if (phase_ != DashPhase::Preparing || job.GetVoteJobState() != controller::kVoteIdle ||
      job.GetVoteTally().outcome != controller::kVoteFailed)
    return;
  ProgressClose();
  voteInfoEdit_->setText(QStr(1906));
  resultsPrinted_ = resultsExported_ = true;  // nothing to save: a reset arms again at once
  SetPhase(DashPhase::ArmingFailed);
  dialogs::ShowError(QStr(18507));
}

void VoteDashboard::ProgressClose() {
  // progress_ is a QPointer, so a dialog already deleted reads as null and is not touched.
  if (progress_) progress_->close();
}

// ---- Start, done, counts -----------------------------------------------------------------

bool VoteDashboard::RuleFitsVoteType() const {
  const int index = ruleCombo_->currentIndex();
  // Only a closed vote (type id 1) with a rule chosen from the list is checked; any other case
  // passes.
  if (typeGroup_->checkedId() != 1 || index < 0 || index >= static_cast<int>(rules_.size())) return true;
  const vote::MajorityRule& rule = rules_[static_cast<std::size_t>(index)];
  if (vote::UsableInVote(rule, true)) return true;
  dialogs::ShowError(QStr(18580).arg(QString::fromStdString(rule.name)));
  return false;
}

void VoteDashboard::StartVoteButtonClick() {
  // No start is allowed while progress_ still points to a dialog, as during arming.
  if (progress_) return;
  if (!RuleFitsVoteType()) return;
  RetryUnstoredVotes();  // with room again, the votes that waited go first (and are told before the vote runs)
  controller::VoteJob& job = s_.controller.Vote();
  // Arming is stopped, and pending edits in the setup fields are applied through the execute
  // handler, before the job state is checked.
  job.StopPreparing();
  if (executeButton_->isEnabled()) VoteExecuteButtonClick();
  // A job that is not idle, or that refuses to start, leaves the phase unchanged.
  if (job.GetVoteJobState() != controller::kVoteIdle) return;
  job.ClearSeatVoteState();
  if (!job.StartVote()) return;
  voteStarted_ = true;
  badCount_ = 0;
  SetPhase(DashPhase::Running);
  voteInfoEdit_->setText(QStr(1901));
  // The journal entry is begun only once the phase is Running.
  JournalBegin();
}

void VoteDashboard::VoteDoneButtonClick() {
  controller::VoteJob& job = s_.controller.Vote();
  if (job.GetVoteJobState() == controller::kVoteIdle) return;
  // This only ends the voting time; the outcome arrives later through the job's finished notice in
  // OnVoteNotice.
  job.EndVoteTime();
  doneButton_->setEnabled(false);
}

void VoteDashboard::OnVoteNotice(Notice notice, int first, int second) {
  // Notices are dropped while the dashboard is hidden or while FormHide runs.
  if (!isVisible() || exiting_) return;
  switch (notice) {
    case Notice::UnitArmed:
      if (progress_) {
        progress_->ProgressBar().setValue(first);
        // When the armed count reaches the present voters, the progress closes; only the first
        // arming after opening writes its text into the info field.
        if (first >= s_.seats.Current()->presentVoterCount) {
          ProgressClose();
          if (armingOverMain_) voteInfoEdit_->setText(QStr(1851));
        }
      }
      // Complete arming moves Preparing to Waiting, even after the operator stopped watching the
      // progress.
      if (first >= s_.seats.Current()->presentVoterCount && phase_ == DashPhase::Preparing) SetPhase(DashPhase::Waiting);
      break;
    case Notice::VoteCountsChanged:
      ShowCounts();
      JournalSave(db::JournalState::Running);
      break;
    case Notice::VoteTimeChanged:
      ShowTimeLeft(s_.controller.Vote().GetVoteTally().timeLeft);
      break;
    case Notice::FinalReadingStarted:
      if (phase_ == DashPhase::Running) SetPhase(DashPhase::FinalReading);
      break;
    case Notice::BadReading:
      // first is passed to the kept list and the dialog, and second is the new bad count.
      badReadingList_.push_back(first);
      badCount_ = second;
      badShow_->setText(QString::number(second));
      badReadings_->AddEntry(first);
      // Controls are reapplied because ControlsFor depends on the bad count.
      ApplyControls();
      break;
    case Notice::BadReadingCountChanged:
      badCount_ = first;
      badShow_->setText(QString::number(first));
      ApplyControls();
      break;
    case Notice::BadReadingsRefresh:
      badReadings_->ManualEntryHandled();
      break;
    case Notice::VoteJobFinished:
      VoteFinished(s_.controller.Vote().GetVoteTally().outcome);
      break;
    default:
      break;
  }
}

void VoteDashboard::ShowCounts() {
  const controller::VoteTally t = s_.controller.Vote().GetVoteTally();
  const auto list = s_.controller.Vote().Seats();
  // Nothing is shown without the job's seat list.
  if (!list) return;
  SetNumber(votesMadeShow_, QString::number(t.votesMade));
  SetNumber(yesShow_, QString::number(t.yesCount));
  SetNumber(noShow_, QString::number(t.noCount));
  SetNumber(abstainShow_, QString::number(t.abstainCount));
  if (t.finalPhase) {
    badShow_->setStyleSheet(QStringLiteral("color: red"));
    // Final readings left is the present voters minus the poll index: for example, 40 present with
    // an index of 12 gives 28.
    SetNumber(finalLeftShow_, QString::number(static_cast<int>(list->presentVoters.size()) - static_cast<int>(t.pollIndex)));
  }
  const bool nonVotingAbsent = s_.store.Read(settings::kNonVotingVotersAreAbsent);
  // The absent count shown depends on the non-voters-as-absent setting, and the same number goes
  // to the display's tally.
  const int absent = vote::AbsentShown(list->absentVoterCount, t.notVoted, nonVotingAbsent);
  SetNumber(absentShow_, QString::number(absent));
  s_.display.ShowVoteTally(t, {absent, s_.seats.weightDecimals.load(std::memory_order_acquire),
                               vote::WeightsInUse(*list), nonVotingAbsent});
  if (seatViewLoaded_) {
    std::optional<int> closedVoteObject;
    // A seat object is passed only in a closed vote, with its setting clamped to 0 through 3.
    if (s_.controller.GetVoteType() == 1) closedVoteObject = std::clamp(s_.store.Read(settings::kDisplayClosedVoteSeatObject), 0, 3);
    s_.display.SeatView().ShowSeatVotes(*list, nonVotingAbsent, closedVoteObject,
                                        s_.store.Read(settings::kDisplaySeatViewStateMarks));
  }
}

void VoteDashboard::PeriodicTick() {
  if (!isVisible() || exiting_) return;
  // Votes the journal or the record could not take are tried again every half minute.
  if (unstored_.Count() > 0 && (!retryClock_.isValid() || retryClock_.hasExpired(30000))) {
    // An invalid clock, as before the first retry, lets the retry run at once.
    retryClock_.start();
    RetryUnstoredVotes();
  }
  CheckArming();
  BlinkTick();
}

void VoteDashboard::BlinkTick() {
  if (!isVisible() || !seatViewLoaded_) return;
  // The blink phase flips only on every second call.
  if (++blinkTicks_ % 2 != 0) return;
  blinkPhase_ = !blinkPhase_;
  s_.display.SeatView().BlinkTick(blinkPhase_);
}

// ---- Cancel, reset, exit -----------------------------------------------------------------

void VoteDashboard::CancelVoteButtonClick() {
  // A counted vote is never cancelled: its seats hold the votes its results are taken from.
  if (phase_ == DashPhase::Ending) return;
  // Arming is stopped before the cancel.
  controller::VoteJob& job = s_.controller.Vote();
  job.StopPreparing();
  cancelButton_->setEnabled(false);
  // Exit, next matter, agenda and done are disabled while CancelVote handles events, so no click
  // re-enters during it; each then gets its earlier state back.
  QWidget* held[] = {exitButton_, nextMatterButton_, editAgendaButton_, doneButton_};
  bool was[4];
  for (int i = 0; i < 4; ++i) {
    was[i] = held[i]->isEnabled();
    held[i]->setEnabled(false);
  }
  job.CancelVote([] { QApplication::processEvents(QEventLoop::AllEvents, 10); });
  for (int i = 0; i < 4; ++i) held[i]->setEnabled(was[i]);
  if (journalVote_.id != 0 && journalVote_.state == db::JournalState::Running) JournalSave(db::JournalState::Cancelled);
  // voteStarted_ is read before ResetDashboard clears it, and only a cancel after a start writes
  // the waiting text again.
  const bool started = voteStarted_;
  BuildVoteList();
  ResetDisplayVotePage();
  ResetDashboard();
  if (started) EnterWaitingState();
}

bool VoteDashboard::Reset(bool fromExit) {
  // The operator is asked only when the results were neither printed nor exported; any answer but
  // yes leaves everything as it was and records the refusal in resetConfirmed_.
  if (!resultsPrinted_ && !resultsExported_ && dialogs::AskWarningQuestion(QStr(198), 0) != modal::kYes) {
    resetConfirmed_ = false;
    return false;
  }
  s_.controller.Vote().StopPreparing();
  resetButton_->setEnabled(false);
  // When called from exit, the units are not armed again.
  if (!fromExit) ArmUnits(this);
  BuildVoteList();
  ResetDashboard();
  ResetDisplayVotePage();
  // ResetDashboard set Waiting, so while the new arming's progress is open the phase goes back to
  // Preparing.
  if (!fromExit && progress_) SetPhase(DashPhase::Preparing);
  voteInfoEdit_->setText(QStr(1902));
  ShowDuringView();
  resetConfirmed_ = true;
  return true;
}

void VoteDashboard::ExitVoteButtonClick() {
  // This also ends reject, so a disabled exit button blocks closing the window too.
  if (!exitButton_->isEnabled()) return;
  // An enabled cancel button means a vote can still be cancelled, so the operator must confirm
  // leaving.
  if (cancelButton_->isEnabled() && dialogs::AskWarningQuestion(QStr(197), 1) != modal::kYes) return;
  exitButton_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A reset is needed only when the reset button is enabled; otherwise exit counts as confirmed.
  const bool confirmed = resetButton_->isEnabled() ? Reset(true) : true;
  // Votes waiting unstored are tried again only while the dashboard is open: a copy is offered.
  if (confirmed && unstored_.Count() > 0 && dialogs::AskWarningQuestion(QStr(18892).arg(unstored_.Count()), 0) == modal::kYes)
    SaveUnstoredVotesButtonClick();
  if (confirmed) {
    // Any vote left is cancelled and arming stopped before done hides the dialog, which runs
    // FormHide.
    CancelVoteButtonClick();
    s_.controller.Vote().StopPreparing();
    QDialog::done(QDialog::Accepted);
  } else {
    // A refused reset leaves the dashboard open with exit enabled again.
    exitButton_->setEnabled(true);
  }
  QApplication::restoreOverrideCursor();
}
