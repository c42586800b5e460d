#pragma once
// The program entry's checks and the run of the message loop.

#include <QString>
#include <QStringList>
#include <optional>

class QApplication;

namespace app {

// The application title, and the title of the main window.
inline const QString kApplicationTitle = QStringLiteral("Zazuded Aradoza");

// The program reads no command line (Qt takes its own options first) but for the record
// check, which main runs before the application (--verify-record FILE): --help prints the
// usage and gives the exit code 0, anything else is refused with the usage and 2; nothing
// given, no exit code: the program runs.
std::optional<int> CommandLine(const QStringList& arguments);

// Runs the console in an existing QApplication; returns the exit code (always 0).
int RunConsole(QApplication& application);

}  // namespace app
