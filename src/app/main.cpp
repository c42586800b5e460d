#include <QApplication>
#include <cstring>
#include <iostream>

#include "app/program_entry.h"
#include "record/record_file.h"

int main(int argc, char* argv[]) {
  // The record check needs no screen: it runs before the application opens one.
  if (argc == 3 && std::strcmp(argv[1], "--verify-record") == 0) return record::VerifyCommand(argv[2], std::cout);
  // So does the usage.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    return *app::CommandLine({QString::fromLocal8Bit(argv[1])});
  QApplication application(argc, argv);  // takes Qt's own options (-platform, -style, ...)
  if (const auto refused = app::CommandLine(QApplication::arguments().mid(1))) return *refused;
  return app::RunConsole(application);
}
