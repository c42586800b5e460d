/*
 * Builds the colour button. The main part opens the colour dialog through the replaceable
 * ColorDialog chooser, and the menu lists each named system colour; both paths end in Choose,
 * which shows the colour and emits colorChosen, while SetValue alone updates swatch and tooltip
 * silently. The two free functions move the dialog's custom colours between the settings and
 * QColorDialog: Load before the dialog is used, Save after.
 */
#include "widgets/color_button.h"

#include <QActionGroup>
#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include "platform/colors.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace widgets {
namespace {

QIcon Swatch(const QColor& color) {
  // A 16-pixel square filled with the colour and outlined in black, so a white or pale colour
  // still shows its edge.
  QPixmap pixmap(16, 16);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 15, 15);
  return QIcon(pixmap);
}

// A custom-colour line "ColorA=00BBGGRR": the colour, or white (the dialog's empty slot)
// for a value that is not an RGB colour.
QColor CustomColor(const QString& line) {
  bool ok = false;
  const qulonglong value = line.section(QLatin1Char('='), 1).toULongLong(&ok, 16);
  // A line without "=", with a value that is not hex, or above 0xFFFFFF (e.g. "ColorA=1000000")
  // gives white.
  if (!ok || value > 0xFFFFFFu) return Qt::white;
  return colors::ToQColor(static_cast<int>(value));
}

}  // namespace

ColorButton::ColorButton(const QString& caption, const QString& name, QWidget* parent) : QToolButton(parent) {
  setObjectName(name);
  setText(caption);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setPopupMode(QToolButton::MenuButtonPopup);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* menu = new QMenu(this);
  menu->setObjectName(name + QStringLiteral("SystemColors"));
  menu->addSection(QStr(18701));
  for (int index = 0; index < colors::kSystemColorCount; ++index) {
    const QString colorName = colors::SystemColorName(index);
    // System colours without a name are left out of the menu.
    if (colorName.isEmpty()) continue;
    // A system colour is stored as its index with the top bit set, outside the 0x00BBGGRR range of
    // plain colours.
    const int stored = static_cast<int>(0x80000000u | static_cast<unsigned>(index));
    QAction* entry = menu->addAction(Swatch(colors::ToQColor(stored)), colorName);
    entry->setData(stored);
    connect(entry, &QAction::triggered, this, [this, stored] { Choose(stored); });
  }
  setMenu(menu);
  connect(this, &QToolButton::clicked, this, &ColorButton::ChooseFromDialog);
  SetValue(value_);
}

ColorButton::Chooser& ColorButton::ColorDialog() {
  // Static, so a chooser put here serves every button; an invalid colour from the dialog means it
  // was cancelled.
  static Chooser chooser = [](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  return chooser;
}

void ColorButton::SetValue(int stored) {
  value_ = stored;
  setIcon(Swatch(colors::ToQColor(stored)));
  setToolTip(colors::IsSystemColor(stored) ? colors::SystemColorName(colors::SystemColorIndex(stored))
                                           : colors::ToQColor(stored).name().toUpper());
}

void ColorButton::ChooseFromDialog() {
  if (const auto chosen = ColorDialog()(colors::ToQColor(value_), this)) Choose(colors::ToStored(*chosen));
}

void ColorButton::Choose(int stored) {
  SetValue(stored);
  emit colorChosen(stored);
}

QStringList LoadCustomColors(settings::SettingsStore& store) {
  QStringList lines;
  for (int n = 0; n < settings::kUserDefinedColorCount; ++n) {
    lines << store.Read(settings::UserDefinedColor(n));
    QColorDialog::setCustomColor(n, CustomColor(lines.back()));
  }
  return lines;
}

void SaveCustomColors(settings::SettingsStore& store, const QStringList& loaded) {
  for (int n = 0; n < settings::kUserDefinedColorCount; ++n) {
    const QColor color = QColorDialog::customColor(n);
    // A colour unchanged since loading writes its line back as read, so a line that CustomColor
    // read as white is not rewritten.
    if (n < loaded.size() && CustomColor(loaded[n]) == color) {
      store.Write(settings::UserDefinedColor(n), loaded[n]);
      continue;
    }
    // Otherwise the line is rebuilt as six upper-case hex digits, e.g. a stored 0xFF gives
    // "0000FF", and slot 2 gets the key letter C.
    const QString hex = QString::number(colors::ToStored(color), 16).toUpper().rightJustified(6, u'0');
    const QString line = QStringLiteral("Color%1=%2").arg(QChar(u'A' + n), hex);
    store.Write(settings::UserDefinedColor(n), line);
  }
}

}  // namespace widgets
