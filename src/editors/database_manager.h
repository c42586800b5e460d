#pragma once
// DatabaseManager: the database manager. The operator creates, copies, renames,
// deletes, backs up, restores and selects database sets; the list, the selected index and
// the selected set's folder are the main window's, changed in place. The set's tables are
// closed by the caller while the window is up.

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "database/set_list.h"
#include "database/set_manager.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

class DatabaseManager : public QDialog {
  Q_OBJECT

 public:
  DatabaseManager(db::StartupSets& sets, const std::filesystem::path& root, QWidget* owner = nullptr);

  void AvailableDatabasesListBoxClick(int row);
  void AvailableDatabasesListBoxDblClick(int row);
  void AddButtonClick();
  void CopyButtonClick();
  void DeleteButtonClick();
  void RenameButtonClick();
  void BackupButtonClick();
  void RestoreButtonClick();
  void CloseButtonClick();

  // Escape closes as the close button does: the selection made is kept.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void FillList();
  // The name for a new or renamed set, asked until it can be used; nothing on cancel.
  std::optional<std::string> AskName();
  // Runs a set operation with the progress window titled by text; a failure is shown.
  bool RunWithProgress(int text, const std::function<void(const db::SetProgress&)>& operation);

  db::StartupSets& sets_;
  db::SetManager manager_;
  int openIndex_ = -1;  // the set whose tables were open when the window appeared

  QLabel* availableDatabasesCaption_;
  QListWidget* availableDatabasesListBox_;
  QLineEdit* databaseDirectoryEdit_;
  QToolButton* restoreButton_ = nullptr;
  QPushButton* closeButton_;
};
