/*
 * Creates and owns a pseudo-terminal master descriptor together with its slave's path. Open runs
 * the setup steps in turn and stops at the first that fails. The move operations hand the
 * descriptor on, so only one object ever closes it.
 */
#include "platform/pseudo_terminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace serialport {

std::optional<PseudoTerminal> PseudoTerminal::Open(std::string* error) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  std::array<char, 128> name{};
  termios tio{};
  const char* step = nullptr;
  // step names the failed call, and errno still holds that call's error when the message is built
  // below. A grantpt failure is reported as "unlockpt".
  if (master < 0) {
    step = "posix_openpt";
  } else if (grantpt(master) != 0 || unlockpt(master) != 0) {
    step = "unlockpt";
  } else if (ptsname_r(master, name.data(), name.size()) != 0) {
    step = "ptsname";
  } else if (fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
    step = "non-blocking";
  } else if (tcgetattr(master, &tio) != 0) {
    step = "tcgetattr";
  } else {
    // Raw until the console configures its end, so that nothing is ever echoed back.
    cfmakeraw(&tio);
    if (tcsetattr(master, TCSANOW, &tio) != 0) step = "tcsetattr";
  }
  if (step != nullptr) {
    if (error != nullptr) *error = std::string(step) + ": " + std::strerror(errno);
    if (master >= 0) close(master);
    return std::nullopt;
  }
  return PseudoTerminal(master, name.data());
}

PseudoTerminal::PseudoTerminal(int master, std::string slavePath)
    : master_(master), slavePath_(std::move(slavePath)) {}

// The source is left at -1, so its destructor closes nothing.
PseudoTerminal::PseudoTerminal(PseudoTerminal&& other) noexcept
    : master_(std::exchange(other.master_, -1)), slavePath_(std::move(other.slavePath_)) {}

PseudoTerminal& PseudoTerminal::operator=(PseudoTerminal&& other) noexcept {
  if (this != &other) {
    // The descriptor held before is closed first. The self-assignment check keeps it from being
    // closed while still in use.
    if (master_ >= 0) close(master_);
    master_ = std::exchange(other.master_, -1);
    slavePath_ = std::move(other.slavePath_);
  }
  return *this;
}

PseudoTerminal::~PseudoTerminal() {
  if (master_ >= 0) close(master_);
}

}  // namespace serialport
