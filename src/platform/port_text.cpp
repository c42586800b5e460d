/*
 * Turns numbered texts into operator messages about serial ports, and lists candidate device
 * paths. OpenError and OpenErrorWithHint read the port's last problem and path, so their text
 * means something only after a failed SerialPort::Open.
 */
#include "platform/port_text.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/paths.h"
#include "platform/qt_strings.h"

namespace porttext {

QString Filled(int number, std::initializer_list<QString> values) {
  QString text = QStr(number);
  for (const QString& value : values) {
    // Each value replaces the first "%s" still left. Values beyond the last placeholder are
    // dropped, and placeholders beyond the last value stay as written.
    const auto at = text.indexOf(QStringLiteral("%s"));
    if (at < 0) break;
    text.replace(at, 2, value);
  }
  return text;
}

namespace {

QString ProblemText(serialport::PortProblem problem) {
  switch (problem) {
    case serialport::PortProblem::kNoAccess: return QStr(124);
    case serialport::PortProblem::kNoDevice: return QStr(125);
    case serialport::PortProblem::kInUse: return QStr(126);
    case serialport::PortProblem::kNotSerial: return QStr(127);
    case serialport::PortProblem::kNoName: return QStr(128);
    case serialport::PortProblem::kNone:
    case serialport::PortProblem::kOther: break;
  }
  // kNone and kOther both reach the generic text 129.
  return QStr(129);
}

}  // namespace

QString OpenError(const serialport::SerialPort& port) {
  return Filled(123, {ProblemText(port.LastProblem()), QString::fromStdString(port.Path())});
}

// Uses the effective user's account name. Without a passwd entry it uses the USER variable, and
// without that the literal text "$USER".
QString UserName() {
  if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_name != nullptr)
    return QString::fromLocal8Bit(user->pw_name);
  return qEnvironmentVariable("USER", QStringLiteral("$USER"));
}

QString OpenErrorWithHint(const serialport::SerialPort& port) {
  const QString error = OpenError(port);
  // Only a permission failure gets the hint; every other problem returns the plain error.
  if (port.LastProblem() != serialport::PortProblem::kNoAccess) return error;
  const QString user = UserName();
  return error + QStringLiteral("\r\n") + Filled(19300, {user, QString::fromStdString(port.Path()), user});
}

QStringList AvailablePorts() {
  QStringList ports;
  const QDir dev(QStringLiteral("/dev"));
  for (const QString& pattern : {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}) {
    // QDir::System is needed because device nodes are not regular files.
    QStringList names = dev.entryList({pattern}, QDir::System | QDir::Files, QDir::Name);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
      return a.size() != b.size() ? a.size() < b.size() : a < b;  // ttyS2 before ttyS10
    });
    for (const QString& name : names) ports << dev.filePath(name);
  }
  // The by-id names are links to devices, so one device can appear under two paths. The
  // simulator's link comes last and only while that file exists.
  const QDir byId(QStringLiteral("/dev/serial/by-id"));
  for (const QString& name : byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
    ports << byId.filePath(name);
  const QString link = paths::SimulatorLinkPath();
  if (QFileInfo::exists(link)) ports << link;
  return ports;
}

}  // namespace porttext
