// The database manager in the program: behind its password, the editors' tables are
// closed while the manager is up, and opened again in the set then selected, with the
// editors' columns and the seat list rebuilt for it and its vote record checked against
// the head stored in it.

#include "app/console_app.h"
#include "editors/database_manager.h"
#include "dialogs/qt_data_module_host.h"
#include "dialogs/message_box.h"
#include "editors/delegate_list_editor.h"
#include "editors/seating_list_editor.h"
#include "meeting/agenda_editor.h"
#include "meeting/speech_table.h"
#include "platform/paths.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace app {

void ConsoleApp::SetDatabaseCommand() {
  SetCommand("ManageDatabaseMenu", [this] { ManageDatabaseMenuClick(); });
}

void ConsoleApp::ManageDatabaseMenuClick() {
  if (settings::Store().Read(settings::kMVDB_4b) && !AskPassword()) return;
  // What the editors hold is saved before their tables close; a refusal keeps them open.
  if (!PostEditors(true)) return;
  const bool delegatesShown = delegateEditor_->isVisible();
  const bool seatingShown = seatingEditor_->isVisible();
  delegateEditor_->hide();
  seatingEditor_->hide();
  dm_->CloseTables();
  speechTable_->Detach();
  {
    DatabaseManager manager(sets_, paths::DatabaseRoot().toStdString(), form_.get());
    manager.exec();
  }
  host_->ProgressStart(strings::Str(18204), 3);
  dm_->SetDatabaseFolder(sets_.currentFolder);
  const bool opened = dm_->OpenTables();
  if (opened) AttachSpeechTable();
  host_->ProgressStep();
  if (delegatesShown) delegateEditor_->show();
  if (seatingShown) seatingEditor_->show();
  delegateEditor_->RebuildColumnTitlesAndPickLists();
  delegateEditor_->LoadColumnWidths();
  agendaEditor_->LoadColumnWidths();
  seatingEditor_->LoadSeatColumnWidths();
  host_->ProgressStep();
  if (!sets_.list.sets.empty())
    form_->SetStatusText(3, QString::fromStdString(sets_.list.sets[static_cast<std::size_t>(sets_.selected)].name));
  RebuildSeatSnapshot();
  host_->ProgressStep();
  host_->ProgressClose();
  if (!opened)
    dialogs::ShowError(dm_->InUseMessage().empty() ? QStr(18205) : QString::fromStdString(dm_->InUseMessage()));
  // The set now open (another, or this one restored) is checked as at start.
  CheckVoteRecordHead();
}

}  // namespace app
