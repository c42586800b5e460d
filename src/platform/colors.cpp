#include "platform/colors.h"

#include <QGuiApplication>
#include <array>

#include "platform/qt_strings.h"

namespace colors {
namespace {

constexpr unsigned kSystemColorFlag = 0x80000000u;
// The names of the system colours are texts 18710 + index.
constexpr int kSystemColorNameBase = 18710;
constexpr int kUnusedSystemColor = 25;

struct SystemRole {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// System colour indexes 0-30 of the stored form, mapped to the nearest palette role.
constexpr std::array<SystemRole, 31> kSystemRoles{{
    {QPalette::Active, QPalette::Button},           // 0 scroll bar
    {QPalette::Active, QPalette::Window},           // 1 desktop
    {QPalette::Active, QPalette::Highlight},        // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},      // 3 inactive caption
    {QPalette::Active, QPalette::Window},           // 4 menu
    {QPalette::Active, QPalette::Base},             // 5 window
    {QPalette::Active, QPalette::Shadow},           // 6 window frame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 window text
    {QPalette::Active, QPalette::HighlightedText},  // 9 caption text
    {QPalette::Active, QPalette::Window},           // 10 active border
    {QPalette::Inactive, QPalette::Window},         // 11 inactive border
    {QPalette::Active, QPalette::Dark},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 highlighted text
    {QPalette::Active, QPalette::Button},           // 15 button face
    {QPalette::Active, QPalette::Mid},              // 16 button shadow
    {QPalette::Disabled, QPalette::Text},           // 17 grey text
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Inactive, QPalette::WindowText},     // 19 inactive caption text
    {QPalette::Active, QPalette::Light},            // 20 button highlight
    {QPalette::Active, QPalette::Shadow},           // 21 dark 3D shadow
    {QPalette::Active, QPalette::Midlight},         // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},      // 23 tooltip text
    {QPalette::Active, QPalette::ToolTipBase},      // 24 tooltip background
    {QPalette::Active, QPalette::Window},           // 25 (unused)
    {QPalette::Active, QPalette::Link},             // 26 hot-tracked item
    {QPalette::Active, QPalette::Highlight},        // 27 active caption gradient
    {QPalette::Inactive, QPalette::Highlight},      // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},        // 29 menu highlight
    {QPalette::Active, QPalette::Window},           // 30 menu bar
}};
static_assert(kSystemRoles.size() == static_cast<std::size_t>(kSystemColorCount));

}  // namespace

QColor ToQColor(int stored, const QPalette& palette) {
  const auto bits = static_cast<unsigned>(stored);
  if (IsSystemColor(stored)) {
    // The index is in the low byte; the high byte is 0x80 or, in some stored views, 0xFF.
    const auto index = static_cast<unsigned>(SystemColorIndex(stored));
    if (index >= kSystemRoles.size()) return palette.color(QPalette::Active, QPalette::Window);
    const SystemRole& entry = kSystemRoles[index];
    return palette.color(entry.group, entry.role);
  }
  return QColor(static_cast<int>(bits & 0xFFu), static_cast<int>((bits >> 8) & 0xFFu),
                static_cast<int>((bits >> 16) & 0xFFu));
}

QColor ToQColor(int stored) {
  // Without a GUI application (a toolkit test, a benchmark) the default palette stands in.
  const bool gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  return ToQColor(stored, gui ? QGuiApplication::palette() : QPalette());
}

bool IsSystemColor(int stored) { return (static_cast<unsigned>(stored) & kSystemColorFlag) != 0; }

int SystemColorIndex(int stored) { return static_cast<int>(static_cast<unsigned>(stored) & 0xFFu); }

QString SystemColorName(int index) {
  if (index < 0 || index >= kSystemColorCount || index == kUnusedSystemColor) return {};
  return QStr(kSystemColorNameBase + index);
}

int ToStored(const QColor& color) {
  const QColor rgb = color.toRgb();
  return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

}  // namespace colors
