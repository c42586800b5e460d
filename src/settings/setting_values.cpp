/*
 * Builds the walkable lists of fixed settings and window places from the same macro tables that
 * declare the named constants, so the lists follow table order. It also forms the names of the
 * numbered and per-field setting families.
 */
#include "settings/setting_values.h"

namespace settings {

const std::vector<SettingInfo>& AllSettings() {
  // Built once on first call and shared by every later call.
  static const std::vector<SettingInfo> all = [] {
    std::vector<SettingInfo> rows;
// Each table row pushes one SettingInfo: booleans become 1 or 0, text rows take their generated
// constant's default, and central-unit rows are marked with no fixed default.
#define CONSOLE_ROW_INT(id, value) rows.push_back({k##id.name, Kind::Integer, false, value, {}});
#define CONSOLE_ROW_BOOL(id, value) \
  rows.push_back({k##id.name, Kind::Boolean, false, (value) ? 1 : 0, {}});
#define CONSOLE_ROW_TEXT(id, value) \
  rows.push_back({k##id.name, Kind::Text, false, 0, k##id.defaultValue});
#define CONSOLE_ROW_UNIT(id) rows.push_back({k##id.name, Kind::Integer, true, 0, {}});
    CONSOLE_SETTINGS(CONSOLE_ROW_INT, CONSOLE_ROW_BOOL, CONSOLE_ROW_TEXT, CONSOLE_ROW_UNIT)
#undef CONSOLE_ROW_INT
#undef CONSOLE_ROW_BOOL
#undef CONSOLE_ROW_TEXT
#undef CONSOLE_ROW_UNIT
    return rows;
  }();
  return all;
}

const std::vector<WindowPlace>& AllWindowPlaces() {
#define CONSOLE_PLACE_ROW(id, size) k##id##Place,
  // The list follows table order because it is expanded from the same macro.
  static const std::vector<WindowPlace> all{CONSOLE_WINDOW_PLACES(CONSOLE_PLACE_ROW)};
#undef CONSOLE_PLACE_ROW
  return all;
}

QString BlockChannelName(int channel) {
  // Example: channel 2 gives BlockChannel_2.
  return QStringLiteral("BlockChannel_") + QString::number(channel);
}

IntSetting DisplaySLColumnWidth(int column) {
  return {QStringLiteral("DisplaySLColumnWidth_") + QString::number(column),
          kDisplayColumnWidthDefault};
}

IntSetting DisplayRLColumnWidth(int column) {
  return {QStringLiteral("DisplayRLColumnWidth_") + QString::number(column),
          kDisplayColumnWidthDefault};
}

TextSetting UserDefinedColor(int index) {
  // Example: index 2 gives the letter C, the name UserDefinedColor2 and the default
  // ColorC=FFFFFFFF.
  const QChar letter(u'A' + index);
  return {QStringLiteral("UserDefinedColor") + QString::number(index),
          QStringLiteral("Color") + letter + QStringLiteral("=FFFFFFFF")};
}

IntSetting EditDatabaseFieldWidth(const QString& field, int designedWidth) {
  // This family's prefix ends in Base, unlike the two below; for example, field Name gives
  // EditDatabaseFieldWidthBaseName.
  return {QStringLiteral("EditDatabaseFieldWidthBase") + field, designedWidth};
}

IntSetting EditAgendaFieldWidth(const QString& field, int designedWidth) {
  return {QStringLiteral("EditAgendaFieldWidth") + field, designedWidth};
}

IntSetting EditSeatingFieldWidth(const QString& field, int designedWidth) {
  return {QStringLiteral("EditSeatingFieldWidth") + field, designedWidth};
}

}  // namespace settings
