#include <QMenu>
#include <QPushButton>
#include <QSplashScreen>
#include <QTabWidget>
#include <QTest>

#include "../dialogs/when_shown.h"
#include "app/program_entry.h"
#include "console_over_simulator.h"
#include "keyboard_walk.h"
#include "meeting/meeting_dashboard.h"
#include "platform/ui_locale.h"
#include "settings/settings_store.h"
#include "support/qtest_main.h"
#include "text_walk.h"
#include "vote/majority_rules_editor.h"

// Every window of the console, as a keyboard and screen-reader user meets it: each control
// Tab reaches has a name, each symbol button a tooltip, no two mnemonics of a window share
// a letter, Tab reaches every control and comes back, and every text shown is of the
// program's language. The language is the setting's, as the program reads it at start:
// CONSOLE_TEST_LANGUAGE (fi when unset; ctest runs the walk in each language).
class KeyboardAccessTest : public QObject {
  Q_OBJECT

  ConsoleOverSimulator run_;

  // The console's own windows: not its menus, tooltips or the splash.
  static QList<QWidget*> Windows() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMenu*>(w) || qobject_cast<QSplashScreen*>(w) || w->objectName().isEmpty()) continue;
      const Qt::WindowType type = w->windowType();
      if (type != Qt::Window && type != Qt::Dialog && type != Qt::Tool) continue;
      out.push_back(w);
    }
    return out;
  }

  // The walks see the page a tab widget shows: every other page is shown in turn for its
  // mnemonics and texts, then the shown one again.
  static QStringList WalkEveryPage(QWidget* window) {
    QStringList failures = keyboardwalk::Failures(window) + textwalk::ForeignTexts(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
      if (tabs->window() != window || !tabs->isVisibleTo(window)) continue;
      const int shown = tabs->currentIndex();
      for (int i = 0; i < tabs->count(); ++i) {
        if (i == shown) continue;
        tabs->setCurrentIndex(i);
        failures += keyboardwalk::MnemonicClashes(window) + textwalk::ForeignTexts(window);
      }
      tabs->setCurrentIndex(shown);
    }
    failures.removeDuplicates();
    return failures;
  }

 private slots:
  void initTestCase() {
    settings::Store().WriteTextSetting(settings::kLanguage.name, qEnvironmentVariable("CONSOLE_TEST_LANGUAGE", "fi"));
    QCOMPARE(app::CommandLine({}), std::optional<int>());
    QCOMPARE(QString::fromStdString(strings::LanguageCode(strings::CurrentLanguage())),
             qEnvironmentVariable("CONSOLE_TEST_LANGUAGE", "fi"));
    uilocale::UseProgramLanguage();
    QVERIFY(run_.Start());
    SeatDelegate(*run_.console, 1, 1001, "Aino", "Aalto");  // a seat with a unit: the unit test can open
  }
  void cleanupTestCase() { run_.Quit(); }

  void everyWindowIsUsableByKeyboardAndNamed_data() {
    QTest::addColumn<QWidget*>("window");
    for (QWidget* w : Windows()) QTest::newRow(qPrintable(w->objectName())) << w;
  }
  void everyWindowIsUsableByKeyboardAndNamed() {
    QFETCH(QWidget*, window);
    const bool wasVisible = window->isVisible();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QStringList failures = WalkEveryPage(window);
    if (!wasVisible) window->hide();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n  "))));
  }

  // The windows a menu entry opens as dialogs of their own, walked while they are open.
  void dialogsOpenedFromTheMenusAreUsableByKeyboardAndNamed_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("settings") << "ConfigureMenu" << "TConfigure";
    QTest::newRow("display configuration") << "ConfigureMainDisplayMenu" << "ConfigureMainDisplayForm";
    QTest::newRow("about") << "AboutMenu" << "AboutForm";
    QTest::newRow("keyboard shortcuts") << "ShortcutsMenu" << "ShortcutsForm";
    QTest::newRow("database manager") << "ManageDatabaseMenu" << "ManageDatabaseForm";
    QTest::newRow("unit test") << "TestDelegateUnitsMenu" << "TDelegateUnitTestForm";
  }
  void dialogsOpenedFromTheMenusAreUsableByKeyboardAndNamed() {
    QFETCH(QString, entry);
    QFETCH(QString, window);
    auto* action = run_.console->Form().findChild<QAction*>(entry);
    QVERIFY(action && action->isEnabled());
    bool walked = false;
    QStringList failures;
    WhenShown::Next(window, [&](QWidget* w) {
      failures = WalkEveryPage(w);
      walked = true;
      w->close();
    });
    action->trigger();
    QTRY_VERIFY(walked);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n  "))));
  }

  // Windows opened from other windows: the seat-view editor (and its tool window) from the
  // display configuration, the majority rules from the vote dashboard.
  void seatViewEditorIsUsableByKeyboardAndNamed() {
    QStringList failures;
    bool walked = false;
    WhenShown::Next(QStringLiteral("ConfigureMainDisplayForm"), [&](QWidget* config) {
      WhenShown::Next(QStringLiteral("EditVRSeatingForm"), [&](QWidget* editor) {
        failures = keyboardwalk::Failures(editor);
        for (QWidget* tool : QApplication::topLevelWidgets())
          if (tool != editor && tool->isVisible() && tool->parentWidget() == editor)
            failures += keyboardwalk::Failures(tool);
        walked = true;
        editor->close();
      });
      auto* edit = config->findChild<QPushButton*>(QStringLiteral("EditVoteResultSeatingButton"));
      if (edit && edit->isEnabled()) edit->click();
      config->close();
    });
    run_.console->Form().findChild<QAction*>(QStringLiteral("ConfigureMainDisplayMenu"))->trigger();
    QTRY_VERIFY(walked);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n  "))));
  }
  // Tab walks the meeting's window as it is read (its enabled controls before a meeting).
  void meetingWindowTabFollowsTheLayout() {
    QWidget& dash = run_.console->ConferenceDash();
    dash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dash));
    const QStringList order = keyboardwalk::TabOrder(&dash);
    dash.hide();
    QCOMPARE(order, QStringList({"StartConferenceButton", "EditAgendaButton", "MatterOrderEdit", "CloseButton"}));
  }
  void majorityRulesEditorIsUsableByKeyboardAndNamed() {
    MajorityRulesEditor editor(vote::ParseRules(vote::DefaultRulesText()));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QStringList failures = keyboardwalk::Failures(&editor);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n  "))));
  }
};

CONSOLE_QTEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
