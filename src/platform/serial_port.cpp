#include "platform/serial_port.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace serialport {

std::string DevicePath(std::string_view name) {
  if (name.size() == 4 && name.substr(0, 3) == "COM" && name[3] >= '1' && name[3] <= '4') {
    return std::string("/dev/ttyS") + static_cast<char>(name[3] - 1);
  }
  return std::string(name);
}

SerialPort::SerialPort(SerialPort&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

SerialPort& SerialPort::operator=(SerialPort&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool SerialPort::Fail(const char* step, PortProblem problem) {
  error_ = path_ + ": " + step + ": " + std::strerror(errno);
  problem_ = problem;
  Close();
  return false;
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  ioctl(fd_, TIOCNXCL);  // give up exclusive use before the descriptor goes
  close(fd_);
  fd_ = -1;
}

bool SerialPort::Open(std::string_view name) {
  Close();
  error_.clear();
  problem_ = PortProblem::kNone;
  path_ = DevicePath(name);
  if (path_.empty()) {
    errno = ENOENT;
    return Fail("no port named", PortProblem::kNoName);
  }
  // Non-blocking: the open never waits for carrier, and reads return at once.
  fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    const PortProblem problem = error == EACCES || error == EPERM                     ? PortProblem::kNoAccess
                                : error == ENOENT || error == ENODEV || error == ENXIO ? PortProblem::kNoDevice
                                : error == EBUSY                                      ? PortProblem::kInUse
                                                                                       : PortProblem::kOther;
    return Fail("open", problem);
  }
  if (!isatty(fd_)) {
    errno = ENOTTY;
    return Fail("not a terminal", PortProblem::kNotSerial);
  }
  // Not shared: an exclusive lock (seen by every program that locks the device), and the
  // terminal's exclusive mode (refuses later opens by other users).
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0) return Fail("held by another program", PortProblem::kInUse);
  if (ioctl(fd_, TIOCEXCL) != 0) return Fail("exclusive mode", PortProblem::kInUse);

  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) return Fail("read line settings");
  cfmakeraw(&tio);
  // Binary, 8 data bits, no parity, one stop bit; receiver on; modem lines ignored.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  tio.c_cflag |= CS8 | CREAD | CLOCAL;
  // No XON/XOFF, no break or parity handling that alters bytes, no stripping, no mapping.
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | IGNBRK | BRKINT | PARMRK | INPCK |
                                        ISTRIP | INLCR | IGNCR | ICRNL | IGNPAR);
  tio.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tio.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN);
  // A read returns at once with what the driver holds.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (cfsetispeed(&tio, B9600) != 0 || cfsetospeed(&tio, B9600) != 0) return Fail("set speed");
  if (tcsetattr(fd_, TCSANOW, &tio) != 0) return Fail("write line settings");

  // DTR and RTS held off. A device without modem lines (a pseudo-terminal) rejects this.
  const int lines = TIOCM_DTR | TIOCM_RTS;
  if (ioctl(fd_, TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL) {
    return Fail("modem lines off");
  }
  // Purge the transmit buffer, then the receive buffer.
  if (tcflush(fd_, TCOFLUSH) != 0 || tcflush(fd_, TCIFLUSH) != 0) return Fail("purge");
  return true;
}

}  // namespace serialport
