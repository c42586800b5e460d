// The audio and unit windows in the whole console against the simulator: levels set in the
// audio window reach the central unit, the delegate units' ranges and loose-talk time go
// out while the window is open and are committed when it hides, the battery window lists
// the units as their keys report, and the status window keeps a link error until the
// operator clears it.

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "app/console_app.h"
#include "../gui/console_over_simulator.h"
#include "cusim/simulator.h"
#include "diagnostics/battery_status_window.h"
#include "diagnostics/unit_settings_window.h"
#include "diagnostics/system_status_window.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "meeting/meeting_dashboard.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "../dialogs/when_shown.h"
#include "support/qtest_main.h"

namespace {

constexpr std::uint32_t kChairman = 1050;  // a unit of the simulator that no seat has

}  // namespace

class UnitWindowsSimTest : public QObject {
  Q_OBJECT

  ConsoleOverSimulator run_;

  template <typename F>
  auto Device(F f) {
    return run_.sim->WithCentralUnit([&f](cusim::CentralUnit& u) { return f(u.Settings()); });
  }
  // Opens a window through its View-menu entry, as the operator does.
  QWidget* Open(const char* entry, const char* window) {
    auto* action = run_.console->Form().findChild<QAction*>(QLatin1String(entry));
    if (!action || !action->isEnabled()) return nullptr;
    action->trigger();
    auto* w = run_.console->Form().findChild<QWidget*>(QLatin1String(window));
    return w && w->isVisible() && action->isChecked() ? w : nullptr;
  }
  void Close(const char* entry) { run_.console->Form().findChild<QAction*>(QLatin1String(entry))->trigger(); }
  template <typename T>
  static T* Child(QWidget* window, const char* name) {
    return window->findChild<T*>(QLatin1String(name));
  }

 private slots:
  void init() {
    settings::Store().Write(settings::kChairmanUnit, static_cast<int>(kChairman));
    QVERIFY(run_.Start());
    QCOMPARE(run_.console->ConnectionState(), std::uint8_t{0});
  }

  void cleanup() {
    run_.Quit();
  }

  void audioLevelsReachTheCentralUnitAndAreStoredWhenTheWindowHides() {
    QWidget* w = Open("CentralUnitSettingsMenu", "SoundControlForm");
    QVERIFY(w);
    QVERIFY(Child<QWidget>(w, "MicCompGroupBox")->isVisible());  // firmware 2.06
    QVERIFY(!Child<QWidget>(w, "RoomTypeRadioGroup")->isVisible());
    Child<QSlider>(w, "EQLowTrackBar")->setValue(9);
    QCOMPARE(Child<QLabel>(w, "EQLowTrackBarEdit")->text(), QStringLiteral("6"));
    Child<QSlider>(w, "GlobalVolumeTrackBar")->setValue(20);  // the bar runs 0..31: volume 11
    // Dragged through every position, the bar's last one is what the central unit keeps.
    auto* tele = Child<QSlider>(w, "TeleInLevelTrackBar");
    for (int position = 0; position <= 31; ++position) tele->setValue(position);
    tele->setValue(25);
    QTRY_COMPARE(Device([](auto& s) { return s.tone[0]; }), std::uint8_t{9});
    QTRY_COMPARE(Device([](auto& s) { return s.volume[0]; }), std::uint8_t{11});
    QTRY_COMPARE(Device([](auto& s) { return s.teleIn[0]; }), std::uint8_t{6});

    // The line input switched off sends its upper bound, which means off; on again, its level.
    Child<QSlider>(w, "LineInLevelTrackBar")->setValue(21);
    auto* lineIn = Child<QCheckBox>(w, "LineInEnabledCheckBox");
    lineIn->click();
    QVERIFY(!Child<QSlider>(w, "LineInLevelTrackBar")->isEnabled());
    QTRY_COMPARE(Device([](auto& s) { return s.lineIn[0]; }), std::uint8_t{31});
    lineIn->click();
    QTRY_COMPARE(Device([](auto& s) { return s.lineIn[0]; }), std::uint8_t{10});

    // Reset puts the touched groups back as they were at the showing.
    QPushButton* reset = Child<QPushButton>(w, "ResetAudioChangesButton");
    QVERIFY(reset->isEnabled());
    reset->click();
    QVERIFY(!reset->isEnabled());
    QTRY_COMPARE(Device([](auto& s) { return s.tone[0]; }), std::uint8_t{6});
    QCOMPARE(Child<QSlider>(w, "EQLowTrackBar")->value(), 6);
    Child<QSpinBox>(w, "MicComp2Edit")->setValue(-6);
    QTRY_COMPARE(Device([](auto& s) { return s.micComp[0]; }), std::uint8_t{3});

    Close("CentralUnitSettingsMenu");
    QVERIFY(!w->isVisible());
    auto& store = settings::Store();
    QCOMPARE(store.Read(settings::kMicCompLevel_2Mics, -1), 3);
    QVERIFY(!store.Read(settings::kCentralUnitFormShown));
  }

  void delegateUnitSettingsGoOutWhileOpenAndAreCommittedWhenTheWindowHides() {
    auto* w = qobject_cast<UnitSettingsWindow*>(Open("DelegateUnitSettingsMenu", "DelegateSettingForm"));
    QVERIFY(w);
    // The simulator's allowed range is 0..255: a step of 8 per position.
    QCOMPARE(Child<QSlider>(w, "DelSpeakLowLevelSlider")->value(), 160 / 8);
    QCOMPARE(Child<QSlider>(w, "DelSpeakHighLevelSlider")->value(), 177 / 8);
    Child<QSlider>(w, "DelHeadpHighLevelSlider")->setValue(31);
    QTRY_COMPARE(Device([](auto& s) { return std::pair(s.headphones[1], s.commit[1]); }),
                 std::pair(std::uint8_t{248}, std::uint8_t{0}));
    // Both at the bottom: the upper limit is at least 1, the lower one below it.
    Child<QSlider>(w, "DelHeadpLowLevelSlider")->setValue(0);
    Child<QSlider>(w, "DelHeadpHighLevelSlider")->setValue(0);
    QCOMPARE(Child<QSlider>(w, "DelHeadpLowLevelSlider")->value(), 0);
    QTRY_COMPARE(Device([](auto& s) { return std::pair(s.headphones[0], s.headphones[1]); }),
                 std::pair(std::uint8_t{0}, std::uint8_t{1}));

    auto* looseTalk = Child<QLineEdit>(w, "DelLooseTalkTimeEdit");
    const struct {
      const char* text;
      int minutes;  // -1: refused with the message
      int message;
    } times[] = {{"2:29", 2, 0}, {"2:30", 3, 0}, {"45:00", -1, 5200}, {"", -1, 67}};
    for (const auto& t : times) {
      const std::size_t shown = run_.seam->Shown().size();
      looseTalk->setText(QString::fromLatin1(t.text));
      w->DelLooseTalkTimeEditExit();
      if (t.minutes >= 0) {
        QTRY_COMPARE(Device([](auto& s) { return s.looseTalk[0]; }), std::uint8_t(t.minutes));
        QCOMPARE(run_.seam->Shown().size(), shown);
      } else {
        QCOMPARE(run_.seam->Shown().size(), shown + 1);
        QCOMPARE(run_.seam->Shown().back().text, QStr(t.message));
      }
    }
    QCOMPARE(Device([](auto& s) { return s.looseTalk[0]; }), std::uint8_t{3});
    QCOMPARE(Device([](auto& s) { return s.commit[2]; }), std::uint8_t{0});

    // Hiding stores the touched groups and sends them once more, committed.
    Close("DelegateUnitSettingsMenu");
    QTRY_COMPARE(Device([](auto& s) { return std::pair(s.commit[1], s.commit[2]); }),
                 std::pair(std::uint8_t{1}, std::uint8_t{1}));
    auto& store = settings::Store();
    QCOMPARE(store.Read(settings::kDelegateHeadphonesTopLevel), 1);
    QCOMPARE(store.Read(settings::kDelegateLooseTalkTime), 3);

    // Shown again, it shows what the central unit has now; "CU" takes what it had at connect.
    QVERIFY(Open("DelegateUnitSettingsMenu", "DelegateSettingForm"));
    QCOMPARE(looseTalk->text(), QStringLiteral("00:03:00"));
    Child<QPushButton>(w, "GetCUStateButton")->click();
    QCOMPARE(Child<QSlider>(w, "DelHeadpHighLevelSlider")->value(), 176 / 8);
    QTRY_COMPARE(Device([](auto& s) { return std::tuple(s.headphones[0], s.headphones[1], s.looseTalk[0]); }),
                 std::tuple(std::uint8_t{160}, std::uint8_t{176}, std::uint8_t{5}));
  }

  void batteryWindowListsEachUnitOnceInTheOrderSeenAndEmptiesAtAMeeting() {
    auto* w = qobject_cast<BatteryStatusWindow*>(Open("DelegateBattStatusMenu", "BattStatForm"));
    QVERIFY(w);
    QAbstractItemModel* table = w->Table()->model();
    const auto cell = [table](int row, int column) { return table->index(row, column).data().toString(); };
    const auto press = [this](std::uint32_t unit, std::uint8_t level) {
      run_.sim->WithCentralUnit([&](cusim::CentralUnit& u) {
        u.SetBattery(unit, level);
        u.PressKey(unit, cusim::KeyKind::kSpeak);
      });
    };
    press(1002, 187);
    QTRY_COMPARE(table->rowCount(), 1);
    press(kChairman, 186);
    QTRY_COMPARE(table->rowCount(), 2);
    press(1002, 120);  // the same unit again: its row changes, none is added
    QTRY_COMPARE(cell(0, BatteryTableModel::kLevel), QStr(1766));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(cell(0, BatteryTableModel::kName), QStringLiteral("00001002"));
    QCOMPARE(cell(1, BatteryTableModel::kName), QStr(140));
    QCOMPARE(cell(1, BatteryTableModel::kSeat), QStringLiteral("-"));
    QCOMPARE(cell(1, BatteryTableModel::kLevel), QStr(1766));
    QCOMPARE(cell(1, BatteryTableModel::kTime).size(), 8);
    QCOMPARE(table->headerData(BatteryTableModel::kName, Qt::Horizontal).toString(), QStr(1760));
    press(1003, 200);
    QTRY_COMPARE(table->rowCount(), 3);
    QCOMPARE(cell(2, BatteryTableModel::kLevel), QStr(1765));
    // A click on a heading sorts by it; the first column gives the order seen back.
    w->Table()->sortByColumn(BatteryTableModel::kLevel, Qt::AscendingOrder);
    QCOMPARE(cell(0, BatteryTableModel::kName), QStringLiteral("00001002"));
    QCOMPARE(cell(2, BatteryTableModel::kName), QStringLiteral("00001003"));
    w->Table()->sortByColumn(BatteryTableModel::kNumber, Qt::AscendingOrder);
    QCOMPARE(cell(1, BatteryTableModel::kName), QStr(140));

    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
    run_.console->ConferenceDash().StartConferenceButtonClick();
    QCOMPARE(run_.console->MeetingState(), 1);
    QCOMPARE(table->rowCount(), 0);
    press(1003, 190);
    QTRY_COMPARE(table->rowCount(), 1);
    QCOMPARE(cell(0, BatteryTableModel::kName), QStringLiteral("00001003"));
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
    run_.console->ConferenceDash().StopConferenceButtonClick();
    QCOMPARE(table->rowCount(), 0);
    run_.console->SetMeetingState(0);
  }

  void statusWindowKeepsALinkErrorUntilItIsCleared() {
    auto* w = qobject_cast<SystemStatusWindow*>(Open("SoftwareStatusMenu", "StatusBox"));
    QVERIFY(w);
    QCOMPARE(Child<QLabel>(w, "ShowCentSerNum")->text(), QStringLiteral("%1").arg(0x0A1B2C, 8, 10, QLatin1Char('0')));
    QCOMPARE(Child<QLabel>(w, "ShowCentProgVer")->text(), QStringLiteral("2.06"));
    QCOMPARE(Child<QLabel>(w, "DataChannelMuteLevelLabel")->text(), QStringLiteral("1.00") + QStr(18329));
    QCOMPARE(Child<QLabel>(w, "ChannelOneMuteLevelLabel")->text(), QStringLiteral("2.00") + QStr(18329));
    QCOMPARE(SystemStatusWindow::VoltText(255), QStringLiteral("5.00") + QStr(18329));
    auto* error = Child<QLabel>(w, "ShowSerComErr");
    QCOMPARE(error->text(), QStr(9650));

    // A latched error stays however often the window looks again, until the operator clears
    // it: by a double click, by Delete, or by the label's menu entry.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const std::pair<const char*, std::function<void()>> clears[] = {
        {"double click", [error] { QTest::mouseDClick(error, Qt::LeftButton); }},
        {"Delete", [w] { QTest::keyClick(w, Qt::Key_Delete); }},
        {"menu entry", [error] { error->actions().at(0)->trigger(); }}};
    for (const auto& [how, clear] : clears) {
      run_.sim->WrongTypeAnswers(1);  // the controller's next exchange fails: code 6
      QTRY_VERIFY((w->UpdateTimerTimer(), w->ErrorShown()));
      QCOMPARE(error->text(), QStr(9656));
      QCOMPARE(error->palette().color(QPalette::WindowText), QColor(Qt::red));
      w->UpdateTimerTimer();
      QCOMPARE(error->text(), QStr(9656));
      clear();
      QVERIFY2(!w->ErrorShown(), how);
      w->UpdateTimerTimer();
      QCOMPARE(error->text(), QStr(9650));
      QVERIFY(error->palette().color(QPalette::WindowText) != QColor(Qt::red));
    }
    QVERIFY(Child<QLabel>(w, "LinkCountsLabel")->text().contains(QLatin1Char(',')));
    // The vote record matched its stored head at the start; a warning stays in view in red.
    auto* record = Child<QLabel>(w, "VoteRecordStateLabel");
    QCOMPARE(record->text(), QStr(18868));
    w->SetRecordWarning(QStringLiteral("missing entries"));
    QCOMPARE(record->palette().color(QPalette::WindowText), QColor(Qt::red));
    // A reply press while the reply function is off is counted for the operator.
    run_.console->Controller().SetReplyFunction(1);
    run_.console->SetMeetingState(1);
    // (The new setting's pass cancels the requests queued before it: the delegate presses again.)
    const auto pressReply = [this] {
      run_.sim->WithCentralUnit([](cusim::CentralUnit& u) { return u.PressKey(1002, cusim::KeyKind::kReply); });
    };
    QTRY_VERIFY((pressReply(), w->UpdateTimerTimer(), Child<QLabel>(w, "RefusedReplyPressesLabel")->text() != QStringLiteral("0")));
    run_.console->SetMeetingState(0);

    Close("SoftwareStatusMenu");
    QVERIFY(!w->UpdateTimer().isActive());
  }
};

CONSOLE_QTEST_MAIN(UnitWindowsSimTest)
#include "unit_windows_sim_test.moc"
