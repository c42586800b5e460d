// The database manager window driven as the operator does: the list with the open set's
// mark and the backup state, names asked again until usable, delete refused for the open
// or last set and asked by name for another, restore asked first, and closing (also with
// Escape) selecting the set chosen.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "../dialogs/when_shown.h"
#include "editors/database_manager.h"
#include "database/participant_schema.h"
#include "database/table_store.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "platform/qt_strings.h"
#include "support/qtest_main.h"

namespace {

namespace fs = std::filesystem;

std::size_t DelegateCount(const fs::path& folder) {
  // Counts the rows of the Delegate table read from that folder.
  return db::TableStore::ReadClosed(folder, db::schema::Delegate()).size();
}

}  // namespace

// Before each test, init makes a fresh root with one set, "Standard", whose folder DB_Standard
// holds one delegate row, and a seam that records message boxes. The form is given sets_, and the
// tests read sets_ afterwards to see what closing selected.
class ManageDatabaseFormTest : public QObject {
  Q_OBJECT

  fs::path root_;
  db::StartupSets sets_;
  std::unique_ptr<dialogs::MessageBoxSeam> seam_;
  std::unique_ptr<DatabaseManager> form_;

  QListWidget& List() { return *form_->findChild<QListWidget*>(QStringLiteral("AvailableDatabasesListBox")); }
  QString Edit() { return form_->findChild<QLineEdit*>(QStringLiteral("DatabaseDirectoryEdit"))->text(); }
  QToolButton& Tool(const char* name) { return *form_->findChild<QToolButton*>(QLatin1String(name)); }
  QStringList Items() {
    QStringList out;
    for (int i = 0; i < List().count(); ++i) out << List().item(i)->text();
    return out;
  }
  QString LastMessage() { return seam_->Shown().empty() ? QString() : seam_->Shown().back().text; }
  // The selected index is set before the form is built, so the form opens with that set as the
  // open one.
  void Open(int selected) {
    sets_.selected = selected;
    form_ = std::make_unique<DatabaseManager>(sets_, root_);
    form_->show();
  }

 private slots:
  void init() {
    root_ = fs::path(testsupport::IsolateEnvironment()) / "manager" / "MVDB";
    fs::remove_all(root_);
    sets_ = db::PrepareDatabaseSets(root_, 0, "Standard");
    db::TableStore delegates(db::schema::Delegate());
    delegates.SetFolder(root_ / "DB_Standard");
    delegates.Open();
    // The row is sized to the schema; only fields 1 and 2 are filled.
    db::Row row(db::schema::Delegate().fields.size());
    row[1] = std::string("Laine");
    row[2] = std::string("Aino");
    delegates.Insert(row);
    delegates.Close();
    seam_ = std::make_unique<dialogs::MessageBoxSeam>();
  }
  void cleanup() {
    // The form goes before the seam, so anything shown while it closes is still caught.
    form_.reset();
    seam_.reset();
  }

  void newAndCopiedSetsAskAgainForAUsedOrEmptyName() {
    Open(0);
    // The open set carries the " (*)" mark.
    QCOMPARE(Items(), QStringList{QStringLiteral("Standard (*)")});
    // The names are used in order: "Standard" is taken and empty is refused, each with its own
    // message, and "Uusi" is accepted.
    AnswerTextInputs({QStringLiteral("Standard"), QString(), QStringLiteral("Uusi")});
    Tool("AddButton").click();
    QCOMPARE(seam_->Shown().size(), std::size_t{2});
    QCOMPARE(seam_->Shown()[0].text, QStr(14041));
    QCOMPARE(seam_->Shown()[1].text, QStr(18200));
    // A name with quotes and "../" stays as the set's name, since the folders get numbers: the new
    // set is in DB_1 and the copy in DB_2.
    AnswerTextInputs({QStringLiteral("Kopio \"../x\"")});
    Tool("CopyButton").click();
    QCOMPARE(Items(), (QStringList{QStringLiteral("Standard (*)"), QStringLiteral("Uusi"),
                                   QStringLiteral("Kopio \"../x\"")}));
    QCOMPARE(DelegateCount(root_ / "DB_1"), std::size_t{0});
    // The new set starts empty, while the copy carries the one delegate.
    QCOMPARE(DelegateCount(root_ / "DB_2"), std::size_t{1});
    // A cancelled name prompt leaves the list as it was.
    AnswerTextInputs({std::nullopt});  // cancel changes nothing
    Tool("RenameButton").click();
    QCOMPARE(List().count(), 3);
  }

  void deleteIsRefusedForTheOpenAndTheLastSetAndNamesTheSetItAsksFor() {
    Open(0);
    // With only one set, delete is refused.
    Tool("DeleteButton").click();
    QCOMPARE(LastMessage(), QStr(14044));
    AnswerTextInputs({QStringLiteral("Toinen"), QStringLiteral("Kolmas")});
    Tool("AddButton").click();
    Tool("AddButton").click();
    form_->close();
    // Reopened with the second set open, so deleting the selected row hits the open set.
    Open(1);  // "Toinen" is open
    Tool("DeleteButton").click();
    QCOMPARE(LastMessage(), QStr(18203));
    // Deleting the set before the open one keeps the mark on the open one.
    List().setCurrentRow(0);
    seam_->PresetAnswer(modal::kNo);
    Tool("DeleteButton").click();
    // The question ends with two CRLFs and the name of the set to be deleted.
    QCOMPARE(LastMessage(), QStr(14042) + QStringLiteral("\r\n\r\nStandard"));
    QCOMPARE(List().count(), 3);
    seam_->PresetAnswer(modal::kYes);
    Tool("DeleteButton").click();
    // The mark stays with Toinen, and the deleted set's folder is removed.
    QCOMPARE(Items(), (QStringList{QStringLiteral("Toinen (*)"), QStringLiteral("Kolmas")}));
    QVERIFY(!fs::exists(root_ / "DB_Standard"));
    Tool("DeleteButton").click();  // the row now selected is the open set
    QCOMPARE(LastMessage(), QStr(18203));
  }

  void backupShowsItsTimeAndRestoreAsksFirst() {
    Open(0);
    // Before a backup, the edit shows the no-backup text and restore is disabled.
    QCOMPARE(Edit(), QStr(14046));
    QVERIFY(!Tool("RestoreButton").isEnabled());
    Tool("BackupButton").click();
    QVERIFY(Edit().startsWith(QStr(14047)));
    // In the Finnish form the reports print, whatever the system's locale.
    const QRegularExpression finnish(QStringLiteral("^\\d\\d?\\.\\d\\d?\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    QVERIFY2(finnish.match(Edit().mid(QStr(14047).size())).hasMatch(), qPrintable(Edit()));
    QVERIFY(Tool("RestoreButton").isEnabled());
    // Swapping in an empty Delegate table makes the restore visible: No leaves 0 rows and Yes
    // brings the 1 back.
    fs::remove(root_ / "DB_Standard" / "Delegate.DB");
    db::TableStore::Create(root_ / "DB_Standard", db::schema::Delegate());
    seam_->PresetAnswer(modal::kNo);
    Tool("RestoreButton").click();
    QCOMPARE(LastMessage(), QStr(14049));
    QCOMPARE(DelegateCount(root_ / "DB_Standard"), std::size_t{0});
    seam_->PresetAnswer(modal::kYes);
    Tool("RestoreButton").click();
    QCOMPARE(DelegateCount(root_ / "DB_Standard"), std::size_t{1});
  }

  void aFailedOperationIsShownAndChangesNothing() {
    Open(0);
    // The copy fails because its source folder is gone: the message is shown, the list keeps its
    // one row and no DB_1 is made.
    fs::remove_all(root_ / "DB_Standard");  // the set's folder is gone
    AnswerTextInputs({QStringLiteral("Kopio")});
    Tool("CopyButton").click();
    QVERIFY(LastMessage().startsWith(QStr(18202)));
    QCOMPARE(List().count(), 1);
    QVERIFY(!fs::exists(root_ / "DB_1"));
  }

  void anEntryWhoseFolderLeavesTheRootIsRefusedAndTheListStays() {
    // The new entry's folder points above the root.
    sets_.list.sets.push_back({"Muu", "\\..\\Muu"});
    const std::vector<db::DatabaseSet> list = sets_.list.sets;
    Open(0);
    List().setCurrentRow(1);
    // Selecting that entry shows the refusal and moves the selection back to row 0; closing then
    // keeps set 0, its folder and the list's length.
    QCOMPARE(LastMessage(), QString::fromStdString(db::RefusedEntryText(list[1])));
    QCOMPARE(List().currentRow(), 0);
    form_->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    QCOMPARE(sets_.selected, 0);
    QCOMPARE(sets_.currentFolder, root_ / "DB_Standard");
    QCOMPARE(sets_.list.sets.size(), list.size());
  }

  // Three ways to close: the Close button, Escape and a double click.
  void closingSelectsTheChosenSet_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("close button") << 0;
    QTest::newRow("escape") << 1;
    QTest::newRow("double click") << 2;
  }
  void closingSelectsTheChosenSet() {
    QFETCH(int, how);
    Open(0);
    AnswerTextInputs({QStringLiteral("Toinen")});
    Tool("AddButton").click();
    List().setCurrentRow(1);
    if (how == 0) form_->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    if (how == 1) QTest::keyClick(form_.get(), Qt::Key_Escape);
    // The double-click handler is called directly with row 1.
    if (how == 2) form_->AvailableDatabasesListBoxDblClick(1);
    QVERIFY(!form_->isVisible());
    QCOMPARE(sets_.selected, 1);
    // The chosen set's folder, DB_1, becomes the current folder.
    QCOMPARE(sets_.currentFolder, root_ / "DB_1");
  }
};

CONSOLE_QTEST_MAIN(ManageDatabaseFormTest)
#include "database_manager_window_test.moc"
