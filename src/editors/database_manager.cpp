/*
 * Runs the database-set manager dialog over a db::SetManager built on the startup set list. It
 * shows the set names, keeps the selection in sets_.selected, and routes each toolbar button to a
 * manager operation. Add, copy, delete, backup and restore go through RunWithProgress, which shows
 * progress, turns a thrown exception into an error message and refills the list. openIndex_ is
 * taken on each showing; it marks that set in the list and is passed to the delete checks. Closing
 * by the button, by Escape or by a double-click writes the selected set's folder back to
 * sets_.currentFolder.
 */
#include "editors/database_manager.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <chrono>

#include "dialogs/input_string_dialog.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/progress_dialog.h"
#include "platform/ui_locale.h"
#include "record/record_file.h"
#include "platform/qt_strings.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Converts the file clock time to system time and then to milliseconds, which
// QDateTime::fromMSecsSinceEpoch reads as local time.
QString BackupTimeText(std::filesystem::file_time_type time) {
  const auto since = std::chrono::file_clock::to_sys(time).time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // In the program's Finnish form, as the reports print dates, whatever the system is set to.
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
  return uilocale::DateText(at.date()) + QLatin1Char(' ') + at.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

DatabaseManager::DatabaseManager(db::StartupSets& sets, const std::filesystem::path& root, QWidget* owner)
    : QDialog(owner),
      sets_(sets),
      manager_(root, sets.list),
      availableDatabasesCaption_(new QLabel(QStr(14010), this)),
      availableDatabasesListBox_(new QListWidget(this)),
      databaseDirectoryEdit_(new QLineEdit(this)),
      closeButton_(new QPushButton(QStr(14030), this)) {
  setObjectName(QStringLiteral("ManageDatabaseForm"));
  setWindowTitle(QStr(14000));
  // The vote record is copied only when the copy verifies as the set's own record does.
  manager_.SetFileCheck(record::kFileName, [](const std::filesystem::path& file) {
    const record::VerifyResult result = record::VerifyRecord(file);
    return std::to_string(static_cast<int>(result.fault)) + ":" + std::to_string(result.records) + ":" +
           std::to_string(result.line);
  });
  availableDatabasesCaption_->setObjectName(QStringLiteral("AvailableDatabasesCaption"));
  availableDatabasesCaption_->setBuddy(availableDatabasesListBox_);
  availableDatabasesListBox_->setObjectName(QStringLiteral("AvailableDatabasesListBox"));
  databaseDirectoryEdit_->setObjectName(QStringLiteral("DatabaseDirectoryEdit"));
  databaseDirectoryEdit_->setReadOnly(true);
  availableDatabasesListBox_->setAccessibleName(QStr(14010));
  databaseDirectoryEdit_->setAccessibleName(QStr(18662));
  closeButton_->setObjectName(QStringLiteral("CloseButton"));

  auto* tools = new QToolBar(this);
  tools->setObjectName(QStringLiteral("DatabaseToolbar"));
  tools->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  // Each button shows its text under a standard style icon, uses the same text as its tooltip and
  // calls the given member on click. Only the restore button is kept, because its enabled state
  // follows whether the selected set has a backup.
  const auto add = [&](const char* name, int hint, QStyle::StandardPixmap icon, void (DatabaseManager::*click)()) {
    auto* button = new QToolButton(tools);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(style()->standardIcon(icon));
    button->setText(QStr(hint));
    button->setToolTip(QStr(hint));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tools->addWidget(button);
    connect(button, &QToolButton::clicked, this, click);
    return button;
  };
  add("AddButton", 14021, QStyle::SP_FileDialogNewFolder, &DatabaseManager::AddButtonClick);
  add("CopyButton", 14023, QStyle::SP_FileDialogDetailedView, &DatabaseManager::CopyButtonClick);
  add("DeleteButton", 14022, QStyle::SP_TrashIcon, &DatabaseManager::DeleteButtonClick);
  add("BackupButton", 14024, QStyle::SP_DialogSaveButton, &DatabaseManager::BackupButtonClick);
  restoreButton_ = add("RestoreButton", 14026, QStyle::SP_BrowserReload, &DatabaseManager::RestoreButtonClick);
  add("RenameButton", 14025, QStyle::SP_FileDialogContentsView, &DatabaseManager::RenameButtonClick);

  // A negative row, meaning no current item, is ignored.
  connect(availableDatabasesListBox_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) AvailableDatabasesListBoxClick(row);
  });
  connect(availableDatabasesListBox_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    AvailableDatabasesListBoxDblClick(availableDatabasesListBox_->row(item));
  });
  connect(closeButton_, &QPushButton::clicked, this, &DatabaseManager::CloseButtonClick);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tools);
  layout->addWidget(availableDatabasesCaption_);
  layout->addWidget(availableDatabasesListBox_);
  layout->addWidget(databaseDirectoryEdit_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
  availableDatabasesListBox_->setMinimumSize(360, 220);
  // The dialog is fixed at the layout's size hint, with the list at least 360 by 220.
  setFixedSize(sizeHint());
}

void DatabaseManager::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// openIndex_ is taken from the selection at each showing. The set open when the window appears
// therefore stays marked with " (*)" and guarded on deletion, however the selection moves
// afterwards.
void DatabaseManager::FormShow() {
  openIndex_ = sets_.selected;
  FillList();
}

// Signals are blocked while the list is rebuilt, so clearing and adding rows do not run the click
// handler midway. The click is then run once by hand for the final row. manager_ was built on
// sets.list, and its count bounds the index into that list.
void DatabaseManager::FillList() {
  QSignalBlocker quiet(availableDatabasesListBox_);
  availableDatabasesListBox_->clear();
  for (int i = 0; i < manager_.Count(); ++i) {
    QString name = Text(sets_.list.sets[static_cast<std::size_t>(i)].name);
    if (i == openIndex_) name += QStringLiteral(" (*)");
    availableDatabasesListBox_->addItem(name);
  }
  if (manager_.Count() == 0) return;
  // An out-of-range selection falls back to the first set; for example, 5 after deleting down to 3
  // sets becomes 0.
  if (sets_.selected < 0 || sets_.selected >= manager_.Count()) sets_.selected = 0;
  availableDatabasesListBox_->setCurrentRow(sets_.selected);
  AvailableDatabasesListBoxClick(sets_.selected);
}

// A row the manager gives no folder for shows the refusal text and moves the highlight back to the
// previous selection. Signals are blocked while it does so, so the handler does not run again.
// Otherwise the row becomes the selection, and the edit shows the last backup time or a no-backup
// text.
void DatabaseManager::AvailableDatabasesListBoxClick(int row) {
  if (row < 0 || row >= manager_.Count()) return;
  if (!manager_.Folder(row)) {
    // An entry whose folder is not a folder of the root is not chosen; the list stays.
    dialogs::ShowError(QString::fromStdString(db::RefusedEntryText(sets_.list.sets[static_cast<std::size_t>(row)])));
    QSignalBlocker quiet(availableDatabasesListBox_);
    availableDatabasesListBox_->setCurrentRow(sets_.selected);
    return;
  }
  sets_.selected = row;
  const auto backup = manager_.LastBackup(row);
  restoreButton_->setEnabled(backup.has_value());
  databaseDirectoryEdit_->setText(backup ? QStr(14047) + BackupTimeText(*backup) : QStr(14046));
}

void DatabaseManager::AvailableDatabasesListBoxDblClick(int row) {
  AvailableDatabasesListBoxClick(row);
  CloseButtonClick();
}

void DatabaseManager::CloseButtonClick() {
  // Only a selection with a usable folder updates currentFolder; otherwise the previous folder
  // stays. The dialog always ends with kOk, whatever was done.
  if (const auto folder = manager_.Folder(sets_.selected)) sets_.currentFolder = *folder;
  done(modal::kOk);
}

void DatabaseManager::reject() { CloseButtonClick(); }

std::optional<std::string> DatabaseManager::AskName() {
  // The check returns an empty string for an acceptable name, else the message for its problem.
  // The trailing return covers a value outside the listed cases.
  const auto check = [this](const QString& input) {
    switch (manager_.CheckName(input.toStdString())) {
      case db::NameProblem::None: return QString();
      case db::NameProblem::InUse: return QStr(14041);
      case db::NameProblem::Empty: return QStr(18200);
      case db::NameProblem::BadCharacter: return QStr(18201);
    }
    return QString();
  };
  const auto name = dialogs::AskString(this, QStr(14040), QString(), check);
  if (!name) return std::nullopt;
  return name->toStdString();
}

// The window is held by a QPointer, so the step callback stops touching it once it is gone.
// processEvents excludes user input: the window repaints, but nothing can be clicked during the
// operation. Only std::exception is caught, and the window is deleted before any error is shown.
bool DatabaseManager::RunWithProgress(int text, const std::function<void(const db::SetProgress&)>& operation) {
  QPointer<ProgressDialog> progress = new ProgressDialog(this);
  progress->setWindowTitle(QStr(text));
  progress->show();
  const db::SetProgress step = [progress](int done, int total) {
    if (!progress) return;
    // A total of 0 would make the bar a busy indicator, so the range is floored at 0..1.
    progress->ProgressBar().setRange(0, std::max(1, total));
    progress->ProgressBar().setValue(done);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  std::optional<QString> failure;
  try {
    operation(step);
  } catch (const std::exception& e) {
    failure = QString::fromStdString(e.what());
  }
  delete progress.data();
  if (failure) dialogs::ShowError(QStr(18202) + QStringLiteral("\r\n") + *failure);
  // The list is refilled whether or not the operation failed, so a partial change still shows.
  FillList();
  return !failure;
}

void DatabaseManager::AddButtonClick() {
  if (const auto name = AskName())
    RunWithProgress(15001, [&](const db::SetProgress& step) { manager_.Add(*name, step); });
}

void DatabaseManager::CopyButtonClick() {
  // The source index is read before the name dialog opens.
  const int from = sets_.selected;
  if (const auto name = AskName())
    RunWithProgress(15001, [&](const db::SetProgress& step) { manager_.Copy(from, *name, step); });
}

void DatabaseManager::RenameButtonClick() {
  const int index = sets_.selected;
  // Renaming runs without a progress window. A failure is shown as RunWithProgress shows one, and
  // the list is refilled either way.
  if (const auto name = AskName()) {
    try {
      manager_.Rename(index, *name);
    } catch (const std::exception& e) {
      dialogs::ShowError(QStr(18202) + QStringLiteral("\r\n") + QString::fromStdString(e.what()));
    }
    FillList();
  }
}

void DatabaseManager::DeleteButtonClick() {
  const int index = sets_.selected;
  // Refusals are checked before asking: each refusal shows its notice and stops before the
  // question.
  switch (manager_.CanDelete(index, openIndex_)) {
    case db::DeleteRefusal::LastSet: dialogs::ShowNotice(QStr(14044)); return;
    case db::DeleteRefusal::OpenSet: dialogs::ShowNotice(QStr(18203)); return;
    case db::DeleteRefusal::None: break;
  }
  const QString question = QStr(14042) + QStringLiteral("\r\n\r\n") + Text(sets_.list.sets[static_cast<std::size_t>(index)].name);
  if (dialogs::AskWarningQuestion(question, 0) != modal::kYes) return;
  RunWithProgress(14043, [&](const db::SetProgress& step) {
    manager_.Delete(index, openIndex_, step);
    // This keeps openIndex_ on the same set after an earlier set goes. For example, with open 3
    // and deleting 1, openIndex_ becomes 2. If Delete throws, this line does not run.
    if (index < openIndex_) --openIndex_;  // the open set moved up one place
  });
}

void DatabaseManager::BackupButtonClick() {
  const int index = sets_.selected;
  RunWithProgress(14048, [&](const db::SetProgress& step) { manager_.Backup(index, step); });
}

void DatabaseManager::RestoreButtonClick() {
  const int index = sets_.selected;
  // A restore runs only after the operator confirms the warning question.
  if (dialogs::AskWarningQuestion(QStr(14049), 0) != modal::kYes) return;
  RunWithProgress(14050, [&](const db::SetProgress& step) { manager_.Restore(index, step); });
}
