// The database manager in the whole console against the simulator: its menu entry behind
// the password, the tables closed while it is up, and a set change that reopens the tables
// in the chosen set, shows the editors again and names the set in the status bar.

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../dialogs/when_shown.h"
#include "app/console_app.h"
#include "cusim/simulator.h"
#include "database/manage_database_form.h"
#include "dialogs/input_string_form.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "editors/edit_delegate_form.h"
#include "mainwindow/main_form.h"
#include "settings/password.h"
#include "settings/settings_store.h"
#include "console_quit.h"
#include "support/qtest_main.h"

class DatabaseManagerTest : public QObject {
  Q_OBJECT

  std::unique_ptr<cusim::Simulator> sim_;
  std::unique_ptr<dialogs::MessageBoxSeam> seam_;
  std::unique_ptr<app::ConsoleApp> console_;

  db::TDM1& Dm() { return console_->Tables(); }
  QAction* Menu() { return console_->Form().findChild<QAction*>(QStringLiteral("ManageDatabaseMenu")); }
  // Opens the manager; in it, action runs and then the set in row is chosen by double click.
  void Manage(std::function<void(TManageDatabaseForm&)> action, int row) {
    bool tablesClosed = false;
    WhenShown::Next(QStringLiteral("ManageDatabaseForm"), [&, action, row](QWidget* w) {
      auto& form = *static_cast<TManageDatabaseForm*>(w);
      tablesClosed = !Dm().DelegateTable.Active();
      if (action) action(form);
      form.AvailableDatabasesListBoxDblClick(row);
    });
    Menu()->trigger();
    QVERIFY(tablesClosed);
  }
  static void AddSet(TManageDatabaseForm& form, const QString& name) {
    WhenShown::Next(QStringLiteral("InputStringForm"), [name](QWidget* w) {
      static_cast<TInputStringForm*>(w)->SetInputText(name);
      static_cast<TInputStringForm*>(w)->accept();
    });
    form.findChild<QToolButton*>(QStringLiteral("AddButton"))->click();
  }

 private slots:
  void init() {
    sim_ = std::make_unique<cusim::Simulator>(cusim::SimulatorOptions{});
    QVERIFY(sim_->Open());
    QVERIFY(sim_->Start());
    settings::Store().Write(settings::kComPort, QString::fromStdString(sim_->ConsolePath()));
    seam_ = std::make_unique<dialogs::MessageBoxSeam>();
    console_ = std::make_unique<app::ConsoleApp>();
    console_->FormCreate(nullptr);
  }
  void cleanup() {
    QuitConsole(*seam_, *console_);
    console_.reset();
    seam_.reset();
    sim_.reset();
  }

  void aSetChangeReopensTheTablesInTheChosenSetAndRebuildsTheEditors() {
    Dm().DelegateTable.Insert();
    Dm().DelegateTable.Set("FirstName", std::string("Aino"));
    Dm().DelegateTable.Set("LastName", std::string("Laine"));
    QVERIFY(Dm().DelegateTable.Post());
    const auto standard = Dm().DatabaseFolder();
    console_->DelegateEditor().show();
    QVERIFY(Menu()->isEnabled());
    Manage([](TManageDatabaseForm& form) { AddSet(form, QStringLiteral("Toinen")); }, 1);
    QCOMPARE(Dm().DatabaseFolder(), standard.parent_path() / "DB_1");
    QVERIFY(Dm().DelegateTable.Active());
    QCOMPARE(Dm().DelegateCount(), 0);
    QCOMPARE(console_->Form().StatusText(3), QStringLiteral("Toinen"));
    QVERIFY(console_->DelegateEditor().isVisible());
    QCOMPARE(console_->DatabaseSets().selected, 1);
    Manage({}, 0);  // back: the delegate is there
    QCOMPARE(Dm().DatabaseFolder(), standard);
    QCOMPARE(Dm().DelegateCount(), 1);
    QCOMPARE(console_->Form().StatusText(3), QStringLiteral("Standard"));
    QVERIFY(seam_->Shown().empty());  // no failure was shown
    console_->SetMeetingState(1);
    QVERIFY(!Menu()->isEnabled());
    console_->SetMeetingState(0);
  }

  void theManagerIsBehindThePasswordWhenItsSwitchIsOn() {
    password::SetAccessPassword(settings::Store(), QStringLiteral("salasana"));
    settings::Store().Write(settings::kMVDB_4b, true);
    console_->FormClose();  // the password is read at start: start again
    console_->FormDestroy();
    console_ = std::make_unique<app::ConsoleApp>();
    console_->FormCreate(nullptr);
    WhenShown::Next(QStringLiteral("InputStringForm"), [](QWidget* w) { static_cast<TInputStringForm*>(w)->reject(); });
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
