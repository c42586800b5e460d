#pragma once
// Where the program finds its own files and keeps its data.

#include <QString>

namespace paths {

// Folder of the executable, with a trailing separator.
QString ProgramFolder();

// The participant database root: the user's data folder followed by Menvira/MVDB.
QString DatabaseRoot();

// The user's runtime folder (locks, the simulator's link path); created when missing.
QString RuntimeFolder();

// Where the central-unit simulator publishes its pseudo-terminal (in the runtime folder).
QString SimulatorLinkPath();

}  // namespace paths
