// The roll call in the whole console against the simulator: key presses from seated,
// unseated and unknown units (1050: a unit of the simulator
// that no seat has) in each mode, a unit pressing twice, the demo delegates
// answering a roll call, and a running meeting that logs an arrival once.

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "database/seat_flags.h"
#include "app/console_app.h"
#include "display/audience_display.h"
#include "common/string_table.h"
#include "cusim/commands.h"
#include "cusim/simulator.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "meeting/meeting_dashboard.h"
#include "platform/qt_strings.h"
#include "rollcall/roll_call_dashboard.h"
#include "rollcall/roll_call_report.h"
#include "dialogs/input_string_dialog.h"
#include "settings/password.h"
#include "settings/settings_store.h"
#include "../dialogs/when_shown.h"
#include "console_over_simulator.h"
#include "support/qtest_main.h"

namespace {

// Seat 1: a delegate on unit 1005; seat 2: a delegate on unit 1006; seat 3: unit 1007
// without a delegate.
void AddSeats(db::ParticipantData& dm) {
  const struct {
    std::int64_t seat, unit;
    const char* name;
  } seats[] = {{1, 1005, "Aino"}, {2, 1006, "Eero"}, {3, 1007, nullptr}};
  for (const auto& s : seats) {
    dm.SeatingTable.Insert();
    dm.SeatingTable.Set("SeatNumber", s.seat);
    QVERIFY(dm.SeatingTable.Post());
    if (s.name) {
      dm.DelegateTable.Insert();
      dm.DelegateTable.Set("FirstName", std::string(s.name));
      dm.DelegateTable.Set("LastName", std::string("Laine"));
      QVERIFY(dm.DelegateTable.Post());
      dm.SeatingTable.Set("DelegateID", dm.DelegateTable.Get("DelegateID"));
    }
    dm.SeatingTable.Set("DelegateUnitID", s.unit);
    QVERIFY(dm.SeatingTable.Post());
  }
}

std::string PresentAt(db::ParticipantData& dm, int position) { return dm.SeatingTable.DisplayAt(position, "Present"); }

}  // namespace

class RollCallSimTest : public QObject {
  Q_OBJECT

  ConsoleOverSimulator run_;

  RollCallDashboard& Dash() { return run_.console->RollCallDash(); }
  db::ParticipantData& Dm() { return run_.console->Tables(); }
  void Press(std::initializer_list<std::uint32_t> units) {
    run_.sim->WithCentralUnit([units](cusim::CentralUnit& u) {
      for (auto unit : units) u.PressKey(unit, cusim::KeyKind::kSpeak);
    });
  }
  void StartRollCall(int type) {
    Dash().findChild<QRadioButton*>(QStringLiteral("RollCallType%1").arg(type))->setChecked(true);
    Dash().StartButtonClick();
    QCOMPARE(static_cast<int>(Dash().Mode()), type + 1);
  }
  std::size_t Messages(int number) {
    return static_cast<std::size_t>(std::count_if(run_.seam->Shown().begin(), run_.seam->Shown().end(),
                                                  [number](const auto& m) { return m.text == QStr(number); }));
  }
  void Navigate(const char* button) { Dash().findChild<QToolButton*>(QLatin1String(button))->click(); }

 private slots:
  void init() {
    settings::Store().Write(settings::kShowNamesAtFreeArrival, false);
    settings::Store().Write(settings::kSpeakerListControl, 1);  // requests wait in the list
    QVERIFY(run_.Start());
    QCOMPARE(run_.console->ConnectionState(), std::uint8_t{0});
    // The set outlives each test: every test starts from the same three seats.
    Dm().SeatingTable.EmptyTable();
    Dm().DelegateTable.EmptyTable();
    Dm().EmptyDelegateLog();
    AddSeats(Dm());
    run_.console->RebuildSeatSnapshot();
  }

  void cleanup() {
    run_.Quit();
  }

  void freeArrivalMarksSeatedAndUnseatedUnitsOnceAndReportsUnknownOnes() {
    StartRollCall(2);
    Press({1005, 1007, 1050, 1005});
    QTRY_COMPARE(Messages(12642), std::size_t{1});
    QTRY_COMPARE(Dash().PresentCount(), 2);
    QCOMPARE(PresentAt(Dm(), 0), db::SeatFlagYes());
    QCOMPARE(PresentAt(Dm(), 1), db::SeatFlagNo());
    QCOMPARE(PresentAt(Dm(), 2), db::SeatFlagYes());
    Dash().StartButtonClick();  // finished: the marks stay and the seat list follows them
    // The result stays in the window and goes to the audience display.
    QCOMPARE(Dash().findChild<QLineEdit*>(QStringLiteral("NumberOfPresentEdit"))->text(), QStringLiteral("2"));
    QCOMPARE(Dash().findChild<QLineEdit*>(QStringLiteral("NumberOfAbsentEdit"))->text(), QStringLiteral("1"));
    QVERIFY(Dash().findChild<QPushButton*>(QStringLiteral("ResultButton"))->isEnabled());
    QCOMPARE(run_.console->Display().findChild<QLabel*>(QStringLiteral("WelcomeLabel"))->text(),
             QString::fromStdString(rollcall::ResultText(Dash().Result())));
    QCOMPARE(Dash().Result().present, 2);
    Dash().hide();
    QCOMPARE(PresentAt(Dm(), 0), db::SeatFlagYes());
  }

  // The same roll call from the keys alone: Alt+S chooses free arrival, Alt+A starts it,
  // Alt+V (the start button now reads Valmis) finishes it.
  void aRollCallRunsFromTheKeysAlone() {
    Dash().show();
    Dash().activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &Dash());
    QTest::keyClick(&Dash(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(Dash().findChild<QRadioButton*>(QStringLiteral("RollCallType2"))->isChecked());
    QTest::keyClick(&Dash(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(static_cast<int>(Dash().Mode()), 3);
    Press({1005, 1007});
    QTRY_COMPARE(Dash().PresentCount(), 2);
    // The arming's progress window took the activation; the window manager gives it back.
    Dash().activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &Dash());
    QCOMPARE(Dash().focusWidget()->objectName(), QStringLiteral("StartButton"));  // Valmis: the next step
    QTest::keyClick(&Dash(), Qt::Key_V, Qt::AltModifier);
    QTRY_COMPARE(Dash().Result().present, 2);
    Dash().hide();
  }

  void theResultTellsTheQuorumOfTheChosenRule() {
    // A rule whose quorum two present voters make; the seats' delegates vote with weight 1.
    settings::Store().Write(settings::kMajorityRules, QStringLiteral("Kaksi paikalla;0;0;1;2;1;0;0;1;2\n"));
    settings::Store().Write(settings::kMajorityRule, QStringLiteral("Kaksi paikalla"));
    for (const bool twoPresent : {false, true}) {
      StartRollCall(2);
      Press(twoPresent ? std::initializer_list<std::uint32_t>{1005, 1006} : std::initializer_list<std::uint32_t>{1005});
      QTRY_COMPARE(Dash().PresentCount(), twoPresent ? 2 : 1);
      Dash().StartButtonClick();
      const std::string quorum = Dash().Result().quorum;
      QVERIFY2(quorum.rfind(strings::Str(twoPresent ? 18825 : 18522) + ": ", 0) == 0, quorum.c_str());
    }
    settings::Store().Write(settings::kMajorityRules, QString());
    settings::Store().Write(settings::kMajorityRule, QString());
  }

  void verifyTakesOnlyTheCurrentSeatsUnitAndCountsItOnce() {
    StartRollCall(1);
    Press({1005, 1005});
    QTRY_COMPARE(Dash().PresentCount(), 1);
    Press({1006, 1007, 1050});  // at seat 1: all wrong
    QTRY_COMPARE(Messages(12639), std::size_t{3});
    QCOMPARE(Dash().PresentCount(), 1);
    Navigate("NavigatorLast");
    Press({1007});
    QTRY_COMPARE(Dash().PresentCount(), 2);
    QCOMPARE(PresentAt(Dm(), 2), db::SeatFlagYes());
  }

  void connectingGivesSeatsTheirUnitsAndCancelPutsThemBack() {
    settings::Store().Write(settings::kMVDB_2a, false);
    StartRollCall(0);
    QCOMPARE(Dm().SeatingTable.DisplayAt(0, "DelegateUnitID"), std::string("0"));
    Press({1050, 1050});  // an unknown unit connects to seat 1 and pressing again counts once
    QTRY_COMPARE(Dash().PresentCount(), 1);
    Navigate("NavigatorNext");
    Press({1050});
    QTRY_COMPARE(Messages(12636), std::size_t{1});
    Press({1006});
    QTRY_COMPARE(Dash().PresentCount(), 2);
    Press({1007});
    QTRY_COMPARE(Messages(12637), std::size_t{1});
    QCOMPARE(Dm().SeatingTable.DisplayAt(0, "DelegateUnitID"), std::string("1050"));
    Dash().CancelButtonClick();
    QCOMPARE(Dm().SeatingTable.DisplayAt(0, "DelegateUnitID"), std::string("1005"));
    QCOMPARE(Dm().SeatingTable.DisplayAt(2, "DelegateUnitID"), std::string("1007"));
  }

  void theChosenRowIsTheCurrentSeatForMouseAndKeys() {
    StartRollCall(1);
    Dash().show();
    QVERIFY(QTest::qWaitForWindowExposed(&Dash()));
    auto* grid = Dash().findChild<QTableView*>(QStringLiteral("SeatingDBGrid"));
    QVERIFY(grid);
    // The window opens wide enough for every column of the list.
    QVERIFY(grid->viewport()->width() >= grid->horizontalHeader()->length());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 1)).center());
    Dash().PeriodicTick();  // the tick keeps the chosen row
    QCOMPARE(Dm().SeatingTable.RecNo(), 2);
    Dash().PresentButtonClick();
    QCOMPARE(PresentAt(Dm(), 2), db::SeatFlagYes());
    QCOMPARE(PresentAt(Dm(), 0), db::SeatFlagNo());
    QCOMPARE(Dash().findChild<QLineEdit*>(QStringLiteral("SeatNumberEdit"))->text(), QStringLiteral("3"));

    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      int row;
    };
    grid->setFocus();
    for (const Key& k : {Key{Qt::Key_Up, {}, 1}, Key{Qt::Key_Home, Qt::ControlModifier, 0},
                         Key{Qt::Key_PageDown, {}, 2}, Key{Qt::Key_2, {}, 1}}) {  // 2: the seat of that number
      QTest::keyClick(grid, k.key, k.modifiers);
      Dash().PeriodicTick();
      QCOMPARE(Dm().SeatingTable.RecNo(), k.row);
    }
    Press({1006});  // verifying at the chosen seat 2
    QTRY_COMPARE(PresentAt(Dm(), 1), db::SeatFlagYes());
    QCOMPARE(Messages(12639), std::size_t{0});
    Dash().CancelButtonClick();
    Dash().hide();
  }

  void demoDelegatesAnswerARollCall() {
    run_.sim->SetDemo(true);
    StartRollCall(2);
    QCOMPARE(cusim::RunCommand(*run_.sim, "demo rollcall"), std::string("ok\n"));
    QTRY_VERIFY2_WITH_TIMEOUT(Dash().PresentCount() == 3,
                              (PresentAt(Dm(), 0) + PresentAt(Dm(), 1) + PresentAt(Dm(), 2)).c_str(), 15000);
  }

  void anArrivalDuringAMeetingIsLoggedOnce() {
    // The delegate on seat 1 is present when the meeting starts: the start logs the
    // arrival; key presses during the meeting do not take a roll call, nor log again.
    Dm().SeatingTable.First();
    Dm().SeatingTable.Edit();
    Dm().SeatingTable.Set("Present", db::SeatFlagYes());
    QVERIFY(Dm().SeatingTable.Post());
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    run_.console->ConferenceDash().StartConferenceButtonClick();
    QCOMPARE(run_.console->MeetingState(), 1);
    QVERIFY(!run_.console->Form().findChild<QAction*>(QStringLiteral("ControlRollCallMenu"))->isEnabled());
    Press({1005, 1005});
    QTRY_VERIFY(run_.console->Controller().Engine().SpeakerSnapshot().Current()->size() >= 1);
    const std::int64_t aino = std::get<std::int64_t>(Dm().SeatingTable.ValueAt(0, "DelegateID"));
    const auto log = Dm().ReadLog();
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [aino](const auto& r) { return r.delegateId == aino && r.eventType == "Arrived"; }),
             1);
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    run_.console->ConferenceDash().StopConferenceButtonClick();
    run_.console->SetMeetingState(0);
  }

  void connectingAsksThePasswordAndClosingARunningRollCallAsksToCancelIt() {
    password::SetAccessPassword(settings::Store(), QStringLiteral("Salainen"));
    run_.console->SetProtection(true);
    settings::Store().Write(settings::kMVDB_2a, true);
    Dash().findChild<QRadioButton*>(QStringLiteral("RollCallType0"))->setChecked(true);
    WhenShown::Next(QStringLiteral("InputStringForm"), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    Dash().StartButtonClick();
    QCOMPARE(Dash().Mode(), rollcall::Mode::Idle);
    QCOMPARE(Dm().SeatingTable.DisplayAt(0, "DelegateUnitID"), std::string("1005"));
    WhenShown::Next(QStringLiteral("InputStringForm"), [](QWidget* w) {
      auto* form = static_cast<InputStringDialog*>(w);
      form->SetInputText(QStringLiteral("Salainen"));
      form->accept();
    });
    Dash().StartButtonClick();
    QCOMPARE(Dash().Mode(), rollcall::Mode::ConnectUnitId);
    Press({1050});
    QTRY_COMPARE(Dash().PresentCount(), 1);

    Dash().show();
    run_.seam->PresetAnswer(modal::kNo);
    QVERIFY(!Dash().close());
    QCOMPARE(run_.seam->Shown().back().text, QStr(12635));
    QCOMPARE(Dash().Mode(), rollcall::Mode::ConnectUnitId);
    run_.seam->PresetAnswer(modal::kYes);
    QVERIFY(Dash().close());
    QCOMPARE(Dash().Mode(), rollcall::Mode::Idle);
    QCOMPARE(Dm().SeatingTable.DisplayAt(0, "DelegateUnitID"), std::string("1005"));
    password::SetAccessPassword(settings::Store(), QString());
    run_.console->SetProtection(false);
  }
};

CONSOLE_QTEST_MAIN(RollCallSimTest)
#include "roll_call_sim_test.moc"
