// The vote dashboard in the whole console against the simulator: votes with weights in
// both arming modes, a bad reading settled by hand, a closed vote, a cancelled vote, a
// failed arming, the opening checks, and what each leaves in the delegate table, the
// vote journal and the vote record.

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QToolButton>
#include <algorithm>
#include <fstream>

#include "database/seat_flags.h"
#include "../dialogs/when_shown.h"
#include "app/console_app.h"
#include "display/audience_display.h"
#include "meeting/meeting_dashboard.h"
#include "display/vote_result_page.h"
#include "common/string_table.h"
#include "cusim/simulator.h"
#include "vote/vote_journal.h"
#include "record/record_file.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "dialogs/progress_dialog.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "support/file_size_limit.h"
#include "support/qtest_main.h"
#include "console_over_simulator.h"
#include "vote/bad_readings_dialog.h"
#include "vote/vote_dashboard.h"

namespace {

// Voters on units 1001.. with these weights; a weight below 0 is an absent voter.
void AddVoters(db::ParticipantData& dm, const std::vector<double>& weights) {
  for (std::size_t i = 0; i < weights.size(); ++i) {
    dm.DelegateTable.Insert();
    dm.DelegateTable.Set("FirstName", std::string("Voter"));
    dm.DelegateTable.Set("LastName", "V" + std::to_string(i));
    dm.DelegateTable.Set("VoteWeight", weights[i] < 0 ? 1.0 : weights[i]);
    QVERIFY(dm.DelegateTable.Post());
    dm.SeatingTable.Insert();
    dm.SeatingTable.Set("SeatNumber", static_cast<std::int64_t>(i + 1));
    QVERIFY(dm.SeatingTable.Post());  // a new seat comes empty; its delegate and unit after
    dm.SeatingTable.Set("DelegateID", dm.DelegateTable.Get("DelegateID"));
    dm.SeatingTable.Set("DelegateUnitID", static_cast<std::int64_t>(1001 + i));
    dm.SeatingTable.Set("Present", db::SeatFlag(weights[i] >= 0));
    dm.SeatingTable.Set("Voting", db::SeatFlagYes());
    QVERIFY(dm.SeatingTable.Post());
  }
}

}  // namespace

class VoteDashSimTest : public QObject {
  Q_OBJECT

  ConsoleOverSimulator run_;

  VoteDashboard& Dash() { return run_.console->VoteDash(); }
  db::ParticipantData& Dm() { return run_.console->Tables(); }
  QString Field(const char* name) { return Dash().findChild<QLineEdit*>(QLatin1String(name))->text(); }
  void Click(const char* name) { Dash().findChild<QPushButton*>(QLatin1String(name))->click(); }
  bool Enabled(const char* name) { return Dash().findChild<QPushButton*>(QLatin1String(name))->isEnabled(); }
  void Vote(std::uint32_t unit, std::uint8_t code) {
    QTRY_VERIFY(run_.sim->WithCentralUnit([&](cusim::CentralUnit& u) { return u.PressVoteKey(unit, code); }));
  }
  // Opens the dashboard (not modally: the test drives it) and waits until the units are armed.
  void Open() {
    Dash().show();
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Waiting);
    QTRY_VERIFY(!ProgressDialogOpen());
  }
  static bool ProgressDialogOpen() { return ProgressDialog::Current() != nullptr; }
  void StartVote() {
    Click("StartVoteButton");
    QCOMPARE(Dash().Phase(), vote::DashPhase::Running);
  }
  void EndVote() {
    Click("VoteDoneButton");
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Done);
  }
  // The VoteResult of each voter, in seat order.
  std::vector<std::string> StoredResults() {
    std::vector<std::string> out;
    const auto list = run_.console->Seats().Current();
    for (int index : list->voters) {
      const auto id = list->seats[static_cast<std::size_t>(index)].delegateId;
      std::string text;
      for (const auto& [rowId, row] : Dm().DelegateTable.Store().Rows()) {
        const auto& def = Dm().DelegateTable.Def();
        if (std::get<std::int64_t>(row[static_cast<std::size_t>(def.FieldIndex("DelegateID"))]) != id) continue;
        const db::Value& v = row[static_cast<std::size_t>(def.FieldIndex("VoteResult"))];
        if (const auto* s = std::get_if<std::string>(&v)) text = *s;
      }
      out.push_back(text);
    }
    return out;
  }
  // The last line of the set's vote record, after checking that the whole record verifies.
  std::string LastRecordLine() {
    const auto file = Dm().DatabaseFolder() / record::kFileName;
    const record::VerifyResult verified = record::VerifyRecord(file);
    if (!verified.Ok()) return "not verified: " + record::VerifyReport(verified);
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }
  static bool Holds(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
  db::JournalVote LastJournalVote() {
    const auto votes = db::VoteJournal(Dm().DatabaseFolder()).Votes();
    return votes.empty() ? db::JournalVote{} : votes.back();
  }
  // Starts, 1001 votes yes, and once 1002's reading failed ends the time: the bad-readings
  // dialog is shown in the final reading.
  BadReadingsDialog* StartToABadReading() {
    StartVote();
    Vote(1001, 3);
    [&] { QTRY_VERIFY(Enabled("HandleBadReadingsButton")); }();
    Click("VoteDoneButton");
    [&] { QTRY_COMPARE(Dash().Phase(), vote::DashPhase::FinalReading); }();
    auto* dialog = Dash().findChild<BadReadingsDialog*>();
    dialog->show();
    return dialog;
  }
  void Exit() {
    // Stopping a running vote is asked with "no" focused; resetting unsaved results with "yes".
    if (Enabled("CancelVoteButton")) run_.seam->PresetAnswer(modal::kYes);
    Click("ExitVoteButton");
    QTRY_VERIFY(!Dash().isVisible());
    QVERIFY(!run_.console->Controller().Settings().voteDashOpen.load());
  }

 private slots:
  void init() {
    auto& s = settings::Store();
    s.Write(settings::kVoteResultDisplayDelayTime, 0);
    s.Write(settings::kVoteMode, 0);
    s.Write(settings::kVoteType, 0);
    QVERIFY(run_.Start());
    QCOMPARE(run_.console->ConnectionState(), std::uint8_t{0});
    Dm().SeatingTable.EmptyTable();
    Dm().DelegateTable.EmptyTable();
    AddVoters(Dm(), {1, 1, 2, 0.5, -1});
    run_.console->RebuildSeatSnapshot();
    run_.console->Controller().SetVoteType(0);
  }

  void cleanup() {
    if (Dash().isVisible()) Exit();
    run_.Quit();
  }

  void openVoteIsCountedWithWeightsAndStoredForEachVoter() {
    Open();
    QCOMPARE(Field("NumberOfVotersShow"), QStringLiteral("4"));
    QCOMPARE(run_.console->Display().VotePage().VoteRows().rowCount(), 5);  // every voter, the first time too
    StartVote();
    Vote(1001, 3);
    Vote(1002, 1);
    Vote(1003, 3);
    Vote(1004, 2);
    QTRY_COMPARE(Field("YesVotesShow"), QStringLiteral("2"));
    QTRY_COMPARE(Field("AbstainVotesShow"), QStringLiteral("1"));
    EndVote();
    QCOMPARE(Field("VoteInfoEdit"), QStr(1907));
    QCOMPARE(Field("AbsentVotesShow"), QStringLiteral("1"));
    QCOMPARE(Dash().VoteSerial(), 1);
    const auto& c = run_.console->Controller();
    QCOMPARE(StoredResults(), (std::vector<std::string>{c.VoteResultTexts(3), c.VoteResultTexts(1), c.VoteResultTexts(3),
                                                         c.VoteResultTexts(2), c.VoteResultTexts(5)}));
    const db::JournalVote v = LastJournalVote();
    QCOMPARE(v.state, db::JournalState::Done);
    QCOMPARE(v.serial, 1);
    QCOMPARE(v.yes, 2);
    QCOMPARE(v.yesWeight, 3.0);
    QCOMPARE(v.abstainWeight, 0.5);
    QCOMPARE(v.totalWeight, 4.5);
    QCOMPARE(v.absent, 1);
    QCOMPARE(v.voters.size(), std::size_t{5});
    QCOMPARE(v.voters[2].code, std::uint8_t{3});
    // The first built-in rule: more than half of the yes and no votes.
    QCOMPARE(Field("VoteOutcomeEdit"), QStr(18520));
    QCOMPARE(v.outcome, strings::Str(18520));
    QCOMPARE(v.reasoning, std::string("Jaa 2 (paino 3,0) / annetut äänet 3 > 1/2 → hyväksytty"));
    QCOMPARE(run_.console->Display().findChild<QLabel*>(QStringLiteral("SummaryOutcome"))->text(), QStr(18520));
    // The vote is in the record, each voter with the code read.
    const std::string line = LastRecordLine();
    QVERIFY2(Holds(line, "\"kind\":\"vote\"") && Holds(line, "\"serial\":1,") && Holds(line, "\"type\":\"open\""),
             line.c_str());
    QVERIFY(Holds(line, "\"yes\":2,") && Holds(line, "\"yesWeight\":3,") && Holds(line, "\"totalWeight\":4.5}"));
    QVERIFY(Holds(line, "\"seat\":3,") && Holds(line, "\"present\":true,\"code\":3,\"manual\":false"));
    QVERIFY2(Holds(line, "\"outcome\":\"Hyväksytty: Jaa 2 (paino 3,0)"), line.c_str());
    // The operator's check of the record, told in Finnish.
    Dash().findChild<QAction*>(QStringLiteral("VerifyVoteRecord"))->trigger();
    QCOMPARE(run_.seam->Shown().back().text, QStr(18821).arg(1));
    Exit();
    QCOMPARE(StoredResults(), std::vector<std::string>(5));  // closing clears every result
  }

  // An open vote run from the keyboard alone, by the buttons' mnemonics (Alt+T, Alt+V) or
  // the live meeting's function keys (F9, F10): the focus waits on Valmis while it runs,
  // then goes to the next step, not Poistu.
  void openVoteRunsFromTheKeyboardAlone_data() {
    QTest::addColumn<QKeySequence>("start");
    QTest::addColumn<QKeySequence>("end");
    QTest::newRow("mnemonics") << QKeySequence(Qt::ALT | Qt::Key_T) << QKeySequence(Qt::ALT | Qt::Key_V);
    QTest::newRow("function keys") << QKeySequence(Qt::Key_F9) << QKeySequence(Qt::Key_F10);
  }
  void openVoteRunsFromTheKeyboardAlone() {
    QFETCH(QKeySequence, start);
    QFETCH(QKeySequence, end);
    Open();
    Dash().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&Dash()));
    QTest::keySequence(&Dash(), start);  // a mnemonic clicks as the mouse does, a moment later
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Running);
    QCOMPARE(Dash().focusWidget()->objectName(), QStringLiteral("VoteDoneButton"));
    Vote(1001, 3);
    QTRY_COMPARE(Field("YesVotesShow"), QStringLiteral("1"));
    QTest::keySequence(&Dash(), end);
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Done);
    QWidget* focus = Dash().focusWidget();
    QVERIFY(focus && focus->isEnabled());
    QVERIFY2(focus->objectName() != QLatin1String("ExitVoteButton"), qPrintable(focus->objectName()));
    QCOMPARE(LastJournalVote().yes, 1);
  }

  void armingUsesTheVoteMode_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("armed");
    QTest::newRow("simple") << 0 << 1;
    QTest::newRow("confirmed") << 1 << 2;
  }
  void armingUsesTheVoteMode() {
    QFETCH(int, mode);
    QFETCH(int, armed);
    run_.console->Controller().SetVoteMode(static_cast<std::uint8_t>(mode));
    Open();
    for (std::uint32_t unit = 1001; unit <= 1004; ++unit)
      QCOMPARE(run_.sim->WithCentralUnit([unit](cusim::CentralUnit& u) { return u.FindUnit(unit)->armedMode; }),
               static_cast<std::uint8_t>(armed));
  }

  void badReadingSettledByHandIsStoredAsManual() {
    QVERIFY(run_.sim->WithCentralUnit([](cusim::CentralUnit& u) { return u.SetReadingFault(1002, cusim::ReadingFault::kFails); }));
    Open();
    BadReadingsDialog* dialog = StartToABadReading();
    QCOMPARE(dialog->EntryCount(), 1);
    QVERIFY(dialog->findChild<QPushButton*>(QStringLiteral("FinishVoteButton"))->isEnabled());
    dialog->findChild<QPushButton*>(QStringLiteral("YesButton"))->click();
    auto* grid = dialog->findChild<QTableView*>(QStringLiteral("BadReadingShowStringGrid"));
    QTRY_COMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("KYLLÄ"));
    // The buttons wait for the controller to have taken the entry in.
    QTRY_VERIFY(dialog->findChild<QPushButton*>(QStringLiteral("FinishVoteButton"))->isEnabled());
    run_.seam->PresetAnswer(modal::kYes);  // end the final count
    dialog->findChild<QPushButton*>(QStringLiteral("FinishVoteButton"))->click();
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Done);
    QCOMPARE(StoredResults()[1], std::string("KYLLÄ"));
    const db::JournalVote v = LastJournalVote();
    QVERIFY(v.voters[1].manual);
    QCOMPARE(v.yes, 2);
    const std::string line = LastRecordLine();
    QVERIFY2(Holds(line, "\"manualVotes\":1,") && Holds(line, "\"code\":3,\"manual\":true,\"badReading\":true}"),
             line.c_str());
  }

  void closedVoteStoresNoChoice() {
    Open();
    Dash().findChild<QRadioButton*>(QStringLiteral("VoteType1"))->click();
    StartVote();
    Vote(1001, 3);
    Vote(1002, 1);
    QTRY_COMPARE(Field("NumberOfVotesMadeShow"), QStringLiteral("2"));
    EndVote();
    const auto& c = run_.console->Controller();
    QCOMPARE(StoredResults()[0], c.VoteResultTexts(4));
    QCOMPARE(StoredResults()[1], c.VoteResultTexts(4));
    QCOMPARE(StoredResults()[2], c.VoteResultTexts(0));
    const db::JournalVote v = LastJournalVote();
    QCOMPARE(v.yes, 1);
    QVERIFY(v.voters.empty());
    // Written to a JSON file, the result counts as exported: a reset asks nothing.
    const QString json = QDir::tempPath() + QStringLiteral("/closed-vote.json");
    QFile::remove(json);
    WhenShown::Next(QStringLiteral("ExportSaveDialog"), [json](QWidget* w) {
      static_cast<QFileDialog*>(w)->selectFile(json);
      static_cast<QDialog*>(w)->accept();
    });
    Dash().findChild<QAction*>(QStringLiteral("ExportVoteJson"))->trigger();
    QVERIFY(QFileInfo::exists(json));
    const auto shown = run_.seam->Shown().size();
    Click("ClearVoteSystemButton");
    QCOMPARE(run_.seam->Shown().size(), shown);
    const std::string line = LastRecordLine();  // totals only
    QVERIFY2(Holds(line, "\"type\":\"closed\"") && Holds(line, "\"yes\":1,\"no\":1,"), line.c_str());
    QVERIFY(!Holds(line, "voters") && !Holds(line, "\"code\""));
  }

  // Everything the console makes of one vote, open and then closed with the same choices:
  // the display's vote list, the delegate table, the journal, the record, the JSON and CSV
  // exports and the automatic report exports. The open vote's outputs tell who chose what;
  // the closed vote's tell nobody's choice.
  void closedVoteOutputsCarryNoChoice_data() {
    QTest::addColumn<int>("type");
    QTest::newRow("open") << 0;
    QTest::newRow("closed") << 1;
  }
  void closedVoteOutputsCarryNoChoice() {
    QFETCH(int, type);
    const bool open = type == 0;
    QTemporaryDir exports;
    settings::Store().Write(settings::kReportExportDir, exports.path());
    Open();
    Dash().findChild<QRadioButton*>(QStringLiteral("VoteType%1").arg(type))->click();
    for (const char* item : {"ExportShortResultsAutomatically", "ExportFullResultsAutomatically"})
      Dash().findChild<QAction*>(QLatin1String(item))->setChecked(true);
    StartVote();
    Vote(1001, 3);
    Vote(1002, 1);
    Vote(1003, 2);
    QTRY_COMPARE(Field("NumberOfVotesMadeShow"), QStringLiteral("3"));
    EndVote();
    const auto& c = run_.console->Controller();
    const std::vector<std::string> choices = {c.VoteResultTexts(1), c.VoteResultTexts(2), c.VoteResultTexts(3)};
    const auto isChoice = [&choices](const std::string& text) {
      return std::find(choices.begin(), choices.end(), text) != choices.end();
    };
    // The totals are there either way.
    QCOMPARE(Field("YesVotesShow"), QStringLiteral("1"));
    QCOMPARE(Field("NoVotesShow"), QStringLiteral("1"));
    auto& rows = run_.console->Display().VotePage().VoteRows();
    int choiceCells = 0;
    for (int r = 0; r < rows.rowCount(); ++r) choiceCells += isChoice(rows.index(r, 0).data().toString().toStdString());
    QCOMPARE(choiceCells, open ? 3 : 0);
    const auto stored = StoredResults();
    QCOMPARE(std::count_if(stored.begin(), stored.end(), isChoice), open ? 3 : 0);
    QCOMPARE(LastJournalVote().voters.empty(), !open);
    QCOMPARE(Holds(LastRecordLine(), "\"code\""), open);
    const QString json = exports.filePath(QStringLiteral("vote.json"));
    WhenShown::Next(QStringLiteral("ExportSaveDialog"), [json](QWidget* w) {
      static_cast<QFileDialog*>(w)->selectFile(json);
      static_cast<QDialog*>(w)->accept();
    });
    Dash().findChild<QAction*>(QStringLiteral("ExportVoteJson"))->trigger();
    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    QCOMPARE(jsonFile.readAll().contains("\"code\""), open);
    emit Dash().findChild<QToolButton*>(QStringLiteral("ExportVoteResultButton"))->menu()->aboutToShow();
    QCOMPARE(Dash().findChild<QAction*>(QStringLiteral("ExportVoteCsv"))->isEnabled(), open);
    // The short report names the yes and no voters, the full one lists every voter's result.
    const QStringList reports = QDir(exports.path()).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    QCOMPARE(reports.size(), 2);
    for (const QString& name : reports) {
      QFile report(exports.filePath(name));
      QVERIFY(report.open(QIODevice::ReadOnly));
      QVERIFY2(report.readAll().contains("Voter") == open, qPrintable(name));
    }
  }

  // The matter typed in the meeting dashboard is the vote's on both dashboards, on the display
  // (after a reset too) and in the record.
  void theMeetingsMatterIsTheVotesEverywhere() {
    auto* meetingMatter = run_.console->ConferenceDash().findChild<QLineEdit*>(QStringLiteral("MatterEdit"));
    meetingMatter->setText(QStringLiteral("Talousarvio 2027"));
    Open();
    QCOMPARE(Field("MatterEdit"), QStringLiteral("Talousarvio 2027"));
    const auto displayMatter = [this] {
      return run_.console->Display().findChild<QLabel*>(QStringLiteral("VoteHeaderVoteMatterLabel"))->text();
    };
    QCOMPARE(displayMatter(), QStringLiteral("Talousarvio 2027"));
    StartVote();
    Vote(1001, 3);
    QTRY_COMPARE(Field("YesVotesShow"), QStringLiteral("1"));
    EndVote();
    QVERIFY2(Holds(LastRecordLine(), "\"matter\":\"Talousarvio 2027\""), LastRecordLine().c_str());
    run_.seam->PresetAnswer(modal::kYes);  // reset without printing
    Click("ClearVoteSystemButton");
    QCOMPARE(displayMatter(), QStringLiteral("Talousarvio 2027"));
    QCOMPARE(meetingMatter->text(), QStringLiteral("Talousarvio 2027"));
  }

  // Serials start again in each meeting; the identifiers in the record never repeat, and a
  // closed type chosen in one meeting is not the next meeting's.
  void votesOfTwoMeetingsHaveDistinctIdentifiers() {
    std::vector<std::string> ids;
    for (int meeting = 0; meeting < 2; ++meeting) {
      if (meeting == 1) {
        // Two starts in one second would share an identifier: the next vote starts later.
        const QString first = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss"));
        QTRY_VERIFY(QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss")) != first);
      }
      Open();
      QVERIFY(Dash().findChild<QRadioButton*>(QStringLiteral("VoteType0"))->isChecked());
      Dash().findChild<QRadioButton*>(QStringLiteral("VoteType1"))->click();
      StartVote();
      Vote(1001, 3);
      QTRY_COMPARE(Field("YesVotesShow"), QStringLiteral("1"));
      EndVote();
      QCOMPARE(Dash().VoteSerial(), 1);
      const std::string line = LastRecordLine();
      const auto at = line.find("\"voteId\":\"");
      QVERIFY2(at != std::string::npos, line.c_str());
      ids.push_back(line.substr(at, line.find('"', at + 10) - at));
      Exit();
      emit run_.console->ConferenceDash().meetingReset();
    }
    QVERIFY(ids[0] != ids[1]);
  }

  // A closed vote shows no one's choice: a rule whose tie the chairman decides is refused at
  // the start, and the bad-readings dialog tells only how a reading stands.
  void closedVoteShowsNoChoiceInTheBadReadings() {
    QVERIFY(run_.sim->WithCentralUnit([](cusim::CentralUnit& u) { return u.SetReadingFault(1002, cusim::ReadingFault::kFails); }));
    Open();
    Dash().findChild<QRadioButton*>(QStringLiteral("VoteType1"))->click();
    auto* rules = Dash().findChild<QComboBox*>(QStringLiteral("MajorityRuleCombo"));
    rules->setCurrentIndex(1);  // simple majority, the chairman's vote decides a tie
    const auto shown = run_.seam->Shown().size();
    Click("StartVoteButton");
    QCOMPARE(Dash().Phase(), vote::DashPhase::Waiting);
    QCOMPARE(run_.seam->Shown().size(), shown + 1);
    QVERIFY(run_.seam->Shown().back().text.contains(rules->currentText()));
    rules->setCurrentIndex(0);
    BadReadingsDialog* dialog = StartToABadReading();
    auto* grid = dialog->findChild<QTableView*>(QStringLiteral("BadReadingShowStringGrid"));
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QStr(18577));
    dialog->findChild<QPushButton*>(QStringLiteral("YesButton"))->click();
    QTRY_COMPARE(grid->model()->index(0, 2).data().toString(), QStr(18579));
    QTRY_VERIFY(dialog->findChild<QPushButton*>(QStringLiteral("FinishVoteButton"))->isEnabled());
    run_.seam->PresetAnswer(modal::kYes);
    dialog->findChild<QPushButton*>(QStringLiteral("FinishVoteButton"))->click();
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Done);
    QCOMPARE(Field("YesVotesShow"), QStringLiteral("2"));  // the hand-set yes counts
    QCOMPARE(StoredResults()[1], run_.console->Controller().VoteResultTexts(4));
    dialog->hide();
  }

  // While a counted vote's result waits for the display delay, nothing cancels it: its stored
  // results are its count.
  void finishedVoteCannotBeCancelledDuringTheResultDelay() {
    settings::Store().Write(settings::kVoteResultDisplayDelayTime, 1);
    Open();
    StartVote();
    Vote(1001, 3);
    QTRY_COMPARE(Field("YesVotesShow"), QStringLiteral("1"));
    // The delay runs inside the end's handler: the operator's click comes from a timer.
    bool sawEnding = false, cancelEnabled = true;
    QTimer during;
    connect(&during, &QTimer::timeout, this, [&] {
      if (Dash().Phase() != vote::DashPhase::Ending || sawEnding) return;
      sawEnding = true;
      cancelEnabled = Enabled("CancelVoteButton");
      Click("CancelVoteButton");
    });
    during.start(50);
    Click("VoteDoneButton");
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Done);
    QVERIFY(sawEnding);
    QVERIFY(!cancelEnabled);
    QCOMPARE(Field("YesVotesShow"), QStringLiteral("1"));
    QCOMPARE(StoredResults()[0], run_.console->Controller().VoteResultTexts(3));
    QCOMPARE(LastJournalVote().state, db::JournalState::Done);
  }

  // A central unit falling silent at the end fails the vote, and the operator is told so
  // with what was read, not only in the status bar.
  void silentCentralUnitAtTheEndIsTold() {
    Open();
    StartVote();
    Vote(1001, 3);
    QTRY_COMPARE(Field("YesVotesShow"), QStringLiteral("1"));
    const auto shown = run_.seam->Shown().size();
    run_.sim->SetAnswering(false);
    Click("VoteDoneButton");
    // Each unanswered command is waited for to its limit first.
    QTRY_COMPARE_WITH_TIMEOUT(LastJournalVote().state, db::JournalState::Failed, 30000);
    QTRY_VERIFY(run_.seam->Shown().size() > shown);
    const QString told = run_.seam->Shown()[shown].text;
    QVERIFY2(told.startsWith(QStr(18576)) && told.contains(QStringLiteral("jaa 1")), qPrintable(told));
    run_.sim->SetAnswering(true);
  }

  // Delegates waiting to speak are still waiting after the dashboard was opened and left,
  // on the main window as in the controller, and nothing cancelled their requests.
  void waitingSpeakersStayAcrossTheDashboard() {
    auto& controller = run_.console->Controller();
    run_.console->SetMeetingState(1);  // requests are taken during a meeting
    const auto before = run_.sim->TranscriptSize();
    controller.SetSpeakerListControl(1, false);  // by hand: the requests wait
    // A mode change cancels every request (type 9) first: the presses come after it.
    QTRY_VERIFY(run_.sim->Transcript(before).size() > 1 && [&] {
      for (const auto& e : run_.sim->Transcript(before))
        if (e.direction == cusim::Direction::kFromConsole && e.type == 9) return true;
      return false;
    }());
    for (std::uint32_t unit : {1001u, 1002u, 1003u})
      QVERIFY(run_.sim->WithCentralUnit([unit](cusim::CentralUnit& u) { return u.PressKey(unit, cusim::KeyKind::kSpeak); }));
    const auto waiting = [&] { return controller.Engine().SpeakerSnapshot().Current()->size(); };
    QTRY_COMPARE(waiting(), std::size_t{3});
    auto* shown = run_.console->Form().findChild<QTableView*>(QStringLiteral("SpeakerListTable"));
    QVERIFY(shown);
    QTRY_COMPARE(shown->model()->rowCount(), 3);
    const auto from = run_.sim->TranscriptSize();
    Open();
    Exit();
    QTest::qWait(300);  // a few of the controller's passes after the leaving
    QCOMPARE(waiting(), std::size_t{3});
    QCOMPARE(shown->model()->rowCount(), 3);
    for (const auto& e : run_.sim->Transcript(from))
      QVERIFY(!(e.direction == cusim::Direction::kFromConsole && e.address == 0 && e.type == 9));
    run_.console->SetMeetingState(0);
  }

  void cancelledVoteIsJournalledAndTheNextVoteCanStart() {
    Open();
    StartVote();
    Vote(1001, 3);
    QTRY_COMPARE(Field("YesVotesShow"), QStringLiteral("1"));
    Click("CancelVoteButton");
    QTRY_COMPARE(LastJournalVote().state, db::JournalState::Cancelled);
    QCOMPARE(LastJournalVote().yes, 1);
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Waiting);
    QCOMPARE(Field("YesVotesShow"), QStringLiteral("0"));
    QCOMPARE(StoredResults()[0], std::string());
    QCOMPARE(Dash().VoteSerial(), 0);
    QTRY_VERIFY(!ProgressDialogOpen());
    StartVote();
    EndVote();
    QCOMPARE(Dash().VoteSerial(), 1);
  }

  // A full disk (here the file-size limit) during a vote: the journal's failure is told once,
  // not at every count; the end says once that the vote is in memory alone and offers a copy
  // in another folder, which the full disk refuses (told, never called kept), and a quit asks
  // first. The dashboard shows the vote waiting; with room a copy is saved and reads back, and the next vote's
  // start writes the waiting vote to the journal and the record before its own, and tells so.
  void aFullDiskIsToldOnceTheVoteWaitsAndACopyIsSavedElsewhere() {
    QTemporaryDir copies;
    const auto chooseCopies = [&copies] {
      WhenShown::Next(QStringLiteral("SaveUnstoredVotesDialog"), [&copies](QWidget* w) {
        static_cast<QFileDialog*>(w)->selectFile(copies.path());
        static_cast<QDialog*>(w)->accept();
      });
    };
    // The messages since from that hold a text's longest piece between its arguments.
    const auto told = [this](std::size_t from, int text) {
      QString piece;
      for (const QString& part : QStr(text).split(QRegularExpression(QStringLiteral("%\\d"))))
        if (part.size() > piece.size()) piece = part;
      int count = 0;
      for (std::size_t i = from; i < run_.seam->Shown().size(); ++i) count += run_.seam->Shown()[i].text.contains(piece) ? 1 : 0;
      return count;
    };
    Open();
    StartVote();
    const auto before = run_.seam->Shown().size();
    {
      const testsupport::FileSizeLimit limit(1);
      Vote(1001, 3);
      QTRY_COMPARE(Field("YesVotesShow"), QStringLiteral("1"));
      Vote(1002, 1);
      QTRY_COMPARE(Field("NoVotesShow"), QStringLiteral("1"));
      run_.seam->PresetAnswer(modal::kYes);  // save a copy elsewhere: the full disk refuses it too
      chooseCopies();
      EndVote();
      // A quit now would lose the vote: it is asked, and Cancel keeps the program open.
      run_.seam->PresetAnswer(modal::kCancel);
      QVERIFY(!Dash().UnstoredVotesLetQuit());
      QCOMPARE(run_.seam->Shown().back().text, QStr(18894).arg(1));
    }
    QCOMPARE(told(before, 18501), 1);  // the journal, during the vote
    QCOMPARE(told(before, 18882), 1);  // the end: in memory alone, with the offer
    QCOMPARE(told(before, 18889), 1);  // the copy refused
    for (int kept : {18880, 18881, 18888, 18869, 18890}) QCOMPARE(told(before, kept), 0);
    QVERIFY(std::any_of(run_.seam->Shown().begin() + static_cast<std::ptrdiff_t>(before), run_.seam->Shown().end(),
                        [](const auto& m) { return m.text.endsWith(QStr(18883).arg(1)); }));
    QVERIFY(QDir(copies.path()).entryList(QDir::Files).isEmpty());
    // Not shown as simply done: the text says the vote waits.
    QCOMPARE(Field("VoteInfoEdit"), QStr(18886));
    auto* waitingLine = Dash().findChild<QLabel*>(QStringLiteral("UnstoredVotesLabel"));
    auto* save = Dash().findChild<QPushButton*>(QStringLiteral("SaveUnstoredVotesButton"));
    QVERIFY(waitingLine->isVisible() && save->isVisible());
    QCOMPARE(waitingLine->text(), QStr(18884).arg(1).arg(1).arg(1));
    // With room the copy is saved, and said so only once read back.
    chooseCopies();
    save->click();
    QCOMPARE(run_.seam->Shown().back().text, QStr(18888).arg(1).arg(copies.path()));
    const QStringList saved = QDir(copies.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(saved.size(), 2);
    QVERIFY2(saved[0].endsWith(QStringLiteral(".json")) && saved[1].endsWith(QStringLiteral(".pdf")),
             qPrintable(saved.join(QLatin1Char(' '))));
    QFile json(copies.filePath(saved[0]));
    QVERIFY(json.open(QIODevice::ReadOnly));
    const std::string copy = json.readAll().toStdString();
    QVERIFY2(Holds(copy, "\"serial\":1,") && Holds(copy, "\"yes\":1,\"no\":1,"), copy.c_str());
    // The next vote's start writes the waiting vote first, and tells so.
    run_.seam->PresetAnswer(modal::kYes);  // reset without printing
    Click("ClearVoteSystemButton");
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Waiting);
    QTRY_VERIFY(!ProgressDialogOpen());
    const auto room = run_.seam->Shown().size();
    StartVote();
    QCOMPARE(told(room, 18890), 1);
    QCOMPARE(told(room, 18869), 1);
    QVERIFY(!waitingLine->isVisible() && !save->isVisible());
    Vote(1001, 1);
    QTRY_COMPARE(Field("NoVotesShow"), QStringLiteral("1"));
    EndVote();
    QCOMPARE(Field("VoteInfoEdit"), QStr(1907));
    QVERIFY2(Holds(LastRecordLine(), "\"serial\":2,"), LastRecordLine().c_str());
    // The record's entry is the copy's, and comes before the next vote's.
    std::ifstream in(Dm().DatabaseFolder() / record::kFileName);
    std::string line, text;
    while (std::getline(in, line)) text += line + '\n';
    const std::string fields = copy.substr(1, copy.size() - 3);  // "{...}\n" without its braces
    QVERIFY2(text.find(fields) != std::string::npos, fields.c_str());
    QVERIFY(text.find(fields) < text.find("\"serial\":2,"));
    // The journal holds both, finished, the first with its two votes.
    const auto votes = db::VoteJournal(Dm().DatabaseFolder()).Votes();
    QVERIFY(votes.size() >= 2);
    QCOMPARE(votes[votes.size() - 2].serial, 1);
    QCOMPARE(votes[votes.size() - 2].state, db::JournalState::Done);
    QCOMPARE(votes[votes.size() - 2].votesMade, 2);
    QCOMPARE(votes.back().serial, 2);
  }

  void failedArmingIsToldAndAResetArmsAgain() {
    // Unit 1003 is off: its arming command goes unanswered, which ends the arming.
    QVERIFY(run_.sim->WithCentralUnit([](cusim::CentralUnit& u) { return u.SetUnitOn(1003, false); }));
    Dash().show();
    QTRY_COMPARE_WITH_TIMEOUT(Dash().Phase(), vote::DashPhase::ArmingFailed, 10000);
    QCOMPARE(run_.seam->Shown().back().text, QStr(18507));
    QCOMPARE(Field("VoteInfoEdit"), QStr(1906));
    QVERIFY(!Enabled("StartVoteButton"));
    QVERIFY(!ProgressDialogOpen());
    QVERIFY(run_.sim->WithCentralUnit([](cusim::CentralUnit& u) { return u.SetUnitOn(1003, true); }));
    Click("ClearVoteSystemButton");  // no question: nothing to save
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Waiting);
    StartVote();
    EndVote();
  }

  void automaticExportWritesBothReportsAndAFailureIsTold() {
    const QString folder = QDir::tempPath() + QStringLiteral("/vote-exports");
    QDir(folder).removeRecursively();
    QVERIFY(QDir().mkpath(folder));
    settings::Store().Write(settings::kReportExportDir, folder);
    Open();
    for (const char* item : {"ExportShortResultsAutomatically", "ExportFullResultsAutomatically"})
      Dash().findChild<QAction*>(QLatin1String(item))->setChecked(true);
    StartVote();
    Vote(1001, 3);
    EndVote();
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Zazuded Aradoza - Short_1.rtf")));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Zazuded Aradoza - Full_1.rtf")));
    const auto shown = run_.seam->Shown().size();
    Click("ClearVoteSystemButton");  // exported: no question
    QCOMPARE(run_.seam->Shown().size(), shown);
    QTRY_COMPARE(Dash().Phase(), vote::DashPhase::Waiting);
    QTRY_VERIFY(!ProgressDialogOpen());
    settings::Store().Write(settings::kReportExportDir, QStringLiteral("/proc"));  // no file can be made there
    StartVote();
    EndVote();
    QCOMPARE(run_.seam->Shown().back().text.left(20), QStr(18508).left(20));
    QCOMPARE(LastJournalVote().state, db::JournalState::Done);  // stored all the same
    QCOMPARE(LastJournalVote().serial, 2);
  }

  void openingChecksTheSeatingList_data() {
    QTest::addColumn<bool>("withoutUnit");
    QTest::addColumn<int>("voters");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("message");
    QTest::newRow("present voter without a unit") << true << 1 << true << 1903;
    QTest::newRow("no voters") << false << 0 << false << 165;
    QTest::newRow("nobody present") << false << 1 << false << 166;
  }
  void openingChecksTheSeatingList() {
    QFETCH(bool, withoutUnit);
    QFETCH(int, voters);
    QFETCH(bool, present);
    QFETCH(int, message);
    seats::SeatList list;
    list.presentVoterWithoutUnit = withoutUnit;
    list.voterCount = voters;
    list.somePresentAndVoting = present;
    run_.console->Seats().Publish(list);
    run_.console->SetMeetingState(1);
    run_.console->Form().findChild<QAction*>(QStringLiteral("ControlVoteMenu"))->trigger();
    QVERIFY(!Dash().isVisible());
    QCOMPARE(run_.seam->Shown().back().text, QStr(message));
    run_.console->SetMeetingState(0);
  }
};

CONSOLE_QTEST_MAIN(VoteDashSimTest)
#include "vote_dashboard_sim_test.moc"
