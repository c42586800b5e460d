/*
 * Checks the serial port layer against a pseudo-terminal pair, not real hardware. DevicePath maps
 * port names to device paths, SerialPort::Open refuses anything that is not a free terminal, and
 * OpenSerialPort leaves the descriptor raw, non-blocking and at 9600 baud 8N1.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>

#include <filesystem>
#include <fstream>

#include "platform/pseudo_terminal.h"
#include "platform/serial_port.h"

namespace serialport {
namespace {

TEST(SerialPort, ComNamesMapToTtySAndOtherNamesArePaths) {
  // COM1 to COM4 become /dev/ttyS with the number less one, so COM3 gives /dev/ttyS2. COM0, COM5
  // and every other name pass through unchanged as a path.
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"},
      {"COM2", "/dev/ttyS1"},
      {"COM3", "/dev/ttyS2"},
      {"COM4", "/dev/ttyS3"},
      {"COM5", "COM5"},
      {"COM0", "COM0"},
      {"/dev/ttyUSB0", "/dev/ttyUSB0"},
      {"/run/user/1/VERevedev-cusim.link", "/run/user/1/VERevedev-cusim.link"},
  };
  for (const auto& [name, path] : cases) EXPECT_EQ(DevicePath(name), path) << name;
}

TEST(SerialPort, RefusesWhatIsNotAFreeTerminal) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::filesystem::path file = dir / "serial-port-test-regular-file";
  std::ofstream(file) << "x";
  std::optional<PseudoTerminal> pty = PseudoTerminal::Open();
  ASSERT_TRUE(pty);
  // The holder keeps the slave side open, so the last name in the list below is a terminal that is
  // already taken.
  SerialPort holder;
  ASSERT_TRUE(holder.Open(pty->SlavePath())) << holder.LastError();

  for (const std::string& name : {std::string("/dev/does-not-exist"), std::string("/dev/null"),
                                  file.string(), dir.string(), pty->SlavePath()}) {
    // Each refusal must leave the port closed, with Fd at -1 and a non-empty error. The names
    // cover a missing node, a non-terminal device, a regular file, a directory and the held slave.
    SerialPort port;
    EXPECT_FALSE(port.Open(name)) << name;
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Fd(), -1);
    EXPECT_FALSE(port.LastError().empty()) << name;
  }
  std::filesystem::remove(file);

  // Once the holder lets go, the device opens.
  holder.Close();
  SerialPort again;
  EXPECT_TRUE(again.Open(pty->SlavePath())) << again.LastError();
}

TEST(SerialPort, ConfiguresRaw9600Baud8N1WithoutFlowControlAndReadsThatReturnAtOnce) {
  std::optional<PseudoTerminal> pty = PseudoTerminal::Open();
  ASSERT_TRUE(pty);
  SerialPort port;
  ASSERT_TRUE(OpenSerialPort(pty->SlavePath(), port)) << port.LastError();
  // VMIN and VTIME both zero make a read return whatever is waiting, possibly nothing, without
  // waiting. The descriptor must also carry O_NONBLOCK.
  termios tio{};
  ASSERT_EQ(tcgetattr(port.Fd(), &tio), 0);
  EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B9600));
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_NE(tio.c_cflag & CLOCAL, 0u);
  EXPECT_NE(tio.c_cflag & CREAD, 0u);
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | ISTRIP | PARMRK | ICRNL | INLCR | IGNCR), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_cc[VMIN], 0);
  EXPECT_EQ(tio.c_cc[VTIME], 0);
  EXPECT_NE(fcntl(port.Fd(), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_EQ(port.Path(), pty->SlavePath());
}

}  // namespace
}  // namespace serialport
