#include <QAction>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>

#include "../dialogs/when_shown.h"
#include "app/console_app.h"
#include "controller/conference_controller.h"
#include "cusim/simulator.h"
#include "dialogs/input_string_dialog.h"
#include "dialogs/message_box.h"
#include "display/audience_display.h"
#include "settings/password.h"
#include "settings/settings_store.h"
#include "support/qtest_main.h"

// The main window's menus and toolbar: which entries are enabled when, and the password.
class MainMenusTest : public QObject {
  Q_OBJECT

  static bool Enabled(app::ConsoleApp& console, const char* name) {
    auto* action = console.Form().findChild<QAction*>(QString::fromLatin1(name));
    return action != nullptr && action->isEnabled();
  }
  static void Type(const QString& text) {
    WhenShown::Next(QStringLiteral("InputStringForm"), [text](QWidget* w) {
      auto* form = static_cast<InputStringDialog*>(w);
      form->SetInputText(text);
      form->accept();
    });
  }

 private slots:
  // (connected, meeting state, vote mode) → the entries enabled. Without the central unit a
  // running meeting can still be ended, but no vote started. Entries of windows that do
  // not exist yet are disabled whatever the state; the test gives three of them commands.
  // The database manager needs no central unit, only that no meeting or vote runs.
  void entriesFollowTheStateOfTheConsole() {
    cusim::Simulator sim;
    QVERIFY(sim.Open());
    QVERIFY(sim.Start());
    dialogs::MessageBoxSeam seam;
    struct Case {
      bool connected;
      int meeting;
      bool voteMode;
      bool conference, rollCall, vote, unitTest, database;
    };
    const Case cases[] = {
        {true, 0, false, true, true, false, true, true},
        {true, 1, false, true, false, true, false, false},
        {true, 3, false, true, false, false, false, false},
        {true, 1, true, false, false, false, false, false},
        {false, 0, false, false, false, false, true, true},
        {false, 1, false, true, false, false, false, false},  // the meeting can end; no vote
    };
    for (const bool connected : {true, false}) {
      settings::Store().Write(settings::kComPort, connected ? QString::fromStdString(sim.ConsolePath())
                                                            : QStringLiteral("/dev/no-such-port"));
      app::ConsoleApp console;
      console.FormCreate(nullptr);
      for (const char* name : {"ControlRollCallMenu", "ControlVoteMenu", "TestDelegateUnitsMenu"})
        console.SetCommand(name, [] {});
      seats::SeatList list;
      list.seats.push_back({});
      list.seats.back().unitId = 1001;
      console.Seats().Publish(list);
      for (const Case& c : cases) {
        if (c.connected != connected) continue;
        const QByteArray where = QStringLiteral("connected %1, meeting %2, vote mode %3")
                                     .arg(connected)
                                     .arg(c.meeting)
                                     .arg(c.voteMode)
                                     .toUtf8();
        console.SetMeetingState(c.meeting);
        console.Controller().SetVoteDashOpen(c.voteMode);
        console.UpdateCommands();
        QVERIFY2(Enabled(console, "ControlConferenceMenu") == c.conference, where);
        QVERIFY2(Enabled(console, "ShowConferenceControllerButton") == c.conference, where);
        QVERIFY2(Enabled(console, "ControlRollCallMenu") == c.rollCall, where);
        QVERIFY2(Enabled(console, "ControlVoteMenu") == c.vote, where);
        QVERIFY2(Enabled(console, "ShowVoteControllerButton") == c.vote, where);
        QVERIFY2(Enabled(console, "TestDelegateUnitsMenu") == c.unitTest, where);
        QVERIFY2(Enabled(console, "ManageDatabaseMenu") == c.database, where);
        QVERIFY2(Enabled(console, "ConfigureMenu") == !c.voteMode, where);
        QVERIFY2(Enabled(console, "RzToolbarButton5") == !c.voteMode, where);
        // The display's configuration: only between meetings and votes.
        QVERIFY2(Enabled(console, "ConfigureMainDisplayMenu") == (c.meeting == 0 && !c.voteMode), where);
        // The audio and unit windows: whenever the console controls the central unit.
        for (const char* unitWindow : {"SoftwareStatusMenu", "CentralUnitSettingsMenu", "DelegateUnitSettingsMenu",
                                       "DelegateBattStatusMenu", "ShowDelegateBattStatus"})
          QVERIFY2(Enabled(console, unitWindow) == connected, where + unitWindow);
        QVERIFY2(Enabled(console, "EditDelegateListMenu") == !c.voteMode, where);
        QVERIFY2(Enabled(console, "EditSeatingListMenu") == !c.voteMode && Enabled(console, "ExitMenu"), where);
      }
      console.Controller().SetVoteDashOpen(false);
      console.SetMeetingState(0);
      console.QuitWithoutQuestions();
      console.FormDestroy();
    }
  }

  // Every toolbar button says what it does, also to a screen reader.
  void toolbarButtonsAreNamed() {
    settings::Store().Write(settings::kComPort, QStringLiteral("/dev/no-such-port"));
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    auto* bar = console.Form().findChild<QToolBar*>(QStringLiteral("MainToolbar"));
    QVERIFY(bar);
    QCOMPARE(bar->actions().size(), 11);
    for (QAction* button : bar->actions()) {
      QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
      // The tooltip may add the keys after the name ("... (F2)").
      const QString name = bar->widgetForAction(button)->accessibleName();
      QVERIFY2(!name.isEmpty() && button->toolTip().startsWith(name), qPrintable(button->toolTip()));
    }
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }

  // The main-display entry and its button show and hide the audience display; its mark is
  // the operator's wish, cleared when the display is closed by hand and kept for the next
  // start; with OnlyShowMainDisplayDuringVote the display waits for a vote.
  void displayEntryShowsTheAudienceDisplay() {
    settings::Store().Write(settings::kComPort, QStringLiteral("/dev/no-such-port"));
    for (const bool onlyDuringVote : {false, true}) {
      settings::Store().Write(settings::kOnlyShowMainDisplayDuringVote, onlyDuringVote);
      settings::Store().Write(settings::kDisplayFormShown, false);
      dialogs::MessageBoxSeam seam;
      app::ConsoleApp console;
      console.FormCreate(nullptr);
      auto* entry = console.Form().findChild<QAction*>(QStringLiteral("UserInformationMenu"));
      auto* button = console.Form().findChild<QAction*>(QStringLiteral("ShowUserInformationToolbarButton"));
      QVERIFY(entry && entry->isCheckable() && entry->isEnabled() && button->isEnabled());
      AudienceDisplay& display = console.Display();
      QVERIFY(!display.isVisible());
      button->trigger();
      QVERIFY(entry->isChecked());
      QCOMPARE(display.isVisible(), !onlyDuringVote);
      console.ShowDisplayForVote(true);
      QVERIFY(display.isVisible());
      console.ShowDisplayForVote(false);
      QCOMPARE(display.isVisible(), !onlyDuringVote);
      QVERIFY(entry->isChecked());
      if (!onlyDuringVote) {
        display.close();
        QVERIFY(!entry->isChecked());
        entry->trigger();
      }
      QVERIFY(entry->isChecked());
      console.QuitWithoutQuestions();
      console.FormDestroy();
      QVERIFY(settings::Store().Read(settings::kDisplayFormShown));
    }
  }

  // The guarded entries ask the password when their area switch is on (one password is not
  // enough here, so each one asks): cancelled, the window stays as it was; with the switch
  // off nothing is asked and the entry shows its window and hides it again.
  void guardedEntriesAskThePasswordWhenTheirSwitchIsOn() {
    cusim::Simulator sim;
    QVERIFY(sim.Open());
    QVERIFY(sim.Start());
    settings::Store().Write(settings::kComPort, QString::fromStdString(sim.ConsolePath()));
    password::SetAccessPassword(settings::Store(), QStringLiteral("Salainen"));
    settings::Store().Write(settings::kBasicSDAFData_22a, false);
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    QCOMPARE(console.ConnectionState(), std::uint8_t{0});
    const struct {
      const char* entry;
      const settings::BoolSetting* areaSwitch;
      const char* window;
    } guards[] = {{"EditDelegateListMenu", &settings::kMVDB_3a, "EditDelegateForm"},
                  {"EditSeatingListMenu", &settings::kMVDB_4a, "EditSeatingForm"},
                  {"DelegateUnitSettingsMenu", &settings::kMVDB_1a, "DelegateSettingForm"},
                  {"CentralUnitSettingsMenu", &settings::kMVDB_1b, "SoundControlForm"}};
    for (const auto& g : guards) {
      auto* entry = console.Form().findChild<QAction*>(QString::fromLatin1(g.entry));
      QWidget* window = nullptr;
      for (QWidget* top : QApplication::allWidgets())
        if (top->isWindow() && top->objectName() == QLatin1String(g.window)) window = top;
      QVERIFY2(entry && entry->isEnabled() && window, g.entry);
      settings::Store().Write(*g.areaSwitch, true);
      bool asked = false;
      WhenShown::Next(QStringLiteral("InputStringForm"), [&asked](QWidget* w) {
        asked = true;
        static_cast<QDialog*>(w)->reject();
      });
      entry->trigger();
      QVERIFY2(asked, g.entry);
      QVERIFY2(!window->isVisible() && !entry->isChecked(), g.entry);
      settings::Store().Write(*g.areaSwitch, false);
      entry->trigger();  // a question here would wait for ever: none may come
      QVERIFY2(window->isVisible() && entry->isChecked(), g.entry);
      entry->trigger();
      QVERIFY2(!window->isVisible() && !entry->isChecked(), g.entry);
    }
    password::SetAccessPassword(settings::Store(), QString());
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }

  // Three wrong passwords in a row make the next try wait, even a right one.
  void threeWrongPasswordsMakeTheNextTryWait() {
    settings::Store().Write(settings::kComPort, QStringLiteral("/dev/no-such-port"));
    password::SetAccessPassword(settings::Store(), QStringLiteral("Salainen"));
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    console.passwordLockout = std::chrono::hours(1);
    const QStringList answers = {"a", "b", "c", "Salainen"};
    // Each answer is typed when the dialog shows again after the message about the last.
    std::function<void(int)> answerFrom = [&](int k) {
      WhenShown::Next(QStringLiteral("InputStringForm"), [&, k](QWidget* w) {
        auto* form = static_cast<InputStringDialog*>(w);
        if (k + 1 < answers.size()) {
          answerFrom(k + 1);
        } else {
          WhenShown::Next(QStringLiteral("InputStringForm"), [](QWidget* next) { static_cast<QDialog*>(next)->reject(); });
        }
        form->SetInputText(answers[k]);
        form->accept();
      });
    };
    answerFrom(0);
    const std::size_t before = seam.Shown().size();  // the start-up's port message
    QVERIFY(!console.AskPassword());
    const QString wrong = QStringLiteral("Väärä salasana!");
    const QString wait = QStringLiteral("Väärä salasana kolme kertaa. Odota 3600 sekuntia ennen seuraavaa yritystä.");
    QCOMPARE(seam.Shown().size(), before + 4);
    QCOMPARE(seam.Shown()[before].text, wrong);
    QCOMPARE(seam.Shown()[before + 1].text, wrong);
    QCOMPARE(seam.Shown()[before + 2].text, wait);
    QCOMPARE(seam.Shown()[before + 3].text, wait);  // the right password waits too
    password::SetAccessPassword(settings::Store(), QString());
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }
};

CONSOLE_QTEST_MAIN(MainMenusTest)
#include "main_menus_test.moc"
