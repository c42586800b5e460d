#pragma once
// One look of the display in the configuration dialog: the background colour, the font
// colour, the font (the fonts of this machine) and bold. A font the machine does not have
// stays chosen and the group says which font the display shows instead.

#include <QGroupBox>

#include "display/display_looks.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace widgets {
class ColorButton;
}

namespace display {

using widgets::ColorButton;

// The scalable font families of this machine, in name order.
const QStringList& MachineFonts();
// The family the display shows for a font name: the name itself when the machine has it,
// else the family the font system stands in.
QString FontShownFor(const QString& name);

class LookGroupBox : public QGroupBox {
  Q_OBJECT

 public:
  // The title (empty for none) and the object name; the controls are named after it
  // (name + "ColorButton", "FontColorButton", "FontComboBox", "BoldCheckBox", "FontNote").
  LookGroupBox(const QString& title, const QString& name, QWidget* parent = nullptr);

  // Shows the look; says nothing.
  void SetLook(const Look& look);
  const Look& Value() const { return look_; }

 signals:
  // The operator changed a value.
  void lookChanged();

 private:
  void ShowFont(const QString& name);
  void FontChosen(int index);

  Look look_;
  bool loading_ = false;
  ColorButton *background_ = nullptr, *fontColor_ = nullptr;
  QComboBox* font_ = nullptr;
  QCheckBox* bold_ = nullptr;
  QLabel* note_ = nullptr;
};

}  // namespace display
