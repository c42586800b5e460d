#include "cusim/panel/run_panel.h"

#include <QApplication>
#include <QTimer>

#include "cusim/panel/panel_window.h"
#include "platform/qt_strings.h"

namespace cusim::panel {

int RunPanel(int& argc, char** argv, Simulator& simulator, SeatLabels seats,
             const std::string& namesProblem, const std::atomic<bool>& quit) {
  QApplication app(argc, argv);
  PanelWindow window(simulator, std::move(seats));
  if (!namesProblem.empty()) window.SetNote(QStr(18075).arg(QString::fromStdString(namesProblem)));
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, &app, [&quit, &app] {
    if (quit.load(std::memory_order_acquire)) app.quit();
  });
  watch.start(PanelWindow::kRefreshMs);
  window.show();
  return app.exec();
}

}  // namespace cusim::panel
