// The vote dashboard's outcome: the vote's end (stored, shown after the delay, reported) or its
// failure or cancel, the majority rule's decision, and the display's vote views.

#include <QButtonGroup>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "common/string_table.h"
#include "dialogs/message_box.h"
#include "dialogs/progress_dialog.h"
#include "display/audience_display.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "vote/bad_readings_dialog.h"
#include "vote/vote_dashboard.h"

using vote::DashPhase;

// ---- The outcome -------------------------------------------------------------------------

void VoteDashboard::VoteFinished(int outcome) {
  // Only the done, failed and cancelled outcomes do anything; any other code falls to the default
  // and leaves the dashboard as it is.
  switch (outcome) {
    case controller::kVoteDone: {
      ShowCounts();  // the last count, whatever the tick
      // DecideOutcome writes the rule name, outcome text and reasoning into journalVote_, so it
      // runs before the journal picture is completed and stored.
      DecideOutcome();
      // This is the same serial that JournalBegin gives, voteSerial_ + 1, while voteSerial_ itself
      // only rises after the delay: with voteSerial_ at 4 the entry is number 5, and voteSerial_
      // becomes 5 further down.
      journalVote_.serial = voteSerial_ + 1;
      // TakeJournalCounts acts only on an entry still Running; it moves it to Done and stamps the
      // end time, so a later JournalSave on this vote does nothing.
      TakeJournalCounts(db::JournalState::Done);
      // Synced and read back before the vote counts as stored.
      recordEntry_ = StoreFinishedVote();
      SetPhase(DashPhase::Ending);  // the counted vote stands: no cancel during the delay
      // The delay counts in seconds, waited in 100 ms steps: a delay of 3 gives a range of 30 and
      // 30 steps, about three seconds.
      const int delay = s_.store.Read(settings::kVoteResultDisplayDelayTime);
      if (delay > 0) {
        auto* wait = new ProgressDialog(this);
        wait->setWindowTitle(QStr(1912));
        wait->ProgressBar().setRange(0, delay * 10);
        wait->show();
        QPointer<ProgressDialog> waitWindow(wait);
        // Each step runs a nested event loop so the window stays responsive; if the dialog object
        // is destroyed meanwhile, the QPointer turns null and the wait ends early.
        for (int step = 0; step < delay * 10 && waitWindow; ++step) {
          QEventLoop loop;
          QTimer::singleShot(100, &loop, &QEventLoop::quit);
          loop.exec();
          if (waitWindow) waitWindow->StepIt();
        }
        if (waitWindow) waitWindow->close();
      }
      // The dashboard may have been hidden during the nested loops; then the serial is not raised
      // and the results are neither shown, stored nor output.
      if (!isVisible()) return;
      ShowAfterView();
      ++voteSerial_;
      StoreVoteResults();
      // A finished vote starts with both flags false, while a failed or cancelled one sets them
      // true below.
      resultsPrinted_ = resultsExported_ = false;
      AutomaticOutput();
      voteInfoEdit_->setText(QStr(1907));
      SetPhase(DashPhase::Done);
      ShowUnstoredVotes();
      badShow_->clear();
      return;
    }
    case controller::kVoteFailed:
    case controller::kVoteCancelled:
      // The journal is saved only for an entry that exists (id not 0) and is still Running.
      if (journalVote_.id != 0 && journalVote_.state == db::JournalState::Running)
        JournalSave(outcome == controller::kVoteFailed ? db::JournalState::Failed : db::JournalState::Cancelled);
      voteInfoEdit_->setText(QStr(outcome == controller::kVoteFailed ? 1906 : 1905));
      resultsPrinted_ = resultsExported_ = true;
      cancelButton_->setEnabled(false);
      if (outcome == controller::kVoteFailed) TellVoteFailed();
      Reset(false);
      return;
    default:
      return;
  }
}

void VoteDashboard::TellVoteFailed() {
  // The keys could not be switched: the central unit fell silent. The operator hears of it
  // here with what was read, not only in the status bar; the journal keeps it as failed.
  const controller::VoteTally t = s_.controller.Vote().GetVoteTally();
  // The four counts go in the order yes, no, abstain, not voted; only yesCount needs a cast to
  // int.
  const std::string read = strings::Format(strings::Str(18505), {static_cast<int>(t.yesCount), t.noCount,
                                                                  t.abstainCount, t.notVoted});
  dialogs::ShowError(QStr(18576) + QLatin1Char('\n') + QString::fromStdString(read));
}

// ---- Views -------------------------------------------------------------------------------

void VoteDashboard::ChooseView(bool after, int index) {
  // Group 0 holds the during-vote view buttons and group 1 the after-vote ones; viewIndex_ is
  // indexed the same way.
  const int group = after ? 1 : 0;
  // View 4 needs the seat view loaded; otherwise the previously chosen button is checked again, so
  // the group matches the unchanged viewIndex_.
  if (index == 4 && !seatViewLoaded_) {
    dialogs::ShowError(QStr(1911));
    viewGroups_[group]->button(viewIndex_[group])->setChecked(true);
    return;
  }
  viewIndex_[group] = index;
  // A during-vote choice shows at once; an after-vote choice shows only while resetButton_ is
  // enabled, else it is just stored for the next ShowAfterView.
  if (!after)
    ShowDuringView();
  else if (resetButton_->isEnabled())
    ShowAfterView();
}

void VoteDashboard::ShowDuringView() { s_.display.ShowVoteView(viewIndex_[0]); }

void VoteDashboard::ShowAfterView() { s_.display.ShowVoteView(viewIndex_[1]); }

void VoteDashboard::LoadRules() {
  const std::string kept = s_.store.Read(settings::kMajorityRules).toStdString();
  // If the stored rules parse to nothing, whether empty or unreadable, the default rules text is
  // used, so rules_ is not left empty by a bad setting.
  rules_ = vote::ParseRules(kept);
  if (rules_.empty()) rules_ = vote::ParseRules(vote::DefaultRulesText());
  const QString last = s_.store.Read(settings::kMajorityRule);
  ruleCombo_->clear();
  for (const vote::MajorityRule& rule : rules_) ruleCombo_->addItem(QString::fromStdString(rule.name));
  // findText gives -1 when the last used rule name is gone; std::max turns that into the first
  // rule.
  ruleCombo_->setCurrentIndex(std::max(0, ruleCombo_->findText(last)));
}

void VoteDashboard::DecideOutcome() {
  const auto list = s_.controller.Vote().Seats();
  const int index = ruleCombo_->currentIndex();
  // With no seat list or a combo index outside rules_ (-1 on an empty combo), nothing changes and
  // the previous outcome stays on show.
  if (!list || index < 0 || index >= static_cast<int>(rules_.size())) return;
  const vote::MajorityRule& rule = rules_[static_cast<std::size_t>(index)];
  ruleName_ = rule.name;
  ruleResult_ = vote::ApplyRule(rule, vote::FiguresOf(*list, s_.controller.GetChairmanUnit()));
  const QString outcome = QString::fromStdString(ruleResult_.outcomeText);
  const QString reasoning = QString::fromStdString(ruleResult_.reasoning);
  outcomeEdit_->setText(outcome);
  reasoningEdit_->setText(reasoning);
  reasoningEdit_->setToolTip(reasoning);
  // The cursor goes to 0 so a long reasoning shows from its start; the tooltip holds the full
  // text.
  reasoningEdit_->setCursorPosition(0);
  s_.display.SetVoteOutcome(outcome, reasoning);
  journalVote_.rule = rule.name;
  journalVote_.outcome = ruleResult_.outcomeText;
  journalVote_.reasoning = ruleResult_.reasoning;
}

void VoteDashboard::HandleBadReadingsButtonClick() {
  badReadings_->exec();
  // Once the vote is Done, the handle button stays disabled after the dialog closes.
  if (phase_ == DashPhase::Done) handleButton_->setEnabled(false);
}
