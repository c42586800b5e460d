#pragma once
// The program entry's checks and the run of the message loop.

#include <QString>
#include <QStringList>
#include <optional>

class QApplication;

namespace app {

// The application title, and the title of the main window.
inline const QString kApplicationTitle = QStringLiteral("Zazuded Aradoza");

// The arguments less Qt's own options (-platform NAME, -style NAME, ...), which the
// application takes when it opens the display.
QStringList ProgramArguments(const QStringList& arguments);

// Takes every "--language CODE" (or "--language=CODE") out of the arguments; the last one's
// code (empty when its value is missing).
std::optional<QString> TakeLanguageOption(QStringList& arguments);

// The program's own command line, read before any display is opened. It first chooses the
// program's language: --language fi|en for this run, else the setting Language, else Finnish
// (an unknown code is refused). Then: --verify-record FILE
// [--key KEY] [--expect HASH] checks the record and gives its exit code; --help prints the usage and
// --version the program's name and version (the project's version in the build), both giving 0; anything
// else (also --verify-record without its file) is refused with the reason, the usage and 2;
// nothing given, no exit code: the program runs.
std::optional<int> CommandLine(const QStringList& arguments);

// Runs the console in an existing QApplication; returns the exit code (always 0).
int RunConsole(QApplication& application);

}  // namespace app
