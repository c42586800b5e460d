// The delegate-unit test in the whole console against the simulator: the window opened from
// its menu entry calls every seated unit, faulty units (silent, late, a low battery) show in
// the grid, the unit-test table and the exported report, and a test stopped midway keeps
// what it recorded.

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "app/console_app.h"
#include "common/string_table.h"
#include "cusim/commands.h"
#include "cusim/simulator.h"
#include "diagnostics/unit_test_window.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "meeting/report_output.h"
#include "settings/settings_store.h"
#include "../dialogs/when_shown.h"
#include "../gui/console_over_simulator.h"
#include "support/qtest_main.h"

namespace {

// Seats 1..count on the simulator's units 1001 on.
void AddSeats(db::ParticipantData& dm, int count) {
  dm.SeatingTable.EmptyTable();
  for (int seat = 1; seat <= count; ++seat) {
    dm.SeatingTable.Insert();
    dm.SeatingTable.Set("SeatNumber", std::int64_t{seat});
    QVERIFY(dm.SeatingTable.Post());
    dm.SeatingTable.Set("DelegateUnitID", std::int64_t{1000 + seat});
    QVERIFY(dm.SeatingTable.Post());
  }
}

const unittest::testunit* Find(const UnitTestWindow& form, std::uint32_t unit) {
  for (const auto& u : form.Run().Units())
    if (u.unit == unit) return &u;
  return nullptr;
}

}  // namespace

class UnitTestSimTest : public QObject {
  Q_OBJECT

  ConsoleOverSimulator run_;

  // Opens the window from its menu entry and runs body in it; the window is closed after.
  void InWindow(const std::function<void(UnitTestWindow&)>& body) {
    run_.console->UpdateCommands();  // as the main window's tick does
    auto* entry = run_.console->Form().findChild<QAction*>(QStringLiteral("TestDelegateUnitsMenu"));
    QVERIFY(entry && entry->isEnabled());
    bool ran = false;
    WhenShown::Next(QStringLiteral("TDelegateUnitTestForm"), [&](QWidget* window) {
      ran = true;
      body(*static_cast<UnitTestWindow*>(window));
      window->hide();
    });
    entry->trigger();
    QVERIFY(ran);
  }
  static void Set(UnitTestWindow& form, int retries, int timeout, const char* testTime) {
    form.findChild<QSpinBox*>(QStringLiteral("ShowRetryCountRzEdit"))->setValue(retries);
    form.findChild<QSpinBox*>(QStringLiteral("ShowTryTimeoutRzEdit"))->setValue(timeout);
    if (testTime) {
      form.findChild<QLineEdit*>(QStringLiteral("TestTimeEdit"))->setText(QLatin1String(testTime));
      form.TestTimeEditExit();
    }
  }
  bool Shown(const std::string& text) const {
    const QString wanted = QString::fromStdString(text);
    return std::any_of(run_.seam->Shown().begin(), run_.seam->Shown().end(),
                       [&wanted](const auto& m) { return m.text == wanted; });
  }

 private slots:
  void init() {
    QVERIFY(run_.Start());
    QCOMPARE(run_.console->ConnectionState(), std::uint8_t{0});
  }

  void cleanup() {
    run_.Quit();
  }

  void sixtyUnitsWithTwoFaultyOnesAreRecordedReportedAndExported() {
    AddSeats(run_.console->Tables(), 60);
    run_.console->RebuildSeatSnapshot();
    QCOMPARE(cusim::RunCommand(*run_.sim, "testcall 1012 silent"), std::string("ok\n"));
    QCOMPARE(cusim::RunCommand(*run_.sim, "testcall 1040 late"), std::string("ok\n"));
    QCOMPARE(cusim::RunCommand(*run_.sim, "battery 1033 150"), std::string("ok\n"));
    QTemporaryDir folder;
    InWindow([&](UnitTestWindow& form) {
      Set(form, 1, 3, "00:00:05");  // one round: every unit is called once
      form.StartButtonClick();
      QTRY_VERIFY_WITH_TIMEOUT(form.Run().State() == unittest::TestState::kDone, 180000);
      const auto& units = form.Run().Units();
      QCOMPARE(units.size(), std::size_t{60});
      for (const auto& u : units) {
        const bool faulty = u.unit == 1012 || u.unit == 1040;
        QCOMPARE(u.status, strings::Str(faulty ? 17075 : 17076));
        QCOMPARE(u.goodContacts, faulty ? 0 : 1);
        QCOMPARE(u.failedContacts, faulty ? 1 : 0);
      }
      QCOMPARE(form.Run().FailedUnits(), 2);
      QCOMPARE(Find(form, 1033)->batteryText, unittest::BatteryText(150));
      QVERIFY(Shown(strings::Str(17092) + "\r\n\r\n" + strings::Str(17096)));
      // The table holds the same, one row per unit.
      const auto stored = form.TestReport().groups.at(0).rows;
      QCOMPARE(stored.size(), std::size_t{60});
      std::vector<std::string> failed;
      for (const auto& row : stored)
        if (row.cells.at(2).text == strings::Str(17075)) failed.push_back(row.cells.at(1).text);
      QCOMPARE(failed, (std::vector<std::string>{"1012", "1040"}));
      // The exported report lists them with their results.
      const QString file = folder.filePath(QStringLiteral("kojetesti.csv"));
      QVERIFY(meeting::ExportWithProgress(form.TestReport(), meeting::ExportFormat::Csv, file, settings::Store(),
                                          &form));
      QFile csv(file);
      QVERIFY(csv.open(QIODevice::ReadOnly));
      const QString text = QString::fromUtf8(csv.readAll());
      QVERIFY(text.contains(QStringLiteral("1012")));
      QVERIFY(text.contains(QString::fromStdString(strings::Str(17075))));
      // Closing asks whether the results may go.
      run_.seam->PresetAnswer(modal::kYes);
      form.done(0);
      QVERIFY(!form.isVisible());
    });
  }

  void stoppingMidRunFinishesTheRoundAndKeepsWhatWasRecorded() {
    AddSeats(run_.console->Tables(), 5);
    run_.console->RebuildSeatSnapshot();
    InWindow([&](UnitTestWindow& form) {
      form.findChild<QRadioButton*>(QStringLiteral("TestHowRadioGroup1"))->click();  // endurance
      Set(form, 3, 4, nullptr);
      form.StartButtonClick();
      QTRY_VERIFY_WITH_TIMEOUT(Find(form, 1002)->goodContacts == 2, 60000);
      // Closing a running test asks to stop it; the window stays until the round ends.
      run_.seam->PresetAnswer(modal::kYes);
      form.done(0);
      QVERIFY(form.isVisible());
      QTRY_VERIFY_WITH_TIMEOUT(form.Run().State() == unittest::TestState::kDone, 60000);
      // Every unit was called as often: the round in which the test stopped ran to its end.
      const int rounds = form.Run().Units().front().goodContacts;
      QVERIFY(rounds >= 2);
      for (const auto& u : form.Run().Units()) {
        QCOMPARE(u.goodContacts, rounds);
        QCOMPARE(u.status, strings::Str(17081));
      }
      QVERIFY(Shown(strings::Str(17093) + "\r\n\r\n" + strings::Str(17094)));
      const auto rows = form.TestReport().groups.at(0).rows;
      QCOMPARE(rows.size(), std::size_t{5});
      for (const auto& row : rows) QCOMPARE(row.cells.at(5).text, std::to_string(rounds));
    });
  }
};

CONSOLE_QTEST_MAIN(UnitTestSimTest)
#include "unit_test_sim_test.moc"
