#pragma once
// The settings store: one INI-style file of named values (organisation "Menvira",
// application "VERevedev", in the user's configuration folder). A value is read with
// its default, which is written when the value is missing, so after a run the file holds
// every value that run read. Used on the user-interface thread only.

#include <QString>
#include <memory>
#include <optional>

#include "settings/setting_values.h"

class QSettings;

namespace settings {

class SettingsStore {
 public:
  // The user's own store.
  SettingsStore();
  // A store kept in the given file (tests, a separate demo profile).
  explicit SettingsStore(const QString& filePath);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Typed access through the table of values.
  int Read(const IntSetting& value) { return ReadIntSetting(value.name, value.defaultValue); }
  bool Read(const BoolSetting& value) { return ReadBoolSetting(value.name, value.defaultValue); }
  QString Read(const TextSetting& value) { return ReadTextSetting(value.name, value.defaultValue); }
  int Read(const UnitIntSetting& value, int reportedByUnit) {
    return ReadIntSetting(value.name, reportedByUnit);
  }
  void Write(const IntSetting& value, int v) { WriteIntSetting(value.name, v); }
  void Write(const BoolSetting& value, bool v) { WriteBoolSetting(value.name, v); }
  void Write(const TextSetting& value, const QString& v) { WriteTextSetting(value.name, v); }
  void Write(const UnitIntSetting& value, int v) { WriteIntSetting(value.name, v); }

  // Access by value name. A missing value, or one stored with the wrong kind (a text
  // where an integer belongs), reads as the default, and the default is written.
  int ReadIntSetting(const QString& name, int defaultValue);
  bool ReadBoolSetting(const QString& name, bool defaultValue);
  QString ReadTextSetting(const QString& name, const QString& defaultValue);
  void WriteIntSetting(const QString& name, int value);
  void WriteBoolSetting(const QString& name, bool value);
  void WriteTextSetting(const QString& name, const QString& value);
  bool Exists(const QString& name) const;

  // The stored integer without writing anything: empty when missing or not an integer.
  std::optional<int> StoredInt(const QString& name) const;
  // The stored text without writing anything: empty when missing or not a text.
  std::optional<QString> StoredText(const QString& name) const;

  // Writes pending changes to the file now (they are also written when control returns
  // to the event loop and when the store closes). False when the file cannot be written.
  bool Sync();
  QString FilePath() const;

 private:
  std::unique_ptr<QSettings> settings_;
};

// The process-wide store of the user's settings, opened on first use.
SettingsStore& Store();

// True when speaking channel 1-3 is blocked: its BlockChannel_ value exists and holds
// an integer other than 0. Nothing is written.
bool ChannelBlocked(const SettingsStore& store, int channel);

// Folder the export save dialogs start in: ReportExportDir when that folder exists,
// else the user's home folder.
QString ExportFolder(SettingsStore& store);
// After a successful export: keeps the folder of the chosen file in ReportExportDir.
void RememberExportFolder(SettingsStore& store, const QString& chosenFile);

}  // namespace settings
