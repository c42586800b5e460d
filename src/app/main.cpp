#include <QApplication>

#include "app/program_entry.h"

int main(int argc, char* argv[]) {
  // The command line is read before the application opens a display: a refused option, the
  // usage and the record check need none.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (const auto exitCode = app::CommandLine(app::ProgramArguments(arguments))) return *exitCode;
  QApplication application(argc, argv);  // takes Qt's own options (-platform, -style, ...)
  return app::RunConsole(application);
}
