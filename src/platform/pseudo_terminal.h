#pragma once
// A pseudo-terminal pair for the central-unit simulator and the link tests: the master side is
// the simulated device's end of the cable; the console opens the slave's path as its port.

#include <optional>
#include <string>

namespace serialport {

class PseudoTerminal {
 public:
  // Opens a new pair (master non-blocking, the slave's line set raw so nothing is echoed).
  // Empty when the system has no pseudo-terminal to give; `error` then says why.
  static std::optional<PseudoTerminal> Open(std::string* error = nullptr);

  PseudoTerminal(PseudoTerminal&& other) noexcept;
  PseudoTerminal& operator=(PseudoTerminal&& other) noexcept;
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  ~PseudoTerminal();

  int MasterFd() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

 private:
  PseudoTerminal(int master, std::string slavePath);

  int master_ = -1;
  std::string slavePath_;
};

}  // namespace serialport
