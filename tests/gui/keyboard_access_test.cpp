#include <QMenu>
#include <QSplashScreen>
#include <QTest>

#include "../dialogs/when_shown.h"
#include "console_over_simulator.h"
#include "keyboard_walk.h"
#include "support/qtest_main.h"

// Every window of the console, as a keyboard and screen-reader user meets it: each control
// Tab reaches has a name, each symbol button a tooltip, no two mnemonics of a window share
// a letter, and Tab reaches every control and comes back.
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

 private slots:
  void initTestCase() { QVERIFY(run_.Start()); }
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
    const QStringList failures = keyboardwalk::Failures(window);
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
  }
  void dialogsOpenedFromTheMenusAreUsableByKeyboardAndNamed() {
    QFETCH(QString, entry);
    QFETCH(QString, window);
    auto* action = run_.console->Form().findChild<QAction*>(entry);
    QVERIFY(action && action->isEnabled());
    bool walked = false;
    QStringList failures;
    WhenShown::Next(window, [&](QWidget* w) {
      failures = keyboardwalk::Failures(w);
      walked = true;
      w->close();
    });
    action->trigger();
    QTRY_VERIFY(walked);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("\n  "))));
  }
};

CONSOLE_QTEST_MAIN(KeyboardAccessTest)
#include "keyboard_access_test.moc"
