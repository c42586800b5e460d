#pragma once
// The serial port to the central unit on POSIX termios: 9600 baud,
// 8N1, raw, no flow control of any kind, DTR and RTS off where the device has modem lines,
// reads that return at once, both buffers flushed. Toolkit-free.

#include <string>
#include <string_view>

namespace serialport {

// "COM1".."COM4" name /dev/ttyS0../dev/ttyS3; any other name is a device path.
std::string DevicePath(std::string_view name);

// Why an open failed, in the terms an operator acts on.
enum class PortProblem { kNone, kNoName, kNoAccess, kNoDevice, kInUse, kNotSerial, kOther };

// One open serial device. Owns its descriptor: closed by Close() and by the destructor.
class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort() { Close(); }
  SerialPort(SerialPort&& other) noexcept;
  SerialPort& operator=(SerialPort&& other) noexcept;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens and configures the named device (closing any device held before). False when a step
  // fails: the device does not exist, is not a terminal, is held by another program (an
  // exclusive lock), or cannot be configured; the device is then closed and LastError() says
  // which step failed and why. Never blocks on modem lines.
  bool Open(std::string_view name);
  void Close();

  bool IsOpen() const { return fd_ >= 0; }
  int Fd() const { return fd_; }                     // non-blocking descriptor, -1 when closed
  const std::string& Path() const { return path_; }  // the device path opened last
  const std::string& LastError() const { return error_; }
  PortProblem LastProblem() const { return problem_; }

 private:
  bool Fail(const char* step, PortProblem problem = PortProblem::kOther);

  int fd_ = -1;
  std::string path_;
  std::string error_;
  PortProblem problem_ = PortProblem::kNone;
};

// The console's port-opening operation under its usual name: `port.Open(name)`.
inline bool OpenSerialPort(std::string_view name, SerialPort& port) { return port.Open(name); }

}  // namespace serialport
