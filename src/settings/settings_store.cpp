/*
 * Wraps one QSettings per SettingsStore and turns its variants into typed values. A Read method
 * returns the stored value when it has the right kind; otherwise it writes the default back and
 * returns it, so a read can add to the file. Booleans are kept as the integers 1 and 0 and share
 * the integer path.
 */
#include "settings/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace settings {
namespace {

// Values from the file arrive as text; values written in this run keep their type.
std::optional<int> ToInt(const QVariant& stored) {
  // A value set in this run comes back as an int; one loaded from the file comes back as text and
  // is parsed in base 10 below. Any other kind, such as a list, is not an integer.
  if (stored.typeId() == QMetaType::Int) return stored.toInt();
  if (stored.typeId() != QMetaType::QString) return std::nullopt;
  bool ok = false;
  const int value = stored.toString().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Menvira"),
                                            QStringLiteral("VERevedev"))) {}

SettingsStore::SettingsStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::NativeFormat)) {}

SettingsStore::~SettingsStore() = default;

int SettingsStore::ReadIntSetting(const QString& name, int defaultValue) {
  if (const std::optional<int> stored = StoredInt(name)) return *stored;
  // Reached only when the value is missing or does not parse: a stored "abc" is replaced by the
  // default.
  WriteIntSetting(name, defaultValue);
  return defaultValue;
}

bool SettingsStore::ReadBoolSetting(const QString& name, bool defaultValue) {
  // Any non-zero integer is true, so "2" reads true; a text such as "true" does not parse and is
  // overwritten with the default.
  if (const std::optional<int> stored = StoredInt(name)) return *stored != 0;
  WriteBoolSetting(name, defaultValue);
  return defaultValue;
}

QString SettingsStore::ReadTextSetting(const QString& name, const QString& defaultValue) {
  const QVariant stored = settings_->value(name);
  // A text holding an unquoted comma reads back as a list: not the kind written here.
  if (stored.typeId() == QMetaType::QString) return stored.toString();
  WriteTextSetting(name, defaultValue);
  return defaultValue;
}

void SettingsStore::WriteIntSetting(const QString& name, int value) {
  settings_->setValue(name, value);
}

void SettingsStore::WriteBoolSetting(const QString& name, bool value) {
  // Kept as 1 or 0 so that ToInt reads it back from the file.
  settings_->setValue(name, value ? 1 : 0);
}

void SettingsStore::WriteTextSetting(const QString& name, const QString& value) {
  settings_->setValue(name, value);
}

bool SettingsStore::Exists(const QString& name) const { return settings_->contains(name); }

std::optional<int> SettingsStore::StoredInt(const QString& name) const {
  return ToInt(settings_->value(name));
}

std::optional<QString> SettingsStore::StoredText(const QString& name) const {
  const QVariant stored = settings_->value(name);
  if (stored.typeId() != QMetaType::QString) return std::nullopt;
  return stored.toString();
}

bool SettingsStore::Sync() {
  settings_->sync();
  return settings_->status() != QSettings::AccessError;
}

QString SettingsStore::FilePath() const { return settings_->fileName(); }

SettingsStore& Store() {
  // Built on the first call and kept until the program exits.
  static SettingsStore store;
  return store;
}

bool ChannelBlocked(const SettingsStore& store, int channel) {
  const std::optional<int> stored = store.StoredInt(BlockChannelName(channel));
  // StoredInt writes nothing, so a missing value stays missing and reads as not blocked.
  return stored.has_value() && *stored != 0;
}

QString ExportFolder(SettingsStore& store) {
  const QString folder = store.Read(kReportExportDir);
  // An empty value, or a folder no longer there, falls back to the home folder.
  return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void RememberExportFolder(SettingsStore& store, const QString& chosenFile) {
  // Keeps the chosen file's folder: /data/reports/vote.pdf stores /data/reports.
  store.Write(kReportExportDir, QFileInfo(chosenFile).absolutePath());
}

}  // namespace settings
