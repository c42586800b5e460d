#pragma once
// A colour button of the display's configuration: a click opens the colour dialog at the
// colour the button holds; its menu offers the system colours by name. The button shows
// its colour as a swatch, and a system colour's name as its tip. The colour dialog's
// custom colours are kept in the settings (UserDefinedColor0 ... 15).

#include <QColor>
#include <QStringList>
#include <QToolButton>
#include <functional>
#include <optional>

namespace settings {
class SettingsStore;
}

namespace widgets {

class ColorButton : public QToolButton {
  Q_OBJECT

 public:
  ColorButton(const QString& caption, const QString& name, QWidget* parent = nullptr);

  // The stored colour (0x00BBGGRR or a system colour); setting it says nothing.
  int Value() const { return value_; }
  void SetValue(int stored);

  // The colour dialog: the colour chosen, or none when cancelled. Tests put their own here.
  using Chooser = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;
  static Chooser& ColorDialog();

 signals:
  // The operator chose a colour (not on a cancelled dialog).
  void colorChosen(int stored);

 private:
  void ChooseFromDialog();
  void Choose(int stored);

  int value_ = 0;
};

// The colour dialog's sixteen custom colours from the settings; the lines as read.
QStringList LoadCustomColors(settings::SettingsStore& store);
// Writes every custom colour back; a colour still as read keeps its line as read.
void SaveCustomColors(settings::SettingsStore& store, const QStringList& loaded);

}  // namespace widgets
