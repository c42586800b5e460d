// The database manager in the whole console against the simulator: its menu entry behind
// the password, the tables closed while it is up, and a set change that reopens the tables
// in the chosen set, shows the editors again, names the set in the status bar and checks
// the set's vote record against its stored head.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "../dialogs/when_shown.h"
#include "app/console_app.h"
#include "cusim/simulator.h"
#include "editors/database_manager.h"
#include "dialogs/input_string_dialog.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "editors/delegate_list_editor.h"
#include "mainwindow/main_window.h"
#include "platform/qt_strings.h"
#include "record/record_head.h"
#include "settings/password.h"
#include "settings/settings_store.h"
#include "console_over_simulator.h"
#include "support/qtest_main.h"

class DatabaseManagerTest : public QObject {
  Q_OBJECT

  ConsoleOverSimulator run_;

  db::ParticipantData& Dm() { return run_.console->Tables(); }
  QAction* Menu() { return run_.console->Form().findChild<QAction*>(QStringLiteral("ManageDatabaseMenu")); }
  // Opens the manager; in it, action runs and then the set in row is chosen by double click.
  void Manage(std::function<void(DatabaseManager&)> action, int row) {
    bool tablesClosed = false;
    WhenShown::Next(QStringLiteral("ManageDatabaseForm"), [&, action, row](QWidget* w) {
      auto& form = *static_cast<DatabaseManager*>(w);
      tablesClosed = !Dm().DelegateTable.Active();
      if (action) action(form);
      form.AvailableDatabasesListBoxDblClick(row);
    });
    Menu()->trigger();
    QVERIFY(tablesClosed);
  }
  static void AddSet(DatabaseManager& form, const QString& name) {
    WhenShown::Next(QStringLiteral("InputStringForm"), [name](QWidget* w) {
      static_cast<InputStringDialog*>(w)->SetInputText(name);
      static_cast<InputStringDialog*>(w)->accept();
    });
    form.findChild<QToolButton*>(QStringLiteral("AddButton"))->click();
  }

 private slots:
  void init() {
    QVERIFY(run_.Start());
  }
  void cleanup() {
    run_.Quit();
  }

  void aSetChangeReopensTheTablesInTheChosenSetAndRebuildsTheEditors() {
    Dm().DelegateTable.Insert();
    Dm().DelegateTable.Set("FirstName", std::string("Aino"));
    Dm().DelegateTable.Set("LastName", std::string("Laine"));
    QVERIFY(Dm().DelegateTable.Post());
    const auto standard = Dm().DatabaseFolder();
    run_.console->DelegateEditor().show();
    QVERIFY(Menu()->isEnabled());
    Manage([](DatabaseManager& form) { AddSet(form, QStringLiteral("Toinen")); }, 1);
    QCOMPARE(Dm().DatabaseFolder(), standard.parent_path() / "DB_1");
    QVERIFY(Dm().DelegateTable.Active());
    QCOMPARE(Dm().DelegateCount(), 0);
    QCOMPARE(run_.console->Form().StatusText(3), QStringLiteral("Toinen"));
    QVERIFY(run_.console->DelegateEditor().isVisible());
    QCOMPARE(run_.console->DatabaseSets().selected, 1);
    Manage({}, 0);  // back: the delegate is there
    QCOMPARE(Dm().DatabaseFolder(), standard);
    QCOMPARE(Dm().DelegateCount(), 1);
    QCOMPARE(run_.console->Form().StatusText(3), QStringLiteral("Standard"));
    QVERIFY(run_.seam->Shown().empty());  // no failure was shown
    run_.console->SetMeetingState(1);
    QVERIFY(!Menu()->isEnabled());
    run_.console->SetMeetingState(0);
  }

  // Switching back to a set checks its vote record against the head stored in it, as the
  // start does: a record cut short while another set was open is told in a message box and
  // in the system status, and set aside; a whole one passes without a word.
  void aSetSwitchChecksTheSetsRecordAgainstItsHead_data() {
    QTest::addColumn<bool>("cut");
    QTest::newRow("the record whole") << false;
    QTest::newRow("the last entry cut away") << true;
  }
  void aSetSwitchChecksTheSetsRecordAgainstItsHead() {
    QFETCH(bool, cut);
    const auto standard = Dm().DatabaseFolder();
    const auto file = standard / record::kFileName;
    std::filesystem::remove(file);
    for (const char* object : {"{\"kind\":\"vote\",\"serial\":1}", "{\"kind\":\"vote\",\"serial\":2}"})
      QVERIFY(record::AppendAnchored(standard, object, nullptr).headError.empty());
    if (run_.console->DatabaseSets().list.sets.size() < 2)
      Manage([](DatabaseManager& form) { AddSet(form, QStringLiteral("Toinen")); }, 1);
    else
      Manage({}, 1);
    QCOMPARE(run_.console->DatabaseSets().selected, 1);
    if (cut) {
      std::ifstream in(file);
      const std::string first((std::istreambuf_iterator<char>(in)), {});
      std::ofstream(file, std::ios::trunc) << first.substr(0, first.find('\n') + 1);
    }
    const auto shown = run_.seam->Shown().size();
    Manage({}, 0);
    QCOMPARE(Dm().DatabaseFolder(), standard);
    auto* state = run_.console->Form().findChild<QLabel*>(QStringLiteral("VoteRecordStateLabel"));
    QVERIFY(state);
    if (!cut) {
      QCOMPARE(run_.seam->Shown().size(), shown);
      QCOMPARE(state->text(), QStr(18868));
      QVERIFY(std::filesystem::exists(file));
      return;
    }
    QCOMPARE(run_.seam->Shown().size(), shown + 1);
    const QString warning = run_.seam->Shown().back().text;
    QVERIFY2(warning.startsWith(QStr(18865).section(QLatin1Char('('), 0, 0)), qPrintable(warning));
    QCOMPARE(state->text(), warning);
    QVERIFY(!std::filesystem::exists(file));  // set aside, never continued
  }

  void theManagerIsBehindThePasswordWhenItsSwitchIsOn() {
    password::SetAccessPassword(settings::Store(), QStringLiteral("salasana"));
    settings::Store().Write(settings::kMVDB_4b, true);
    run_.console->FormClose();  // the password is read at start: start again
    run_.console->FormDestroy();
    run_.console = std::make_unique<app::ConsoleApp>();
    run_.console->FormCreate(nullptr);
    WhenShown::Next(QStringLiteral("InputStringForm"), [](QWidget* w) { static_cast<InputStringDialog*>(w)->reject(); });
    const auto shown = std::make_shared<bool>(false);
    WhenShown::Next(QStringLiteral("ManageDatabaseForm"), [shown](QWidget* w) {
      *shown = true;
      static_cast<QDialog*>(w)->reject();
    });
    Menu()->trigger();
    QVERIFY(!*shown);
    QVERIFY(Dm().DelegateTable.Active());
    password::SetAccessPassword(settings::Store(), QString());
  }
};

CONSOLE_QTEST_MAIN(DatabaseManagerTest)
#include "database_manager_test.moc"
