/*
 * Runs the panel's Qt event loop until the window closes or another part of the program raises the
 * quit flag. Before the window is built it sets the UI language from the console's stored
 * settings. A missing or unknown code falls back to Finnish.
 */
#include "cusim/panel/run_panel.h"

#include <QApplication>
#include <QTimer>

#include "common/string_table.h"
#include "cusim/panel/panel_window.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace cusim::panel {

int RunPanel(int& argc, char** argv, Simulator& simulator, SeatLabels seats,
             const std::string& namesProblem, const std::atomic<bool>& quit) {
  // The QApplication must exist before any widget is built. argc is taken by reference because Qt
  // keeps that reference for the application's lifetime.
  QApplication app(argc, argv);
  // The panel speaks the console's language, as the console's settings keep it (read only).
  const auto language = settings::SettingsStore().StoredText(settings::kLanguage.name);
  strings::SetLanguage(strings::LanguageFromCode(language.value_or(QString()).toStdString())
                           .value_or(strings::Language::Finnish));
  PanelWindow window(simulator, std::move(seats));
  if (!namesProblem.empty()) window.SetNote(QStr(18075).arg(QString::fromStdString(namesProblem)));
  QTimer watch;
  // The flag is polled on the GUI thread at the panel's refresh rate. The acquire load pairs with
  // a release store by whoever sets it.
  QObject::connect(&watch, &QTimer::timeout, &app, [&quit, &app] {
    if (quit.load(std::memory_order_acquire)) app.quit();
  });
  watch.start(PanelWindow::kRefreshMs);
  window.show();
  return app.exec();
}

}  // namespace cusim::panel
