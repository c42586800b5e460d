/*
 * Builds the vote record's picture of a finished vote and adds the export menu's check, JSON and
 * CSV items. EntryOf turns a journal vote into a record entry; when the journal never reached Done
 * it fills the counts from the controller's current seats and tally. RecordObject and the CSV
 * export both pass through it. The menu items share the finishedVote callback: it is read when the
 * menu opens to enable the items, and read again on each trigger. Exports choose a file through
 * ChooseFile and write it through WriteExport, which remembers the folder and lets exported run
 * only after a successful write.
 */
#include "vote/vote_dashboard_record.h"

#include <QAction>
#include <QDateTime>
#include <QFileDialog>
#include <QMenu>
#include <fstream>

#include "controller/conference_controller.h"
#include "database/participant_data.h"
#include "dialogs/message_box.h"
#include "platform/qt_strings.h"
#include "record/record_file.h"
#include "record/record_key.h"
#include "reports/export_file.h"
#include "settings/settings_store.h"
#include "vote/vote_record_entry.h"

namespace vote {
namespace {

// The vote as the record writes it. When the journal could not be written its picture
// lacks the counts: they are taken from the voting job as the journal would have.
record::VoteEntry EntryOf(const VoteDashServices& s, db::JournalVote vote) {
  // The vote arrives by value, so filling its counts here leaves the caller's journal entry
  // untouched.
  const auto list = s.controller.Vote().Seats();
  // A Done entry already carries its counts; a Running, Failed or Cancelled one is completed only
  // when a seat list exists.
  if (vote.state != db::JournalState::Done && list) {
    vote.ended = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    FillJournalVote(vote, *list, s.controller.Vote().GetVoteTally(), s.store.Read(settings::kNonVotingVotersAreAbsent));
  }
  // When there is no seat list, a null pointer is passed on.
  return RecordEntryOf(vote, list.get());
}

QString ChooseFile(QWidget* owner, const VoteDashServices& s, int title, const QString& filter, const QString& suffix) {
  QFileDialog dialog(owner, QStr(title), settings::ExportFolder(s.store));
  dialog.setObjectName(QStringLiteral("ExportSaveDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(suffix);
  // A cancelled dialog or an empty selection returns an empty QString, which the callers test
  // before writing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

bool WriteExport(const VoteDashServices& s, const QString& file, const std::string& text) {
  const report::ExportResult result =
      report::WriteAtomically(file.toStdString(), [&text](const std::filesystem::path& temp) {
        // The text is written in binary mode and truncated, so its bytes reach the temporary file
        // unchanged.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        // The stream state is checked after close, so a write or flush failure counts as failed
        // and reports the temporary path.
        return out ? report::ExportResult{} : report::ExportResult::Failed(temp.string());
      });
  if (result.ok()) {
    // The export folder is remembered only after a successful write.
    settings::RememberExportFolder(s.store, file);
    return true;
  }
  dialogs::ShowError(QStr(18914).arg(QString::fromStdString(result.error)));
  return false;
}

}  // namespace

// substr from 0 never throws: a hash shorter than 12 characters, or an empty one, comes back
// whole.
std::string ShortEntryHash(const std::string& entryHash) { return entryHash.substr(0, 12); }

std::string RecordKeyFingerprint() {
  try {
    // A null key gives an empty fingerprint, and an exception gives the same, so the reports
    // cannot tell the two apart.
    const record::SigningKey* key = record::InstallationKey();
    return key ? record::Fingerprint(key->publicHex) : std::string();
  } catch (const std::exception&) {
    return {};  // the append that needed it has told the operator why
  }
}

std::string RecordObject(const VoteDashServices& s, const db::JournalVote& vote) {
  return record::VoteObject(EntryOf(s, vote));
}

void AddRecordItems(QMenu& menu, QWidget* owner, const VoteDashServices& s,
                    std::function<const db::JournalVote*()> finishedVote, std::function<void()> exported) {
  menu.addSeparator();
  QAction* check = menu.addAction(QStr(18911));
  QAction* json = menu.addAction(QStr(18912));
  QAction* csv = menu.addAction(QStr(18913));
  check->setObjectName(QStringLiteral("VerifyVoteRecord"));
  json->setObjectName(QStringLiteral("ExportVoteJson"));
  csv->setObjectName(QStringLiteral("ExportVoteCsv"));
  // The items are enabled each time the menu opens, against the vote on show at that moment.
  QObject::connect(&menu, &QMenu::aboutToShow, &menu, [finishedVote, json, csv] {
    const db::JournalVote* vote = finishedVote();
    json->setEnabled(vote != nullptr);
    csv->setEnabled(vote != nullptr && vote->type != 1);  // a closed vote's choices are never written
  });
  // s is captured by reference, so the services must outlive the menu's actions.
  QObject::connect(check, &QAction::triggered, &menu, [&s] {
    // The record file is checked in the database folder; on success the notice reports how many
    // records were checked.
    const record::VerifyResult result = record::VerifyRecord(s.dm.DatabaseFolder() / record::kFileName);
    if (result.Ok()) {
      dialogs::ShowNotice(QStr(18821).arg(result.records));
      return;
    }
    dialogs::ShowError(QString::fromStdString(record::VerifyReport(result)));
  });
  QObject::connect(json, &QAction::triggered, &menu, [owner, &s, finishedVote, exported] {
    const db::JournalVote* vote = finishedVote();
    // The vote is read again because it may have gone since the menu opened.
    if (!vote) return;
    const QString file = ChooseFile(owner, s, 18912, QStringLiteral("JSON (*.json *.JSON)"), QStringLiteral("json"));
    // exported runs only when a file was chosen and the write succeeded; the JSON object gets a
    // closing newline.
    if (!file.isEmpty() && WriteExport(s, file, RecordObject(s, *vote) + '\n')) exported();
  });
  QObject::connect(csv, &QAction::triggered, &menu, [owner, &s, finishedVote, exported] {
    const db::JournalVote* vote = finishedVote();
    if (!vote) return;
    std::vector<std::string> codeTexts;
    // Result texts 0 to 3 are passed here, while StoreVoteResults takes six.
    for (int i = 0; i < 4; ++i) codeTexts.push_back(s.controller.VoteResultTexts(i));
    const auto text = record::VoteCsv(EntryOf(s, *vote), codeTexts);
    // The CSV is built before the file is chosen, so an empty result never opens the save dialog.
    if (!text) return;
    const QString file = ChooseFile(owner, s, 18913, QStringLiteral("CSV (*.csv *.CSV)"), QStringLiteral("csv"));
    if (!file.isEmpty() && WriteExport(s, file, *text)) exported();
  });
}

}  // namespace vote
