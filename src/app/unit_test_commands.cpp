// The delegate-unit test in the program: its table is made afresh in the database root at
// every start; its menu entry opens the test window modally; while the window is open it gets
// every key press a unit reports and the periodic tick, after the others that take them.

#include "app/console_app.h"
#include "diagnostics/unit_test_window.h"
#include "diagnostics/unit_test_table.h"
#include "platform/paths.h"
#include "settings/settings_store.h"

namespace app {

void ConsoleApp::CreateUnitTest() {
  unitTestTables_ = std::make_unique<unittest::UnitTestTable>();
  // A table that cannot be made is told when the window fails to open it.
  if (!unitTestTables_->DataModuleCreate(paths::DatabaseRoot().toStdString()))
    qWarning("unit-test table: %s", unitTestTables_->LastError().c_str());
  form_->periodicHooks.push_back([this] {
    if (unitTest_) unitTest_->PeriodicTick();
  });
  auto previous = std::move(form_->unitAnswered);
  form_->unitAnswered = [this, previous](std::uint32_t unit, int value) {
    if (previous) previous(unit, value);
    if (unitTest_) unitTest_->UnitKeyPressed(unit, value);
  };
}

void ConsoleApp::SetUnitTestCommand() {
  if (!unitTestTables_) return;
  SetCommand("TestDelegateUnitsMenu", [this] {
    UnitTestWindow window(*controller_, seats_, *unitTestTables_, settings::Store(), form_.get());
    unitTest_ = &window;
    window.exec();
    unitTest_ = nullptr;
  });
}

}  // namespace app
