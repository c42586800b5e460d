#pragma once
// Runs the simulator's panel on the calling thread (the program's main thread). No Qt header,
// so that the simulator's program stays toolkit-free apart from this call.

#include <atomic>
#include <string>

#include "cusim/panel/seat_names.h"

namespace cusim {
class Simulator;
}

namespace cusim::panel {

// Shows the panel until it is closed or `quit` becomes true (checked on the refresh timer).
// `namesProblem`, when not empty, says in the status bar why the delegates' names are missing.
// Returns the exit code.
int RunPanel(int& argc, char** argv, Simulator& simulator, SeatLabels seats,
             const std::string& namesProblem, const std::atomic<bool>& quit);

}  // namespace cusim::panel
