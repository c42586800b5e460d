#include <QMainWindow>
#include <QTest>

#include "app/program_entry.h"
#include "mainwindow/main_form.h"
#include "support/qtest_main.h"

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void showsUnderItsName() {
    TMainForm form;
    form.setWindowTitle(app::kApplicationTitle);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Zazuded Aradoza"));
  }
};

CONSOLE_QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
