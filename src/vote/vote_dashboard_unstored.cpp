// The vote dashboard's storing of a finished vote: into the journal and the record, each read
// back; a vote either cannot take waits in memory, is told once with the offer to save a copy
// in another folder, is shown as waiting on the dashboard, and is written, in order, when a
// later try finds room.

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>

#include "database/participant_data.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "vote/unstored_votes_copy.h"
#include "vote/vote_dashboard.h"
#include "vote/vote_dashboard_record.h"

namespace {

// The reasons the stores gave, one a line.
QString Reasons(const vote::StoreOutcome& outcome) {
  // Each non-empty error gives one line, journal first. With both errors empty, the result is an
  // empty string.
  QStringList lines;
  for (const std::string* error : {&outcome.journalError, &outcome.recordError})
    if (!error->empty()) lines << QString::fromStdString(*error);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The label and button start hidden, and only ShowUnstoredVotes shows them. The box owns both as
// their Qt parent, and the object names let them be found by name.
QWidget* VoteDashboard::BuildUnstoredLine() {
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  unstoredLine_ = new QLabel(box);
  unstoredLine_->setObjectName(QStringLiteral("UnstoredVotesLabel"));
  unstoredLine_->setWordWrap(true);
  unstoredLine_->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  saveUnstoredButton_ = new QPushButton(QStr(18885), box);
  saveUnstoredButton_->setObjectName(QStringLiteral("SaveUnstoredVotesButton"));
  row->addWidget(unstoredLine_, 1);
  row->addWidget(saveUnstoredButton_);
  connect(saveUnstoredButton_, &QPushButton::clicked, this,
          [this] { SaveUnstoredVotesButtonClick(); });
  unstoredLine_->hide();
  saveUnstoredButton_->hide();
  return box;
}

// Builds the finished vote with its full report and hands it to unstored_.Store. The outcome says
// which stores took the newest vote and how many votes were written. The return value is the
// newest record entry hash.
std::string VoteDashboard::StoreFinishedVote() {
  recordEntry_.clear();  // the report kept with the vote names no earlier vote's entry
  vote::UnstoredVote finished;
  finished.folder = s_.dm.DatabaseFolder();
  finished.vote = journalVote_;
  finished.object = vote::RecordObject(s_, journalVote_);
  // The report is built before finished is moved into Store, and after recordEntry_ has been
  // cleared.
  finished.report = ResultReportOf(true, journalVote_.serial);
  const vote::StoreOutcome outcome = unstored_.Store(std::move(finished));
  journalVote_.id = outcome.newestJournalId;
  // The newest vote is subtracted, so only earlier waiting votes written now are announced. For
  // example, journalled 3 with the newest in the journal announces 2.
  TellWritten(outcome, outcome.journalled - (outcome.newestInJournal ? 1 : 0),
              outcome.recorded - (outcome.newestInRecord ? 1 : 0));
  ShowUnstoredVotes();
  // This runs only when some store missed the newest vote. Which store missed picks the message,
  // and the reasons and the waiting count follow it.
  if (!outcome.newestInJournal || !outcome.newestInRecord) {
    // Told once, in one message, which offers the copy elsewhere.
    const int told = !outcome.newestInJournal && !outcome.newestInRecord ? 18882
                     : !outcome.newestInRecord                           ? 18880
                                                                         : 18881;
    const QString text = QStr(told) + QLatin1Char('\n') + Reasons(outcome) +
                         QStringLiteral("\n\n") + QStr(18883).arg(unstored_.Count());
    // A yes opens the folder choice and copies the waiting votes at once.
    if (dialogs::AskWarningQuestion(text, 0) == modal::kYes) SaveUnstoredVotesButtonClick();
  }
  return outcome.newestEntryHash;
}

// With nothing waiting, no store is touched. Store with no new vote tries only the waiting ones,
// so every written count refers to an earlier vote.
void VoteDashboard::RetryUnstoredVotes() {
  if (unstored_.Count() == 0) return;
  const vote::StoreOutcome outcome = unstored_.Store(std::nullopt);
  TellWritten(outcome, outcome.journalled, outcome.recorded);  // a failure again was told already
  ShowUnstoredVotes();
}

// The stores' own notices come first, then one notice per store that took earlier votes. A zero
// count adds nothing.
void VoteDashboard::TellWritten(const vote::StoreOutcome& outcome, int earlierJournalled,
                                int earlierRecorded) {
  for (const std::string& notice : outcome.notices)
    dialogs::ShowNotice(QString::fromStdString(notice));
  if (earlierJournalled > 0) dialogs::ShowNotice(QStr(18890).arg(earlierJournalled));
  if (earlierRecorded > 0) dialogs::ShowNotice(QStr(18869).arg(earlierRecorded));
}

// The line shows the total, not-in-journal and not-in-record counts. The waiting text replaces the
// vote info only in Done or Ending. Afterwards, the other text comes back only if the waiting text
// is still there, so other info is left alone.
void VoteDashboard::ShowUnstoredVotes() {
  const bool waiting = unstored_.Count() > 0;
  unstoredLine_->setVisible(waiting);
  saveUnstoredButton_->setVisible(waiting);
  if (waiting)
    unstoredLine_->setText(QStr(18884)
                               .arg(unstored_.Count())
                               .arg(unstored_.NotInJournal())
                               .arg(unstored_.NotInRecord()));
  // The finished vote on show is not called done while it waits.
  if (FinishedVoteWaits() && (phase_ == vote::DashPhase::Done || phase_ == vote::DashPhase::Ending))
    voteInfoEdit_->setText(QStr(18886));
  else if (voteInfoEdit_->text() == QStr(18886))
    voteInfoEdit_->setText(QStr(1907));
}

// Serial and start time must both match journalVote_ for the vote on show to count as waiting.
bool VoteDashboard::FinishedVoteWaits() const {
  const auto& votes = unstored_.Votes();
  return std::any_of(votes.begin(), votes.end(), [this](const vote::UnstoredVote& v) {
    return v.vote.serial == journalVote_.serial && v.vote.started == journalVote_.started;
  });
}

// Retries first, so if room has been found since, quitting asks nothing. Yes quits only if the
// copies were saved, no quits anyway, and any other answer keeps the program open.
bool VoteDashboard::UnstoredVotesLetQuit() {
  RetryUnstoredVotes();
  if (unstored_.Count() == 0) return true;
  const int answer = dialogs::AskQuestionWithCancel(QStr(18894).arg(unstored_.Count()));
  if (answer == modal::kYes) return SaveUnstoredVotesButtonClick();
  return answer == modal::kNo;
}

// Returns true when nothing waits or the copies were written. Returns false when the dialog is
// cancelled, no folder is chosen, or copying throws.
bool VoteDashboard::SaveUnstoredVotesButtonClick() {
  if (unstored_.Count() == 0) return true;
  QFileDialog dialog(this, QStr(18887), settings::ExportFolder(s_.store));
  dialog.setObjectName(QStringLiteral("SaveUnstoredVotesDialog"));
  // A non-Qt-native dialog that shows and picks folders only, starting in the export folder.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setFileMode(QFileDialog::Directory);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString folder = dialog.selectedFiles().front();
  try {
    vote::SaveCopies(unstored_, folder.toStdString());
  } catch (const std::exception& e) {
    dialogs::ShowError(QStr(18889).arg(folder, QString::fromUtf8(e.what())));
    return false;
  }
  dialogs::ShowNotice(QStr(18888).arg(unstored_.Count()).arg(folder));
  return true;
}
