#include <QApplication>

#include "app/program_entry.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);  // takes Qt's own options (-platform, -style, ...)
  if (const auto refused = app::CommandLine(QApplication::arguments().mid(1))) return *refused;
  return app::RunConsole(application);
}
