// Start-up of the console, from its creation to the main window shown, with a set of
// 5,000 delegates and 500 seats and the simulator answering at once.

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/console_app.h"
#include "bench_set.h"
#include "cusim/simulator.h"
#include "database/set_list.h"
#include "dialogs/message_box.h"
#include "platform/paths.h"
#include "settings/settings_store.h"

int main(int argc, char** argv) {
  const auto home = std::filesystem::temp_directory_path() / ("startup-bench-" + std::to_string(getpid()));
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
    std::filesystem::create_directories(home / name);
    std::filesystem::permissions(home / name, std::filesystem::perms::owner_all);
    setenv(name, (home / name).c_str(), 1);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Menvira"));
  QApplication::setApplicationName(QStringLiteral("VERevedev"));

  const auto sets = db::PrepareDatabaseSets(paths::DatabaseRoot().toStdString(), 0, "Standard");
  benchset::Fill(sets.currentFolder);
  cusim::Simulator sim;
  if (!sim.Open() || !sim.Start()) return 1;
  settings::Store().Write(settings::kComPort, QString::fromStdString(sim.ConsolePath()));
  dialogs::MessageBoxSeam seam;  // nothing may wait for a person

  int rc = 0;
  {
    const auto t0 = std::chrono::steady_clock::now();
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    console.Form().show();
    QApplication::processEvents();
    const auto t1 = std::chrono::steady_clock::now();
    if (console.ConnectionState() != 0 || console.Tables().DelegateCount() != 5000) rc = 1;
    std::printf("startup: %.1f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count());
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }
  std::filesystem::remove_all(home);
  return rc;
}
