// The vote dashboard's result reports: printed, previewed and exported by hand, and
// printed and exported automatically after each vote as the print and export menus'
// ticks say. A failed automatic export is told; the vote is stored before it either way.

#include <QAction>
#include <QButtonGroup>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>

#include "dialogs/message_box.h"
#include "display/vote_figures.h"
#include "meeting/report_output.h"
#include "platform/ui_locale.h"
#include "platform/qt_strings.h"
#include "record/record_entries.h"
#include "reports/qt_render.h"
#include "settings/settings_store.h"
#include "vote/vote_dashboard.h"
#include "vote/vote_dashboard_record.h"
#include "vote/vote_reports.h"

// Collects every figure and text the result report shows into a VoteReportInput and passes it to
// VoteResultReport. full picks the full report over the short one, and serial names the vote being
// reported.
report::Report VoteDashboard::ResultReportOf(bool full, int serial) const {
  const controller::VoteTally t = s_.controller.Vote().GetVoteTally();
  const auto list = s_.controller.Vote().Seats();
  const int whole = s_.seats.weightDecimals.load(std::memory_order_acquire);
  vote::VoteReportInput in;
  in.full = full;
  in.closed = typeGroup_->checkedId() == 1;
  in.reportHeader = s_.store.Read(settings::kReportHeader).toStdString();
  const QDateTime now = QDateTime::currentDateTime();
  in.dateText = (uilocale::DateText(now.date()) + QLatin1Char(' ') + QLocale().toString(now.time(), QLocale::ShortFormat))
                    .toStdString();
  in.yesText = yesEdit_->text().toStdString();
  in.noText = noEdit_->text().toStdString();
  in.matter = (s_.matterText ? s_.matterText() : matterEdit_->text()).toStdString();
  in.serial = serial;
  // The vote identifier is set only when the journal's vote is the one reported.
  if (journalVote_.serial == serial) in.voteId = record::VoteIdentifier(journalVote_.started, serial);
  // Figures are marked as weights only when a seat list exists and some present voter's weight is
  // not 1.
  const bool weighted = list && vote::WeightsInUse(*list);
  in.yesWeight = display::CountAndWeight(static_cast<int>(t.yesCount), t.yesWeight, whole, weighted).toStdString();
  in.noWeight = display::CountAndWeight(t.noCount, t.noWeight, whole, weighted).toStdString();
  in.abstainWeight = display::CountAndWeight(t.abstainCount, t.abstainWeight, whole, weighted).toStdString();
  // With this setting on, voters who did not vote get no line of their own and are added to the
  // absent figure. For example, 2 absent and 3 not voted show as 5 absent.
  const bool notVotedAbsent = s_.store.Read(settings::kNonVotingVotersAreAbsent);
  if (!notVotedAbsent) in.notVoted = std::to_string(t.notVoted);
  in.absent = vote::AbsentShown(list ? list->absentVoterCount : 0, t.notVoted, notVotedAbsent);
  in.yesResult = s_.controller.VoteResultTexts(3);
  in.noResult = s_.controller.VoteResultTexts(1);
  // The rule name, outcome and reasoning appear only when a majority rule produced an outcome
  // text.
  if (!ruleResult_.outcomeText.empty()) {
    in.rule = ruleName_;
    in.outcome = ruleResult_.outcomeText;
    in.reasoning = ruleResult_.reasoning;
  }
  // The record lines appear only once a record entry exists. StoreFinishedVote clears recordEntry_
  // before it builds the report it stores.
  if (!recordEntry_.empty()) {
    in.recordEntry = vote::ShortEntryHash(recordEntry_);
    in.recordKey = vote::RecordKeyFingerprint();
  }
  return vote::VoteResultReport(s_.dm, in);
}

// A cancelled print dialog gives no printer, and nothing happens. resultsPrinted_ is set only when
// printing reports success, and any exception becomes an error message.
void VoteDashboard::PrintResults(bool full) {
  QPrinter* printer = meeting::DefaultPrintDialog()(this);
  if (!printer) return;
  try {
    if (meeting::PrintWithProgress(ResultReport(full), *printer, this)) resultsPrinted_ = true;
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromUtf8(e.what()));
  }
}

void VoteDashboard::PreviewResults(bool full) {
  try {
    report::PreviewReport(ResultReport(full), this);
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromUtf8(e.what()));
  }
}

void VoteDashboard::ExportResults(bool full) {
  meeting::ExportFormat format = meeting::ExportFormat::Rtf;
  // The chooser may change format from its RTF start. An empty file name means the operator
  // cancelled.
  const QString file = meeting::ChooseExportFileAndFormat(this, s_.store, QStr(914), format);
  if (file.isEmpty()) return;
  try {
    if (meeting::ExportWithProgress(ResultReport(full), format, file, s_.store, this)) resultsExported_ = true;
  } catch (const std::exception& e) {
    dialogs::ShowError(QString::fromUtf8(e.what()));
  }
}

// Items 0 and 1 print the short and full report, and items 2 and 3 export them. All prints run
// before any export, short before full in each.
void VoteDashboard::AutomaticOutput() {
  for (bool full : {false, true})
    if (automaticItems_[full ? 1 : 0]->isChecked()) PrintResults(full);
  const std::string folder = settings::ExportFolder(s_.store).toStdString();
  const std::string matter = (s_.matterText ? s_.matterText() : matterEdit_->text()).toStdString();
  for (bool full : {false, true}) {
    if (!automaticItems_[full ? 3 : 2]->isChecked()) continue;
    // The plain name is set first, so the error message still has a file name if
    // FreeExportFileName throws.
    QString file = QString::fromStdString(vote::ExportFileName(matter, full, voteSerial_, folder));
    // No failure of an export ends the program or the vote: it is told, and the vote stays
    // (said to be stored only when it is).
    const int failed = FinishedVoteWaits() ? 18893 : 18508;
    try {
      file = QString::fromStdString(vote::FreeExportFileName(matter, full, voteSerial_, folder));
      if (meeting::ExportWithProgress(ResultReport(full), meeting::ExportFormat::Rtf, file, s_.store, this))
        resultsExported_ = true;
      else
        dialogs::ShowError(QStr(failed).arg(file));
    } catch (const std::exception& e) {
      dialogs::ShowError(QStr(failed).arg(file) + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
  }
}
