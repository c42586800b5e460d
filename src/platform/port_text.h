#pragma once
// What the operator reads about serial ports: the ports this machine has, and why one
// could not be opened.

#include <QString>
#include <QStringList>
#include <initializer_list>

#include "platform/serial_port.h"

namespace porttext {

// A numbered text with its "%s" places filled in order.
QString Filled(int number, std::initializer_list<QString> values);

// "Porttivirhe – <reason>: <port>" for the port's last failed open.
QString OpenError(const serialport::SerialPort& port);
// The same with, for a port the user may not open, plainly who may not open which port and
// how to get the right to: membership in the `dialout` group, with the command that gives it.
QString OpenErrorWithHint(const serialport::SerialPort& port);

// The name of the user the program runs as.
QString UserName();

// The serial devices of this machine: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, the stable
// names under /dev/serial/by-id/, and the simulator's link when it runs.
QStringList AvailablePorts();

}  // namespace porttext
