#pragma once
// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at fresh temporary
// folders so that no test reads or writes the user's real profile. Call before
// any Qt object is created; the folders are removed at exit.

#include <string>

namespace testsupport {

// Creates the folders (once per process) and returns their common parent.
const std::string& IsolateEnvironment();

}  // namespace testsupport
