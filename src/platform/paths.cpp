/*
 * Builds folder paths from Qt's application location and the standard locations.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace paths {

QString ProgramFolder() {
  QString dir = QCoreApplication::applicationDirPath();
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

QString DatabaseRoot() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // cleanPath collapses any doubled separator left where the two parts are joined.
  return QDir::cleanPath(base + "/Menvira/MVDB");
}

QString RuntimeFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  // Without a runtime location, the temp folder is used. mkpath runs on every call and does
  // nothing when the folder already exists.
  if (dir.isEmpty()) dir = QDir::tempPath();
  QDir().mkpath(dir);
  return dir;
}

QString SimulatorLinkPath() { return RuntimeFolder() + QStringLiteral("/VERevedev-cusim.link"); }

}  // namespace paths
