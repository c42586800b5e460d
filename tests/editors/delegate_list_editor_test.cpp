/*
 * Drives DelegateListEditor through its grids, menus, filter controls and dialogs on a freshly
 * built participant set, then checks table states, grid cells, message-box texts, settings and
 * written files. Each test slot gets its own EditorSet, MessageBoxSeam and editor from init(), and
 * cleanup() destroys them in reverse order. Modal dialogs are answered in advance: the seam's
 * preset answer covers message boxes, and WhenShown::Next registers a callback for the next dialog
 * with a given name, such as the save or print dialog. Cell edits go through the grid model's
 * setData, the path an editor's commit takes, so refusals show up as a false return.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <fstream>
#include <iterator>

#include "dialogs/modal.h"
#include "dialogs/when_shown.h"
#include "editor_fixture.h"
#include "editors/delegate_list_editor.h"
#include "editors/find_dialog.h"
#include "platform/qt_strings.h"
#include "reports/zip_reader.h"
#include "settings/settings_store.h"
#include "support/qtest_main.h"

namespace {

// Returns the combo box's item texts in list order, so a test can compare the whole list,
// including an empty first item, in one QCOMPARE.
QStringList Items(QComboBox* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}

// Collects one field's displayed text from every row the grid's model currently holds, in row
// order; with a filter or a sort on, this shows which delegates remain and in what order.
QStringList Column(db::DbGrid* grid, const std::string& field) {
  QStringList out;
  for (int row = 0; row < grid->Model().rowCount(); ++row) out << Cell(grid, row, field);
  return out;
}

// Reads the whole file as raw bytes; a file that was never written yields an empty string, so the
// starts_with and find checks on it fail instead of throwing.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Answers the next save dialog with a file.
void SaveAs(const std::filesystem::path& file) {
  // Registered before the export menu is triggered, so the callback runs when the dialog named
  // ExportSaveDialog appears; it selects the path and invokes accept by name, as a user pressing
  // Save would.
  WhenShown::Next(QStringLiteral("ExportSaveDialog"), [file](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    dialog->selectFile(QString::fromStdString(file.string()));
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

}  // namespace

// QtTest runs init before and cleanup after every private slot, so each test starts from an empty
// set named after the test function and a new editor.
class EditDelegateFormTest : public QObject {
  Q_OBJECT

 private:
  // Owns the data module and host the editor is built on; recreated for every test.
  std::unique_ptr<EditorSet> set_;
  // Records each message box the code shows and supplies the answer set by PresetAnswer; tests
  // count Shown() before and after an action to see whether a message appeared.
  std::unique_ptr<dialogs::MessageBoxSeam> seam_;
  // The editor under test, holding set_'s data module and host.
  std::unique_ptr<DelegateListEditor> form_;

  // Find stops the whole run with qFatal when no control has the name, so callers never get a null
  // pointer back.
  db::DbGrid* Grid(const char* name) { return Find<db::DbGrid>(form_.get(), name); }
  db::DbGrid* Delegates() { return Grid("DelegateDBGrid"); }

  // Types a value into a cell, as the grid's editor commits it.
  bool Type(db::DbGrid* grid, int row, const std::string& field, const QString& text) {
    // The column comes from the field name, not a fixed position; the bool is setData's result,
    // false when the model refuses the text, which tests compare against their expected
    // acceptance.
    return grid->Model().setData(grid->Model().index(row, grid->Model().ColumnOf(field)), text,
                                 Qt::EditRole);
  }

  void ShowOn(int page) {
    // Waits until the editor is the active window before switching tabs so the key clicks and
    // focus changes that follow reach it; a failed QVERIFY here only returns from ShowOn, and the
    // test carries on.
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    Find<QTabWidget>(form_.get(), "PageControl")->setCurrentIndex(page);
  }

 private slots:
  void init() {
    // EditorSet deletes any folder left under this test's name before creating tables, so data
    // from an earlier run cannot leak in.
    set_ = std::make_unique<EditorSet>(QTest::currentTestFunction());
    seam_ = std::make_unique<dialogs::MessageBoxSeam>();
    form_ = std::make_unique<DelegateListEditor>(*set_->dm, set_->host);
  }

  void cleanup() {
    // The editor holds a reference to set_'s data module, so it is destroyed first, then the seam,
    // then the set.
    form_.reset();
    seam_.reset();
    set_.reset();
  }

  void addEditAndEraseADelegateAndTheSeatingListFollows() {
    // A seat exists before the delegate does, so the delegate can be seated and later erasing the
    // delegate has a seat to release.
    set_->AddSeat(1);
    ShowOn(0);
    db::DbGrid* grid = Delegates();
    Trigger(form_.get(), "NewRecordMenu");
    QCOMPARE(grid->Model().rowCount(), 1);
    QVERIFY(Type(grid, 0, "LastName", QStringLiteral("Virtanen")));
    QVERIFY(Type(grid, 0, "FirstName", QStringLiteral("Aino")));
    form_->FormDeactivate();  // posts the new delegate
    QCOMPARE(set_->dm->DelegateTable.State(), db::TableState::Browse);

    // The seat is given the new delegate's ID directly through the table, with no seating editor
    // involved.
    db::Table& seats = set_->dm->SeatingTable;
    seats.Set("DelegateID", set_->dm->DelegateTable.AsInteger("DelegateID"));
    QVERIFY(seats.Post());
    // A standalone model over the seating table showing only the delegate-name lookup column, so
    // index(0, 0) is what a seating list would display for seat 1, e.g. first name then last name.
    db::TableModel seating(seats);
    seating.SetColumns({{"DelegateNameLookup", {}, {}, false, false, {}, {}, {}, {}}});
    QCOMPARE(seating.index(0, 0).data().toString(), QStringLiteral("Aino Virtanen"));

    // Renaming the delegate and posting must reach the seating lookup without rebuilding the
    // model.
    QVERIFY(Type(grid, 0, "FirstName", QStringLiteral("Anna")));
    QVERIFY(grid->Model().PostPending());
    QCOMPARE(seating.index(0, 0).data().toString(), QStringLiteral("Anna Virtanen"));

    // Answered No, the delegate stays; answered Yes, the row goes. Both attempts ask the same
    // question, which is why Texts holds it twice below.
    seam_->PresetAnswer(modal::kNo);
    Trigger(form_.get(), "EraseRecordMenu");
    QCOMPARE(grid->Model().rowCount(), 1);
    seam_->PresetAnswer(modal::kYes);
    Trigger(form_.get(), "EraseRecordMenu");
    QCOMPARE(grid->Model().rowCount(), 0);
    // The question names the seat; the seat lets go of the deleted delegate.
    const QString question = QStr(19202).replace(QStringLiteral("%s"), QStringLiteral("1"));
    QCOMPARE(Texts(*seam_), QStringList({question, question}));
    // The seat's DelegateID is cleared and its lookup shows an empty string.
    QVERIFY(seats.IsNull("DelegateID"));
    QCOMPARE(seating.index(0, 0).data().toString(), QString());
    // With no rows left the erase command is disabled.
    QVERIFY(!Find<QAction>(form_.get(), "EraseRecordMenu")->isEnabled());
  }

  void badInputIsRefusedWithTheTablesMessage() {
    set_->AddDelegate("Aino", "Virtanen");
    // 33 characters, which the LastName case below expects to be refused, leaving the earlier
    // name.
    const QString tooLong(33, QLatin1Char('x'));
    // Each case types one text into row 0: accepted is setData's expected result and shown the
    // cell's display afterwards; each refusal must add exactly one message box and each acceptance
    // none.
    const struct {
      const char* field;
      QString text;
      bool accepted;
      QString shown;
    } cases[] = {{"SpeakingTime", QStringLiteral("25:00:00"), false, "00:00:00"},
                 {"SpeakingTime", QStringLiteral("0:02:30"), true, "00:02:30"},
                 {"ReplyTime", QStringLiteral("kaksi"), false, QStr(17700)},  // still no limit
                 {"LastName", tooLong, false, "Virtanen"},
                 {"VoteWeight", QStringLiteral("1,5"), true, "1,5"},
                 {"VoteWeight", QStringLiteral("2.5"), true, "2,5"},
                 {"OrderNumber", QStringLiteral("12x"), false, ""}};
    db::DbGrid* grid = Delegates();
    // Gives SpeakingTime a known value so the refused first case has something to keep and show.
    set_->dm->DelegateTable.SetText("SpeakingTime", "00:00:00");
    for (const auto& c : cases) {
      // Counting from the size before each case keeps earlier cases' messages out of the check.
      const std::size_t before = seam_->Shown().size();
      QCOMPARE(Type(grid, 0, c.field, c.text), c.accepted);
      QCOMPARE(seam_->Shown().size(), before + (c.accepted ? 0 : 1));
      QCOMPARE(Cell(grid, 0, c.field), c.shown);
    }
    // A number out of the field's range is named by the column's heading, in Finnish.
    QVERIFY(!Type(grid, 0, "OrderNumber", QStringLiteral("99999")));
    QCOMPARE(seam_->Shown().back().text, QStringLiteral("Luku 99999 ei mahdu kenttään \"Järjestysnumero\" (sallittu -32768...32767)!"));
    // The accepted edits are still pending; posting them must leave LastName as Virtanen because
    // the long name was refused.
    QVERIFY(grid->Model().PostPending());
    QCOMPARE(set_->dm->DelegateTable.AsString("LastName"), std::string("Virtanen"));

    // A new delegate without a last name cannot be left: it stays in the grid, unsaved.
    Trigger(form_.get(), "NewRecordMenu");
    // The new row is row 1, after the delegate added at the start.
    QVERIFY(Type(grid, 1, "FirstName", QStringLiteral("Bertta")));
    const std::size_t before = seam_->Shown().size();
    // Moving to row 0 tries to leave the new row; processEvents lets any queued reaction run
    // before the checks.
    Select(grid, 0, "FirstName");
    QCoreApplication::processEvents();
    QCOMPARE(seam_->Shown().size(), before + 1);
    QCOMPARE(seam_->Shown().back().text, QStringLiteral("Kenttä \"Sukunimi\" on täytettävä!"));
    // The refusal keeps the table in Insert, the cursor on row 1 and the typed first name in
    // place.
    QCOMPARE(set_->dm->DelegateTable.State(), db::TableState::Insert);
    QCOMPARE(grid->currentIndex().row(), 1);
    QCOMPARE(Cell(grid, 1, "FirstName"), QStringLiteral("Bertta"));
  }

  void textStillBeingTypedIsSavedWhenTheEditorCloses() {
    ShowOn(1);
    db::DbGrid* orgs = Grid("OrgDBGrid");
    orgs->setFocus();
    // Insert in the focused organisation grid adds a row and makes it current; the row's index is
    // read from CurrentRow rather than assumed.
    QTest::keyClick(orgs, Qt::Key_Insert);
    const QModelIndex cell =
        orgs->Model().index(orgs->Model().CurrentRow(), orgs->Model().ColumnOf("OrganisationName"));
    orgs->setCurrentIndex(cell);
    // edit opens a QLineEdit on the cell; the typed text then sits only in that editor, not in the
    // model.
    orgs->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(orgs->indexWidget(cell));
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Keskusta"));  // no Enter, no leaving the row
    // close must commit the open editor's text and post the row, returning true because nothing
    // was refused; the count and Browse state prove it was saved.
    QVERIFY(form_->close());
    QCOMPARE(set_->dm->OrganisationTable.RecordCount(), 1);
    QCOMPARE(set_->dm->OrganisationTable.State(), db::TableState::Browse);

    // A value the cell refuses keeps the editor open with the text still in its cell.
    ShowOn(0);
    set_->AddDelegate("Bert", "Berg");
    const QModelIndex number = Delegates()->Model().index(0, Delegates()->Model().ColumnOf("OrderNumber"));
    Delegates()->setCurrentIndex(number);
    Delegates()->edit(number);
    auto* numberEditor = qobject_cast<QLineEdit*>(Delegates()->indexWidget(number));
    QVERIFY(numberEditor);
    // A text that is not a number: close returns false, one message is shown, and the same editor
    // object stays on the cell with its text.
    numberEditor->setText(QStringLiteral("kolme"));
    QVERIFY(!form_->close());
    QCOMPARE(seam_->Shown().size(), 1u);  // said once
    QCOMPARE(Delegates()->indexWidget(number), numberEditor);
    QCOMPARE(numberEditor->text(), QStringLiteral("kolme"));
    // With a number the same close now succeeds.
    numberEditor->setText(QStringLiteral("3"));
    QVERIFY(form_->close());

    // A delegate that cannot be saved keeps the editor open on its page.
    ShowOn(0);
    Delegates()->setFocus();
    QTest::keyClick(Delegates(), Qt::Key_Insert);
    QVERIFY(Type(Delegates(), Delegates()->Model().CurrentRow(), "FirstName", QStringLiteral("Anna")));
    // Switching to page 1 first shows that the refused close brings the editor back to page 0,
    // where the unsaved delegate is.
    Find<QTabWidget>(form_.get(), "PageControl")->setCurrentIndex(1);
    QVERIFY(!form_->close());  // the last name is missing
    QVERIFY(form_->isVisible());
    QCOMPARE(Find<QTabWidget>(form_.get(), "PageControl")->currentIndex(), 0);
    QVERIFY(!seam_->Shown().empty());
  }

  void lookupListEditsRefillThePickListAndTheFilterList() {
    ShowOn(1);
    // Column 0 of each lookup grid carries its heading, checked as UTF-8 text.
    for (const auto& [grid, title] : {std::pair{"OrgDBGrid", "Organisaatio"}, std::pair{"RegionDBGrid", "Alue"}})
      QCOMPARE(Grid(grid)->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8(title));
    db::DbGrid* orgs = Grid("OrgDBGrid");
    orgs->setFocus();
    auto* filter = Find<QComboBox>(form_.get(), "FilterOrganisationComboBox");
    // Index of the delegate grid's Organisation column, whose pickList should follow the
    // organisation table.
    const int pick = Delegates()->Model().ColumnOf("Organisation");
    // Insert adds a row, the name goes in through setData, and Return posts it at once so the
    // refill happens before the checks.
    const auto addOrganisation = [&](const char* name) {
      QTest::keyClick(orgs, Qt::Key_Insert);
      QVERIFY(
          Type(orgs, orgs->Model().CurrentRow(), "OrganisationName", QString::fromLatin1(name)));
      QTest::keyClick(orgs, Qt::Key_Return);  // the Enter key posts at once
    };
    addOrganisation("Keskusta");
    // An item chosen in the filter before the next organisation is added; after the refill nothing
    // is selected.
    filter->setCurrentIndex(1);
    addOrganisation("Avoin");
    // Both lists are sorted by name, so Avoin comes before Keskusta though added second; the
    // filter keeps an empty first item.
    QCOMPARE(Delegates()->Model().ColumnAt(pick).pickList, QStringList({"Avoin", "Keskusta"}));
    QCOMPARE(Items(filter), QStringList({"", "Avoin", "Keskusta"}));
    QCOMPARE(filter->currentIndex(), -1);  // refilled: nothing selected, nothing filtered

    seam_->PresetAnswer(modal::kYes);
    // Row 0 of the organisation grid is Avoin here, since Keskusta is what remains once Yes is
    // answered and the row erased.
    Select(orgs, 0, "OrganisationName");
    Trigger(form_.get(), "EraseRecordMenu");
    QCOMPARE(Delegates()->Model().ColumnAt(pick).pickList, QStringList({"Keskusta"}));
    QCOMPARE(Items(filter), QStringList({"", "Keskusta"}));

    // Speaking times feed both time columns; fee types the fee-type column and the cache.
    db::DbGrid* times = Grid("SpeakTimeDBGrid");
    times->setFocus();
    Trigger(form_.get(), "NewRecordMenu");
    // One speaking time, posted with Return, appears in both the SpeakingTime and ReplyTime pick
    // lists.
    QVERIFY(Type(times, 0, "SpeakingTimeData", QStringLiteral("00:03:00")));
    QTest::keyClick(times, Qt::Key_Return);
    for (const char* field : {"SpeakingTime", "ReplyTime"})
      QCOMPARE(Delegates()->Model().ColumnAt(Delegates()->Model().ColumnOf(field)).pickList,
               QStringList({"00:03:00"}));
    db::DbGrid* feeTypes = Grid("FeeTypeDBGrid");
    feeTypes->setFocus();
    Trigger(form_.get(), "NewRecordMenu");
    QVERIFY(Type(feeTypes, 0, "FeeName", QStringLiteral("Jäsen")));
    QTest::keyClick(feeTypes, Qt::Key_Return);
    // The fee type was given only a name, so FeeMethod shows the value the table gave it,
    // QStr(45).
    QCOMPARE(Cell(feeTypes, 0, "FeeMethod"), QStr(45));
    db::DbGrid* fees = Grid("FeeDBGrid");
    fees->setFocus();
    Trigger(form_.get(), "NewRecordMenu");
    // One fee row for the fee type: amount 50 over 01:00:00.
    QVERIFY(Type(fees, 0, "FeeAmount", QStringLiteral("50")));
    QVERIFY(Type(fees, 0, "FeeTime", QStringLiteral("01:00:00")));
    QTest::keyClick(fees, Qt::Key_Return);
    const int feeType = Delegates()->Model().ColumnOf("FeeTypeLookup");
    QCOMPARE(Delegates()->Model().ColumnAt(feeType).pickList, QStringList({"Jäsen"}));
    // The cache is checked after moving back to page 0: one fee type with one row, whose time
    // 01:00:00 is held as 60 minutes.
    Find<QTabWidget>(form_.get(), "PageControl")->setCurrentIndex(0);
    QCOMPARE(form_->FeeCache().size(), std::size_t{1});
    QCOMPARE(form_->FeeCache()[0].rows.size(), std::size_t{1});
    QCOMPARE(form_->FeeCache()[0].rows[0].minutes, 60);
  }

  void filtersByOrganisationFunctionAndRegion() {
    set_->AddLookup(set_->dm->OrganisationTable, "OrganisationName", "A");
    set_->AddLookup(set_->dm->OrganisationTable, "OrganisationName", "B");
    set_->AddLookup(set_->dm->FunctionTable, "FunctionName", "Jäsen");
    // AddDelegate's optional arguments are organisation, function and region, in that order.
    set_->AddDelegate("Aino", "Aalto", "A", "Jäsen", "Etelä");
    set_->AddDelegate("Bertta", "Berg", "A", "Puheenjohtaja", "Pohjoinen");
    set_->AddDelegate("Cecilia", "Corte", "B", "Jäsen", "Etelä");
    auto* use = Find<QCheckBox>(form_.get(), "UseFilterCheckBox");
    auto* organisation = Find<QComboBox>(form_.get(), "FilterOrganisationComboBox");
    auto* function = Find<QComboBox>(form_.get(), "FilterFunctionComboBox");
    // The filter combos stay disabled until UseFilterCheckBox is ticked.
    QVERIFY(!organisation->isEnabled());
    organisation->setCurrentIndex(1);  // chosen while the filter is off: nothing filtered
    QCOMPARE(Delegates()->Model().rowCount(), 3);
    // Ticking applies the organisation chosen while the filter was off: A leaves Aalto and Berg.
    use->click();
    QVERIFY(organisation->isEnabled() && function->isEnabled());
    QCOMPARE(Column(Delegates(), "LastName"), QStringList({"Aalto", "Berg"}));
    // Organisation and function filters combine: A together with Jäsen leaves Aalto alone.
    function->setCurrentIndex(function->findText(QStringLiteral("Jäsen")));
    QCOMPARE(Column(Delegates(), "LastName"), QStringList({"Aalto"}));
    // Index 0 is the empty item and clears the organisation filter, so Jäsen alone leaves Aalto
    // and Corte.
    organisation->setCurrentIndex(0);
    QCOMPARE(Column(Delegates(), "LastName"), QStringList({"Aalto", "Corte"}));
    // Unticking shows all three rows again and disables the combos.
    use->click();
    QCOMPARE(Delegates()->Model().rowCount(), 3);
    QVERIFY(!function->isEnabled());
  }

  void sortsByEveryOrderWhileSortingIsOn() {
    set_->AddDelegate("Eero", "Berg", "B", "Jäsen", "Pohjoinen");
    set_->AddDelegate("Aino", "Corte", "C", "Puheenjohtaja", "Etelä");
    set_->AddDelegate("Cecilia", "Aalto", "A", "Sihteeri", "Etelä");
    set_->AddDelegate("Bertta", "Berg", "A", "Varajäsen", "Itä");
    set_->AddDelegate("Daavid", "Aalto", "D", "Jäsen", "Etelä");
    // Insertion order, which is DelegateID order, shown while sorting is off.
    const QStringList byId{"Eero", "Aino", "Cecilia", "Bertta", "Daavid"};
    // First names in the order of each tag; no two orders are alike.
    const QStringList orders[] = {{"Cecilia", "Daavid", "Eero", "Bertta", "Aino"},
                                  {"Aino", "Bertta", "Cecilia", "Daavid", "Eero"},
                                  {"Cecilia", "Daavid", "Bertta", "Eero", "Aino"},
                                  {"Cecilia", "Bertta", "Eero", "Aino", "Daavid"},
                                  {"Cecilia", "Aino", "Daavid", "Bertta", "Eero"},
                                  {"Eero", "Daavid", "Aino", "Cecilia", "Bertta"},
                                  {"Aino", "Cecilia", "Daavid", "Bertta", "Eero"}};
    auto* useSorting = Find<QAction>(form_.get(), "UseSortingMenu");
    QVERIFY(!useSorting->isChecked());
    QCOMPARE(Column(Delegates(), "FirstName"), byId);
    // Sorting is turned on before the tags are chosen; each tag must check its own menu item.
    useSorting->trigger();
    // Sorting1 through Sorting7 map to orders[0] through orders[6]; for example Sorting2 lists
    // first names alphabetically.
    for (int tag = 1; tag <= 7; ++tag) {
      const std::string item = "Sorting" + std::to_string(tag);
      Trigger(form_.get(), item.c_str());
      QVERIFY(Find<QAction>(form_.get(), item.c_str())->isChecked());
      QCOMPARE(Column(Delegates(), "FirstName"), orders[tag - 1]);
    }
    // Sorting3 is chosen last before turning sorting off, so turning it on again must restore
    // orders[2], not DelegateID order.
    Trigger(form_.get(), "Sorting3");
    useSorting->trigger();  // off: DelegateID order; on again: the last chosen order
    QCOMPARE(Column(Delegates(), "FirstName"), byId);
    useSorting->trigger();
    QCOMPARE(Column(Delegates(), "FirstName"), orders[2]);
  }

  void anEditedDelegateFollowsTheFilterAndTheOrder() {
    set_->AddLookup(set_->dm->OrganisationTable, "OrganisationName", "A");
    set_->AddLookup(set_->dm->OrganisationTable, "OrganisationName", "B");
    set_->AddDelegate("Aino", "Aalto", "A");
    set_->AddDelegate("Bertta", "Berg", "B");
    set_->AddDelegate("Cecilia", "Corte", "A");
    ShowOn(0);
    auto* organisation = Find<QComboBox>(form_.get(), "FilterOrganisationComboBox");
    Find<QCheckBox>(form_.get(), "UseFilterCheckBox")->click();
    // Filter on organisation A: Aalto and Corte.
    organisation->setCurrentIndex(organisation->findText(QStringLiteral("A")));
    QCOMPARE(Column(Delegates(), "LastName"), QStringList({"Aalto", "Corte"}));
    // Aalto moves to B and is still being edited when the filter changes, twice.
    QVERIFY(Type(Delegates(), 0, "Organisation", QStringLiteral("B")));
    organisation->setCurrentIndex(organisation->findText(QStringLiteral("B")));
    QCOMPARE(Column(Delegates(), "LastName"), QStringList({"Aalto", "Berg"}));
    organisation->setCurrentIndex(organisation->findText(QStringLiteral("A")));
    QCOMPARE(Column(Delegates(), "LastName"), QStringList({"Corte"}));

    // Sorted by last name, a renamed delegate takes its place when the order changes.
    organisation->setCurrentIndex(0);
    Trigger(form_.get(), "UseSortingMenu");
    QCOMPARE(Column(Delegates(), "LastName"), QStringList({"Aalto", "Berg", "Corte"}));
    // Öhman sorts after Corte in the expected order below.
    QVERIFY(Type(Delegates(), 0, "LastName", QStringLiteral("Öhman")));
    Trigger(form_.get(), "Sorting2");  // by first name
    QCOMPARE(Column(Delegates(), "FirstName"), QStringList({"Aino", "Bertta", "Cecilia"}));
    Trigger(form_.get(), "Sorting1");  // by last name again
    QCOMPARE(Column(Delegates(), "LastName"), QStringList({"Berg", "Corte", "Öhman"}));
    // No edit is left pending once the order has changed.
    QCOMPARE(set_->dm->DelegateTable.State(), db::TableState::Browse);
  }

  void aHeaderClickSortsByTheColumnsOrderAndShowsIt() {
    set_->AddDelegate("Eero", "Berg", "B", "Jäsen", "Pohjoinen");
    set_->AddDelegate("Aino", "Corte", "C", "Puheenjohtaja", "Etelä");
    set_->AddDelegate("Cecilia", "Aalto", "A", "Sihteeri", "Itä");
    ShowOn(0);
    db::DbGrid* grid = Delegates();
    QHeaderView* header = grid->horizontalHeader();
    // Clicks 5 pixels inside the column's header section at half the header's height, as a user's
    // click on the title.
    const auto click = [&](const char* field) {
      const int column = grid->Model().ColumnOf(field);
      QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                        QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // A header click turns sorting on and chooses the order tied to that column; a column without
    // an order keeps the previous order chosen and its column marked.
    const struct {
      const char* field;
      const char* order;  // the Sorting menu's item that is chosen, or none
      QStringList firstNames;
    } cases[] = {{"LastName", "Sorting1", {"Cecilia", "Eero", "Aino"}},
                 {"Organisation", "Sorting4", {"Cecilia", "Eero", "Aino"}},
                 {"Region", "Sorting7", {"Aino", "Cecilia", "Eero"}},
                 {"FirstName", "Sorting2", {"Aino", "Cecilia", "Eero"}},
                 {"SocSecNumber", nullptr, {"Aino", "Cecilia", "Eero"}},  // no order: as it was
                 {"Function", "Sorting6", {"Eero", "Aino", "Cecilia"}}};
    // The order item that should be checked; a case without an order keeps the one from the case
    // before.
    const char* shown = nullptr;
    for (const auto& c : cases) {
      click(c.field);
      if (c.order) shown = c.order;
      QVERIFY2(Find<QAction>(form_.get(), "UseSortingMenu")->isChecked(), c.field);
      QVERIFY2(Find<QAction>(form_.get(), shown)->isChecked(), c.field);
      QCOMPARE(Column(grid, "FirstName"), c.firstNames);
      QVERIFY(header->isSortIndicatorShown());
      // When the clicked column has no order, the indicator stays on FirstName, the column of the
      // case before.
      const char* marked = c.order ? c.field : "FirstName";
      QCOMPARE(header->sortIndicatorSection(), grid->Model().ColumnOf(marked));
      QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    }
    Trigger(form_.get(), "UseSortingMenu");  // off: no column is marked
    QVERIFY(!header->isSortIndicatorShown());
  }

  void columnTitlesFitOrShowWholeInTheirTooltip() {
    for (const char* name : {"DelegateDBGrid", "OrgDBGrid", "FeeTypeDBGrid", "FeeDBGrid"}) {
      db::DbGrid* grid = Grid(name);
      for (int column = 0; column < grid->Model().columnCount(); ++column) {
        // The tooltip must equal the full heading for every column.
        const QString title = grid->Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(grid->Model().headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString(), title);
        if (grid->horizontalHeader()->stretchLastSection()) continue;  // the list fills its grid
        // Otherwise each column must be at least as wide as its header's size hint, so the heading
        // fits.
        QVERIFY2(grid->columnWidth(column) >= grid->horizontalHeader()->sectionSizeHint(column),
                 qPrintable(title));
      }
    }
  }

  void aNewDelegateVotesWithWeightOneAndHasNoTimeLimit() {
    ShowOn(0);
    db::DbGrid* grid = Delegates();
    Trigger(form_.get(), "NewRecordMenu");
    // A new row shows weight 1 and QStr(17700) in both time cells before anything is typed.
    QCOMPARE(Cell(grid, 0, "VoteWeight"), QStringLiteral("1"));
    QCOMPARE(Cell(grid, 0, "SpeakingTime"), QStr(17700));
    QCOMPARE(Cell(grid, 0, "ReplyTime"), QStr(17700));
    QVERIFY(Type(grid, 0, "LastName", QStringLiteral("Virtanen")));
    QVERIFY(Type(grid, 0, "FirstName", QStringLiteral("Aino")));
    // After posting, the weight is stored as 1.0 and both times are null, though the cells display
    // QStr(17700).
    QVERIFY(grid->Model().PostPending());
    const db::Table& delegates = set_->dm->DelegateTable;
    QCOMPARE(delegates.AsFloat("VoteWeight"), 1.0);
    QVERIFY(delegates.IsNull("SpeakingTime") && delegates.IsNull("ReplyTime"));
    // The cell's editor starts empty, not with the text that stands for no limit.
    const QModelIndex time = grid->Model().index(0, grid->Model().ColumnOf("SpeakingTime"));
    QCOMPARE(time.data(Qt::EditRole).toString(), QString());
    QCOMPARE(time.data(Qt::DisplayRole).toString(), QStr(17700));
  }

  void copiesAndPastesOneColumnValue() {
    set_->AddLookup(set_->dm->FeeTypeTable, "FeeName", "Jäsen");
    set_->AddLookup(set_->dm->FeeTypeTable, "FeeName", "Vieras");
    set_->AddDelegate("Aino", "Aalto");
    set_->AddDelegate("Bertta", "Berg");
    db::DbGrid* grid = Delegates();
    // Aalto gets the fee type Vieras and it is posted before the editor is shown.
    QVERIFY(Type(grid, 0, "FeeTypeLookup", QStringLiteral("Vieras")));
    QVERIFY(grid->Model().PostPending());
    ShowOn(0);
    auto* copy = Find<QAction>(form_.get(), "EditCopyMenu");
    auto* paste = Find<QAction>(form_.get(), "EditPasteMenu");
    Select(grid, 0, "FirstName");
    // Copy is enabled on a cell; paste is enabled only once something was copied from the focused
    // column.
    QVERIFY(copy->isEnabled() && !paste->isEnabled());
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(paste->isEnabled());
    Select(grid, 1, "LastName");
    QVERIFY(!paste->isEnabled());  // never filled in this column
    Select(grid, 1, "FirstName");
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    Select(grid, 0, "FeeTypeLookup");  // leaving the row posts the paste
    QCOMPARE(Column(grid, "FirstName"), QStringList({"Aino", "Aino"}));
    QCOMPARE(Column(grid, "LastName"), QStringList({"Aalto", "Berg"}));

    // Row 0 was made current by the Select above, so this is Aalto's FeeID, the one shown as
    // Vieras.
    const std::int64_t vieras = set_->dm->DelegateTable.AsInteger("FeeID");
    // Copying the lookup column and pasting into row 1 must copy the underlying FeeID, shown there
    // as Vieras.
    copy->trigger();
    Select(grid, 1, "FeeTypeLookup");
    paste->trigger();
    QVERIFY(grid->Model().PostPending());
    QCOMPARE(set_->dm->DelegateTable.AsInteger("FeeID"), vieras);
    QCOMPARE(Cell(grid, 1, "FeeTypeLookup"), QStringLiteral("Vieras"));
  }

  void searchesInTheFocusedColumn() {
    // Four delegates named X, so rows 0 to 3 are Aalto, Berg, Corte and Bergman.
    for (const char* last : {"Aalto", "Berg", "Corte", "Bergman"}) set_->AddDelegate("X", last);
    ShowOn(0);
    db::DbGrid* grid = Delegates();
    Trigger(form_.get(), "SearchInColumnMenu");
    auto* dialog = form_->findChild<FindDialog*>(QStringLiteral("FindDialog"));
    QVERIFY(dialog && dialog->isVisible());
    // from is the row focused before Find Next and found the row expected after; for -1 the row
    // stays and one message is shown.
    const struct {
      int from;
      const char* text;
      bool matchCase, up;
      int found;  // -1: not found, the position is kept
    } cases[] = {{0, "berg", false, false, 1}, {1, "berg", false, false, 3},
                 {1, "berg", true, false, -1}, {3, "BERG", false, true, 1},
                 {3, "Corte", true, true, 2},  {3, "berg", false, false, -1}};
    for (const auto& c : cases) {
      Select(grid, c.from, "LastName");
      Find<QLineEdit>(dialog, "FindText")->setText(QString::fromLatin1(c.text));
      Find<QCheckBox>(dialog, "MatchCase")->setChecked(c.matchCase);
      Find<QRadioButton>(dialog, c.up ? "UpButton" : "DownButton")->setChecked(true);
      const std::size_t shown = seam_->Shown().size();
      Find<QPushButton>(dialog, "FindNextButton")->click();
      // The table's RecNo and the grid's current row must agree after every search.
      QCOMPARE(set_->dm->DelegateTable.RecNo(), c.found < 0 ? c.from : c.found);
      QCOMPARE(grid->currentIndex().row(), set_->dm->DelegateTable.RecNo());
      QCOMPARE(seam_->Shown().size(), shown + (c.found < 0 ? 1u : 0u));
    }
    // The last message is the not-found text from the final case.
    QCOMPARE(seam_->Shown().back().text, QStr(11452));
  }

  void printsAndExportsTheFilteredListOnlyAfterItsQuestion() {
    set_->AddLookup(set_->dm->OrganisationTable, "OrganisationName", "A");
    set_->AddLookup(set_->dm->OrganisationTable, "OrganisationName", "B");
    set_->AddDelegate("Aino", "Aalto", "A");
    set_->AddDelegate("Bertta", "Berg", "B");
    // Filter on organisation A, index 1 after the empty item, so only Aalto should reach the
    // outputs.
    Find<QCheckBox>(form_.get(), "UseFilterCheckBox")->click();
    Find<QComboBox>(form_.get(), "FilterOrganisationComboBox")->setCurrentIndex(1);
    const std::filesystem::path out = set_->folder / "out";
    std::filesystem::create_directories(out);

    // Printing is offered with or without printers: the print dialog also writes PDF files.
    for (const char* item : {"PrintDelegatesMenu", "PreviewDelegatesMenu"})
      QVERIFY(Find<QAction>(form_.get(), item)->isEnabled());
    // A printer in PDF format writes the printout to a file whose header the test checks.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((out / "list.pdf").string()));
    form_->SetPrinter(&printer);
    // Each print and export first asks a question: No must open no dialog and write nothing, Yes
    // goes on.
    seam_->PresetAnswer(modal::kNo);
    Trigger(form_.get(), "PrintDelegatesMenu");  // answered No: no print dialog, nothing printed
    seam_->PresetAnswer(modal::kYes);
    // Registered only for the Yes attempt; the No attempt before it must not open the print
    // dialog.
    WhenShown::Next(QStringLiteral("PrintDialog"),
                    [](QWidget* dialog) { QMetaObject::invokeMethod(dialog, "accept"); });
    Trigger(form_.get(), "PrintDelegatesMenu");
    QVERIFY(ReadFile(out / "list.pdf").starts_with("%PDF"));

    seam_->PresetAnswer(modal::kNo);
    Trigger(form_.get(), "ExportDelegatesToRTFMenu");
    seam_->PresetAnswer(modal::kYes);
    SaveAs(out / "list.RTF");
    Trigger(form_.get(), "ExportDelegatesToRTFMenu");
    const std::string rtf = ReadFile(out / "list.RTF");
    QVERIFY(rtf.find("Aalto") != std::string::npos);
    // Berg is filtered out, so it must not appear in the output.
    QVERIFY(rtf.find("Berg") == std::string::npos);

    seam_->PresetAnswer(modal::kYes);
    SaveAs(out / "list.xlsx");
    Trigger(form_.get(), "ExportDelegatesToExcelMenu");
    // An xlsx file is a zip archive, and its sharedStrings member holds the cells' texts.
    const auto strings = testzip::ReadMember((out / "list.xlsx").string(), "xl/sharedStrings.xml");
    QVERIFY(strings && strings->find("Aalto") != std::string::npos &&
            strings->find("Berg") == std::string::npos);

    seam_->PresetAnswer(modal::kYes);
    SaveAs(out / "list.csv");
    Trigger(form_.get(), "ExportDelegatesToCsvMenu");
    const std::string csv = ReadFile(out / "list.csv");
    // The CSV holds last name, then first name, comma separated.
    QVERIFY(csv.find("Aalto,Aino") != std::string::npos && csv.find("Berg") == std::string::npos);

    // Six questions in order: two for printing, then four for exporting (RTF twice, Excel, CSV),
    // one text per kind.
    QCOMPARE(Texts(*seam_), QStringList({QStr(10314), QStr(10314), QStr(10316), QStr(10316),
                                         QStr(10316), QStr(10316)}));
    QCOMPARE(std::filesystem::directory_iterator(out) == std::filesystem::directory_iterator(),
             false);
    // The folder of the last save is remembered as the export directory.
    QCOMPARE(settings::Store().Read(settings::kReportExportDir),
             QString::fromStdString(out.string()));
  }

  void keepsDelegateColumnWidthsInTheSettings() {
    db::DbGrid* grid = Delegates();
    const int column = grid->Model().ColumnOf("Region");
    // A width set by hand must be written to the settings and read back.
    grid->setColumnWidth(column, 133);
    // Adding a row makes the grid read its rows again; the width set above must survive that.
    set_->AddDelegate("Aino", "Aalto");  // the grid reads its rows again, its widths stay
    // Deactivating writes the width under a key made from EditDatabaseFieldWidthBase and the field
    // name.
    form_->FormDeactivate();
    QCOMPARE(
        settings::Store().ReadIntSetting(QStringLiteral("EditDatabaseFieldWidthBaseRegion"), 0),
        133);
    // A new editor on the same data reads the width back from the settings.
    form_.reset();
    form_ = std::make_unique<DelegateListEditor>(*set_->dm, set_->host);
    QCOMPARE(Delegates()->columnWidth(column), 133);
  }
};

// Builds a console main that runs every test slot of the class.
CONSOLE_QTEST_MAIN(EditDelegateFormTest)
#include "delegate_list_editor_test.moc"
