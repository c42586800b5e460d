/*
 * Drives SeatingListEditor on a fresh participant set: creating and erasing seats, choosing
 * delegates through the picker dialog, presence and voting marks, menu states, seat search, kept
 * column widths and exports. Seats are addressed by seat number through RowOf, and OnSeat both
 * focuses a seat's column and queues acceptance of the next picker with a delegate made current,
 * so the menu command that opens the picker receives that delegate. The meeting's state comes from
 * EditorSet::meetingState; FormActivate makes the menus follow it. Arrivals and departures are
 * checked through the delegate log, read back as event and delegate ID strings.
 */
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <fstream>
#include <iterator>

#include "dialogs/message_box_dialog.h"
#include "dialogs/modal.h"
#include "dialogs/progress_dialog.h"
#include "dialogs/when_shown.h"
#include "editor_fixture.h"
#include "editors/seating_list_editor.h"
#include "editors/find_dialog.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "support/qtest_main.h"

namespace {

// The texts a yes/no mark holds in the seating table, compared with Present and Voting.
const std::string kYes = strings::Str(11200);
const std::string kNo = strings::Str(11201);

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

class EditSeatingFormTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<EditorSet> set_;
  std::unique_ptr<dialogs::MessageBoxSeam> seam_;
  std::unique_ptr<SeatingListEditor> form_;

  db::Table& Seats() { return set_->dm->SeatingTable; }
  db::DbGrid* Grid() { return Find<db::DbGrid>(form_.get(), "SeatingDBGrid"); }
  bool Enabled(const char* action) { return Find<QAction>(form_.get(), action)->isEnabled(); }

  // Makes a seat current with the focus in a column, and a delegate chosen in the
  // delegate list; the next list to choose a delegate from takes that one.
  void OnSeat(std::int64_t number, const char* field, std::int64_t chosenDelegate = 0) {
    // Selecting the cell makes that seat the table's current record, which the SeatNumber check
    // confirms.
    Select(Grid(), RowOf(number), field);
    QCOMPARE(Seats().AsInteger("SeatNumber"), number);
    if (!chosenDelegate) return;
    // The delegate is made current in DelegateTable and the picker is accepted as soon as it
    // appears, so the command that opened it takes this delegate.
    QVERIFY(set_->dm->DelegateTable.GotoBookmark(chosenDelegate));
    WhenShown::Next(QStringLiteral("DelegatePickerForm"),
                    [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
  }
  // Linear scan over the table's rows; -1 when no seat has the number.
  int RowOf(std::int64_t seatNumber) {
    for (int row = 0; row < Seats().RecordCount(); ++row)
      if (std::get<std::int64_t>(Seats().ValueAt(row, "SeatNumber")) == seatNumber) return row;
    return -1;
  }

  // The meeting starts or ends; the editor's menus follow when it is next activated.
  void SetMeeting(int state) {
    set_->meetingState = state;
    form_->FormActivate();
  }

  // One "EventType DelegateID" string per log row, built from display texts, for example "Arrived
  // 3".
  std::vector<std::string> Log() {
    std::vector<std::string> out;
    db::Table& log = set_->dm->DelegateLogTable;
    for (int i = 0; i < log.RecordCount(); ++i)
      out.push_back(log.DisplayAt(i, "EventType") + " " + log.DisplayAt(i, "DelegateID"));
    return out;
  }

 private slots:
  void init() {
    set_ = std::make_unique<EditorSet>(QTest::currentTestFunction());
    seam_ = std::make_unique<dialogs::MessageBoxSeam>();
    form_ = std::make_unique<SeatingListEditor>(*set_->dm, set_->host);
    // Triggering both menus once leaves the ordinary-member and unit columns shown for every test;
    // one more trigger hides them.
    Trigger(form_.get(), "ShowOrdinaryMenu");
    Trigger(form_.get(), "ShowUnitIDMenu");
  }

  void cleanup() {
    form_.reset();
    seam_.reset();
    set_.reset();
  }

  void newSeatsAreAbsentVotingAndReachTheSnapshot() {
    // Counts each snapshot rebuild the editor signals.
    QSignalSpy rebuilt(form_.get(), &SeatingListEditor::seatSnapshotRebuilt);
    QCOMPARE(form_->SeatSnapshot().Current()->seatCount, 0);
    Trigger(form_.get(), "NewSeatMenu");
    db::TableModel& model = Grid()->Model();
    // Seat number 7, posted with Return.
    QVERIFY(model.setData(model.index(0, model.ColumnOf("SeatNumber")), QStringLiteral("7"),
                          Qt::EditRole));
    QTest::keyClick(Grid(), Qt::Key_Return);
    QCOMPARE(Seats().State(), db::TableState::Browse);
    // A new seat starts absent and voting.
    QCOMPARE(Cell(Grid(), 0, "Present"), QString::fromStdString(kNo));
    QCOMPARE(Cell(Grid(), 0, "Voting"), QString::fromStdString(kYes));

    const std::int64_t aino = set_->AddDelegate("Aino", "Aalto");
    set_->dm->DelegateTable.Set("VoteWeight", 1.0);
    set_->dm->DelegateTable.Post();
    // Aino goes into seat 7's delegate column through the picker the queued callback accepts.
    OnSeat(7, "DelegateNameLookup", aino);
    Trigger(form_.get(), "SelectDelegateMenu");
    form_->FormDeactivate();
    set_->host.RebuildSeatSnapshot();  // as the delegate editor does when it loses the focus
    // Two rebuilds by this point, one of them the explicit call above.
    QCOMPARE(rebuilt.count(), 2);
    const auto list = form_->SeatSnapshot().Current();
    QCOMPARE(list->seatCount, 1);
    QCOMPARE(list->voterCount, 1);
    // Seat 7 votes but is absent, so its one voter counts as absent.
    QCOMPARE(list->absentVoterCount, 1);
    QCOMPARE(list->seats[0].name, std::string("Aino Aalto"));

    // Erasing asks once, and Yes removes the only seat.
    seam_->PresetAnswer(modal::kYes);
    Trigger(form_.get(), "EraseSeatMenu");
    QCOMPARE(Seats().RecordCount(), 0);
    QCOMPARE(Texts(*seam_), QStringList({QStr(42)}));
  }

  void seatCommandsKeepTheSeatRules() {
    const std::int64_t a = set_->AddDelegate("Aino", "Aalto");
    const std::int64_t b = set_->AddDelegate("Bertta", "Berg");
    const std::int64_t c = set_->AddDelegate("Cecilia", "Corte");
    // AddSeat takes seat number, unit, ordinary member, seated delegate and presence: seat 1 has
    // unit 11 with Aino as both and present; seat 2 has unit 12 with Berg as ordinary member and
    // nobody seated.
    set_->AddSeat(1, 11, a, a, true);
    set_->AddSeat(2, 12, b);
    QVERIFY(seam_->Shown().empty());

    // The ordinary member stays during a meeting (a meeting that began while the menu
    // was still open).
    OnSeat(2, "OrdinaryDelegateNameLookup", c);
    // The meeting starts without FormActivate, so the menu is still enabled from before; the
    // command itself must refuse and leave Berg.
    set_->meetingState = 1;
    Trigger(form_.get(), "SelectDelegateMenu");
    QCOMPARE(Texts(*seam_), QStringList({QStr(11211)}));
    QCOMPARE(Seats().AsInteger("OrdinaryDelegateID"), b);
    SetMeeting(0);
    Trigger(form_.get(), "SelectDelegateMenu");
    QCOMPARE(Seats().AsInteger("OrdinaryDelegateID"), c);

    OnSeat(2, "DelegateNameLookup", a);  // seated at seat 1 already: put back
    Trigger(form_.get(), "SelectDelegateMenu");
    // The refusal names seat 1, where Aino already sits, and is shown with the stop icon.
    QCOMPARE(Texts(*seam_).last(), strings::Format(strings::Str(12012), {1LL}).c_str());
    QCOMPARE(seam_->Shown().back().iconKind, MessageBoxDialog::kIconStop);
    QVERIFY(Seats().IsNull("DelegateID"));

    SetMeeting(1);
    OnSeat(1, "DelegateNameLookup", b);  // a seated-delegate change: departure and arrival
    Trigger(form_.get(), "SelectDelegateMenu");
    QCOMPARE(Log(), (std::vector<std::string>{"Departed " + std::to_string(a),
                                              "Arrived " + std::to_string(b)}));
    OnSeat(1, "DelegateNameLookup", c);  // a substitution: the log moves to the substitute
    Trigger(form_.get(), "ReplaceDelegateMenu");
    QCOMPARE(Seats().AsInteger("DelegateID"), c);
    QCOMPARE(Log(), (std::vector<std::string>{"Departed " + std::to_string(a),
                                              "Arrived " + std::to_string(c)}));
    Trigger(form_.get(), "DelegateNotPresentMenu");  // absent: the delegate never attended
    QCOMPARE(Seats().AsString("Present"), kNo);
    // Cecilia's Arrived entry is removed; Aino's earlier departure stays.
    QCOMPARE(Log(), (std::vector<std::string>{"Departed " + std::to_string(a)}));

    SetMeeting(0);
    // Outside the meeting the ordinary member Aino is seated again, then NoDelegateMenu clears
    // only the seated delegate in focus.
    Trigger(form_.get(), "OrdinaryDelegateMenu");
    QCOMPARE(Seats().AsInteger("DelegateID"), a);
    Trigger(form_.get(), "NoDelegateMenu");
    QVERIFY(Seats().IsNull("DelegateID"));
    QCOMPARE(Seats().AsInteger("OrdinaryDelegateID"), a);
    // With the focus in the ordinary column, NoDelegateMenu clears that field instead.
    OnSeat(1, "OrdinaryDelegateNameLookup");
    Trigger(form_.get(), "NoDelegateMenu");
    QVERIFY(Seats().IsNull("OrdinaryDelegateID"));
  }

  void aDelegateIsPickedFromTheListAndARefusedChoiceIsNeverShown() {
    // The third argument is the organisation, which the picker's search also matches.
    const std::int64_t a = set_->AddDelegate("Aino", "Aalto", "Sininen");
    const std::int64_t b = set_->AddDelegate("Bertta", "Berg", "Vihreä");
    set_->AddDelegate("Anneli", "Corte", "Vihreä");
    set_->AddSeat(1, 11, a, a);
    set_->AddSeat(2, 12);
    OnSeat(2, "DelegateNameLookup");
    // Queues a picker callback that types into the search field, records every text the narrowed
    // list shows in column 0, and presses Return to take the first row.
    const auto pick = [](const char* typed, QStringList* listed) {
      WhenShown::Next(QStringLiteral("DelegatePickerForm"), [typed, listed](QWidget* w) {
        auto* list = Find<QTableView>(w, "DelegateList");
        QTest::keyClicks(Find<QLineEdit>(w, "DelegateSearchEdit"), typed);
        for (int row = 0; row < list->model()->rowCount(); ++row)
          *listed << list->model()->index(row, 0).data().toString();
        QTest::keyClick(Find<QLineEdit>(w, "DelegateSearchEdit"), Qt::Key_Return);
      });
    };
    // Typing narrows the list (by name or organisation); Enter takes the first that fits.
    QStringList listed;
    QString shownDuringMessage = QStringLiteral("(no message)");
    // Runs while a message box is up and captures what seat 2 shows at that moment; an empty
    // string means the refused choice never appeared.
    seam_->whileShown = [&] { shownDuringMessage = Cell(Grid(), RowOf(2), "DelegateNameLookup"); };
    // Only Aino Aalto holds "ain" in her name or organisation, so she alone is listed.
    pick("ain", &listed);
    Trigger(form_.get(), "SelectDelegateMenu");
    QCOMPARE(listed, QStringList({"Aino Aalto"}));
    // Aino sits at seat 1: refused, and seat 2 never shows her.
    QCOMPARE(Texts(*seam_), QStringList({QString::fromStdString(strings::Format(strings::Str(12012), {1}))}));
    QCOMPARE(shownDuringMessage, QString());
    QVERIFY(Seats().IsNull("DelegateID"));

    listed.clear();
    // "vihr" matches the organisation of Berg and Corte, listed by last name; Return takes Berg.
    pick("vihr", &listed);
    Trigger(form_.get(), "SelectDelegateMenu");
    QCOMPARE(listed, QStringList({"Bertta Berg", "Anneli Corte"}));  // by last name
    QCOMPARE(Seats().AsInteger("DelegateID"), b);
    // Still only the one refusal from before.
    QCOMPARE(seam_->Shown().size(), 1u);

    // Cancelled: nothing changes.
    WhenShown::Next(QStringLiteral("DelegatePickerForm"), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    Trigger(form_.get(), "SelectDelegateMenu");
    QCOMPARE(Seats().AsInteger("DelegateID"), b);
  }

  // The data module's messages and progress reach the program's windows.
  void hostShowsMessagesAndTheProgressWindow() {
    seam_->PresetAnswer(modal::kNo);
    // ShowMessage returns the seam's preset No, and the icon and buttons reach the dialog as its
    // kinds.
    QCOMPARE(set_->host.ShowMessage("?", db::MsgIcon::Question, db::MsgButtons::YesNo),
             db::MsgAnswer::No);
    QCOMPARE(seam_->Shown().back().iconKind, MessageBoxDialog::kIconQuestion);
    QCOMPARE(seam_->Shown().back().buttonSet, MessageBoxDialog::kButtonsYesNo);
    // A progress of two steps: after one step the bar shows 1 and the window title is the given
    // text.
    set_->host.ProgressStart(strings::Str(66), 2);
    QVERIFY(set_->host.ProgressOpen());
    set_->host.ProgressStep();
    QCOMPARE(ProgressDialog::Current()->windowTitle(), QStr(66));
    QCOMPARE(ProgressDialog::Current()->ProgressBar().value(), 1);
    set_->host.ProgressClose();
    QVERIFY(!set_->host.ProgressOpen());
  }

  // A double click or Space on the mark changes it.
  void doubleClickTogglesPresenceAndVoting_data() {
    // Each row runs the test once: a double click through the handler, or Space in the grid.
    QTest::addColumn<bool>("space");
    QTest::newRow("double click") << false;
    QTest::newRow("space key") << true;
  }
  void doubleClickTogglesPresenceAndVoting() {
    QFETCH(bool, space);
    const std::int64_t a = set_->AddDelegate("Aino", "Aalto");
    // Seat 1 has no unit with Aino as ordinary and seated; seat 2 has unit 22 and nobody.
    set_->AddSeat(1, 0, a, a);
    set_->AddSeat(2, 22);
    // Either presses Space in the grid or calls the double-click handler directly with the current
    // cell.
    const auto click = [this, space](std::int64_t seat, const char* field) {
      OnSeat(seat, field);
      if (space)
        QTest::keyClick(Grid(), Qt::Key_Space);
      else
        form_->SeatingDBGridDblClick(Grid()->currentIndex());
    };
    click(1, "Present");  // no unit: cannot be present
    QCOMPARE(Texts(*seam_), QStringList({QStr(11212)}));
    QCOMPARE(Seats().AsString("Present"), kNo);

    // During a meeting a seated delegate's presence changes are logged as arrival and departure.
    set_->meetingState = 1;
    // Giving seat 1 a unit lets it be marked present.
    Seats().Set("DelegateUnitID", std::int64_t{11});
    QVERIFY(Seats().Post());
    click(1, "Present");
    QCOMPARE(Seats().AsString("Present"), kYes);
    click(1, "Present");
    QCOMPARE(Seats().AsString("Present"), kNo);
    QCOMPARE(Log(), (std::vector<std::string>{"Arrived " + std::to_string(a),
                                              "Departed " + std::to_string(a)}));
    click(2, "Present");  // an empty seat: present, nobody to log
    QCOMPARE(Seats().AsString("Present"), kYes);
    QCOMPARE(Log().size(), std::size_t{2});

    click(1, "Voting");
    QCOMPARE(Seats().AsString("Voting"), kNo);
    click(1, "Voting");
    QCOMPARE(Seats().AsString("Voting"), kYes);
    // A click outside the mark columns changes no mark, leaves the seat rules active and adds no
    // message.
    click(1, "DelegateNameLookup");
    QCOMPARE(Seats().AsString("Present"), kNo);
    QVERIFY(set_->dm->SeatRulesActive);
    QCOMPARE(seam_->Shown().size(), std::size_t{1});
  }

  void menuStatesFollowTheColumnTheSeatAndTheMeeting() {
    const std::int64_t a = set_->AddDelegate("Aino", "Aalto");
    // Seat 1 with unit 11 and Aino as ordinary member; each case then sets or clears the seated
    // delegate.
    set_->AddSeat(1, 11, a, 0);
    const struct {
      const char* field;
      int meeting;
      bool seated;
      // Select, Replace, Absent, Ordinary, None, New, Erase
      std::array<bool, 7> enabled;
    } cases[] = {
        {"OrdinaryDelegateNameLookup", 0, false, {true, false, false, false, true, true, true}},
        {"OrdinaryDelegateNameLookup", 1, false, {false, false, false, false, false, false, false}},
        {"DelegateNameLookup", 0, false, {true, false, false, true, false, true, true}},
        {"DelegateNameLookup", 0, true, {true, false, false, true, true, true, true}},
        {"DelegateNameLookup", 1, true, {true, true, true, true, false, false, false}},
        {"Present", 0, true, {false, false, false, false, false, true, true}},
    };
    const char* const actions[] = {"SelectDelegateMenu",     "ReplaceDelegateMenu",
                                   "DelegateNotPresentMenu", "OrdinaryDelegateMenu",
                                   "NoDelegateMenu",         "NewSeatMenu",
                                   "EraseSeatMenu"};
    for (const auto& c : cases) {
      // An empty Value is null, leaving the seat empty.
      Seats().Set("DelegateID", c.seated ? db::Value{a} : db::Value{});
      QVERIFY(Seats().Post());
      set_->meetingState = c.meeting;
      OnSeat(1, c.field);
      // Menu states are read after FormActivate, so they reflect the column in focus, the seat and
      // the meeting.
      form_->FormActivate();
      for (std::size_t i = 0; i < 7; ++i) {
        // Reports the first action whose state differs, with its column and meeting.
        if (Enabled(actions[i]) != c.enabled[i])
          QFAIL(qPrintable(
              QStringLiteral("%1 in %2, meeting %3").arg(actions[i], c.field).arg(c.meeting)));
      }
    }
  }

  void allOrdinaryAsksFirstAndAllVoteDoesNot() {
    const std::int64_t a = set_->AddDelegate("Aino", "Aalto");
    const std::int64_t b = set_->AddDelegate("Bertta", "Berg");
    // Seat 1: Aino ordinary, Berg seated; seat 2: no ordinary member, Corte seated, and marked not
    // voting below.
    set_->AddSeat(1, 0, a, b);
    set_->AddSeat(2, 0, 0, set_->AddDelegate("Cecilia", "Corte"));
    Seats().Set("Voting", kNo);
    QVERIFY(Seats().Post());
    // No keeps Berg seated; Yes seats ordinary Aino again and empties seat 2, which has no
    // ordinary member.
    seam_->PresetAnswer(modal::kNo);
    Trigger(form_.get(), "AllDelegatesOrdinaryMenu");
    QCOMPARE(std::get<std::int64_t>(Seats().ValueAt(0, "DelegateID")), b);
    seam_->PresetAnswer(modal::kYes);
    Trigger(form_.get(), "AllDelegatesOrdinaryMenu");
    QCOMPARE(std::get<std::int64_t>(Seats().ValueAt(0, "DelegateID")), a);
    QVERIFY(db::IsNull(Seats().ValueAt(1, "DelegateID")));
    QCOMPARE(Texts(*seam_), QStringList({QStr(11057), QStr(11057)}));
    // Every seat is set voting without a question: the message count stays at 2.
    Trigger(form_.get(), "AllDelegatesVoteMenu");
    QCOMPARE(Seats().DisplayAt(1, "Voting"), kYes);
    QCOMPARE(seam_->Shown().size(), std::size_t{2});
  }

  void searchByNameWrapsAndStopsAfterAFullRound() {
    const std::int64_t a = set_->AddDelegate("Aino", "Aalto");
    const std::int64_t b = set_->AddDelegate("Bertta", "Berg");
    const std::int64_t c = set_->AddDelegate("Cecilia", "Corte");
    // Seat 1: Aalto seated; seat 2: Cecilia Dahl ordinary and Berg seated; seat 3: Corte seated.
    set_->AddSeat(1, 0, 0, a);
    set_->AddSeat(2, 0, set_->AddDelegate("Cecilia", "Dahl"), b);
    set_->AddSeat(3, 0, 0, c);
    QVERIFY(seam_->Shown().empty());
    Trigger(form_.get(), "SearchNameMenu");
    auto* dialog = form_->findChild<FindDialog*>(QStringLiteral("FindDialog"));
    // The seat search offers no direction; it goes forward and wraps.
    QVERIFY(!Find<QWidget>(dialog, "UpButton")->isVisibleTo(dialog));
    // found is a seat number, 0 when nothing matches and the seat stays, with one message.
    const struct {
      std::int64_t from;
      const char* text;
      bool matchCase, showOrdinary;
      std::int64_t found;  // 0: not found, stays
      const char* column;
    } cases[] = {{3, "aino", false, true, 1, "DelegateNameLookup"},
                 {1, "cecilia", false, true, 2, "OrdinaryDelegateNameLookup"},
                 {1, "cecilia", false, false, 3, "DelegateNameLookup"},
                 {1, "cecilia", true, false, 0, nullptr},
                 {3, "Corte", true, false, 0, nullptr}};  // only its own seat matches
    for (const auto& step : cases) {
      // The ordinary columns are toggled only when the case needs the other state.
      if (Find<QAction>(form_.get(), "ShowOrdinaryMenu")->isChecked() != step.showOrdinary)
        Trigger(form_.get(), "ShowOrdinaryMenu");
      OnSeat(step.from, "SeatNumber");
      Find<QLineEdit>(dialog, "FindText")->setText(QString::fromLatin1(step.text));
      Find<QCheckBox>(dialog, "MatchCase")->setChecked(step.matchCase);
      const std::size_t shown = seam_->Shown().size();
      Find<QPushButton>(dialog, "FindNextButton")->click();
      QCOMPARE(Seats().AsInteger("SeatNumber"), step.found ? step.found : step.from);
      QCOMPARE(seam_->Shown().size(), shown + (step.found ? 0u : 1u));
      // The match's column gets the focus.
      if (step.column) QCOMPARE(Grid()->CurrentField(), std::string(step.column));
    }
    QCOMPARE(seam_->Shown().back().text, QStr(11222));
  }

  void hiddenColumnsKeepTheirWidthsInTheSettings() {
    db::DbGrid* grid = Grid();
    const int unit = grid->Model().ColumnOf("DelegateUnitID");
    const int ordinary = grid->Model().ColumnOf("OrdinaryDelegateNameLookup");
    grid->setColumnWidth(unit, 91);
    grid->setColumnWidth(ordinary, 171);
    // Both columns are hidden after their widths are set.
    Trigger(form_.get(), "ShowUnitIDMenu");
    Trigger(form_.get(), "ShowOrdinaryMenu");
    set_->AddSeat(1);  // the grid reads its rows again; hidden columns stay hidden
    QVERIFY(grid->isColumnHidden(unit) && grid->isColumnHidden(ordinary));
    form_->show();
    form_->hide();  // writes every width; the ordinary-member columns are shown again
    settings::SettingsStore& store = settings::Store();
    QCOMPARE(store.ReadIntSetting(QStringLiteral("EditSeatingFieldWidthDelegateUnitID"), 0), 91);
    QCOMPARE(
        store.ReadIntSetting(QStringLiteral("EditSeatingFieldWidthOrdinaryDelegateNameLookup"), 0),
        171);
    // Hiding the editor showed the ordinary-member column again.
    QVERIFY(!grid->isColumnHidden(ordinary));
    form_->show();  // and hidden again as the menu says
    QVERIFY(grid->isColumnHidden(ordinary));
    // Showing the unit column again restores its kept width of 91.
    Trigger(form_.get(), "ShowUnitIDMenu");
    QCOMPARE(grid->columnWidth(unit), 91);
  }

  void printsAndExportsBothParticipantLists() {
    const std::int64_t a = set_->AddDelegate("Aino", "Aalto");
    const std::int64_t b = set_->AddDelegate("Bertta", "Berg");
    // Seat 4 with Aino as ordinary member and Berg seated, so both names should appear in every
    // list.
    set_->AddSeat(4, 0, a, b);
    const std::filesystem::path out = set_->folder / "out";
    std::filesystem::create_directories(out);
    for (const auto& [item, file] : {std::pair{"ExportParticipantsBySeatMenu", "seats.RTF"},
                                     std::pair{"ExportParticipantsByNameMenu", "names.RTF"},
                                     std::pair{"ExportParticipantsBySeatToCsvMenu", "seats.csv"},
                                     std::pair{"ExportParticipantsByNameToCsvMenu", "names.csv"},
                                     std::pair{"ExportParticipantsBySeatToExcelMenu", "seats.xlsx"},
                                     std::pair{"ExportParticipantsByNameToExcelMenu", "names.xlsx"}}) {
      const std::filesystem::path path = out / file;
      // Each export gets its own save answer with its path.
      WhenShown::Next(QStringLiteral("ExportSaveDialog"), [path](QWidget* w) {
        static_cast<QFileDialog*>(w)->selectFile(QString::fromStdString(path.string()));
        QMetaObject::invokeMethod(w, "accept");
      });
      Trigger(form_.get(), item);
      const std::string written = ReadFile(path);
      if (path.extension() == ".xlsx")
        QVERIFY(written.starts_with("PK"));  // a workbook is a zip archive
      else
        QVERIFY2(Contains(written, "Aino Aalto") && Contains(written, "Bertta Berg"), item);
    }
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((out / "names.pdf").string()));
    form_->SetPrinter(&printer);
    WhenShown::Next(QStringLiteral("PrintDialog"),
                    [](QWidget* w) { QMetaObject::invokeMethod(w, "accept"); });
    Trigger(form_.get(), "PrintParticipantsByNameMenu");
    QVERIFY(ReadFile(out / "names.pdf").starts_with("%PDF"));
    // These lists print and export without any question.
    QVERIFY(seam_->Shown().empty());
    QCOMPARE(settings::Store().Read(settings::kReportExportDir),
             QString::fromStdString(out.string()));
  }
};

CONSOLE_QTEST_MAIN(EditSeatingFormTest)
#include "seating_list_editor_test.moc"
