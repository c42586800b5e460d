#pragma once
// The program entry's checks and the run of the message loop.

#include <QString>

class QApplication;

namespace app {

// The application title, and the title of the main window.
inline const QString kApplicationTitle = QStringLiteral("Zazuded Aradoza");

// Runs the console in an existing QApplication; returns the exit code (always 0).
int RunConsole(QApplication& application);

}  // namespace app
