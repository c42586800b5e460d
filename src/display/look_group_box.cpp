/*
 * Edits one Look (background colour, font colour, font family, bold) through a group of controls
 * and emits lookChanged when the operator changes one of them. SetLook copies a look into look_
 * and pushes it into the controls with loading_ raised, so the bold and font handlers it sets off
 * neither write back nor emit; Value hands out the held look. Font names are checked against the
 * cached list of this machine's fonts. A name the machine lacks is put at the top of the combo
 * box, and a note names the family the font system uses in its place.
 */
#include "display/look_group_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>

#include "widgets/color_button.h"
#include "platform/qt_strings.h"

namespace display {

const QStringList& MachineFonts() {
  // Built once, on the first call, and shared after that; only scalable, non-private families are
  // kept, sorted without regard to case and with duplicates removed.
  static const QStringList fonts = [] {
    QStringList list;
    for (const QString& family : QFontDatabase::families())
      if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family)) list << family;
    list.sort(Qt::CaseInsensitive);
    list.removeDuplicates();
    return list;
  }();
  return fonts;
}

QString FontShownFor(const QString& name) {
  // The match ignores case: a stored "arial" counts as present when the machine lists "Arial", and
  // the stored spelling is returned unchanged.
  if (MachineFonts().contains(name, Qt::CaseInsensitive)) return name;
  // For a name the machine lacks, QFontInfo reports the family the font matcher actually resolved
  // for a QFont of that name.
  return QFontInfo(QFont(name)).family();
}

LookGroupBox::LookGroupBox(const QString& title, const QString& name, QWidget* parent) : QGroupBox(title, parent) {
  setObjectName(name);
  auto* grid = new QGridLayout(this);
  // Each control's object name is built from the group's name, so a group named "Header" gets
  // "HeaderColorButton", "HeaderFontComboBox" and so on.
  background_ = new ColorButton(QStr(7503), name + QStringLiteral("ColorButton"), this);
  fontColor_ = new ColorButton(QStr(7504), name + QStringLiteral("FontColorButton"), this);
  font_ = new QComboBox(this);
  font_->setObjectName(name + QStringLiteral("FontComboBox"));
  font_->addItems(MachineFonts());
  font_->setMinimumContentsLength(16);
  font_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  bold_ = new QCheckBox(QStr(7505), this);
  bold_->setObjectName(name + QStringLiteral("BoldCheckBox"));
  note_ = new QLabel(this);
  note_->setObjectName(name + QStringLiteral("FontNote"));
  note_->hide();
  grid->addWidget(background_, 0, 0);
  grid->addWidget(fontColor_, 0, 1);
  grid->addWidget(font_, 1, 0);
  grid->addWidget(bold_, 1, 1);
  grid->addWidget(note_, 2, 0, 1, 2);

  connect(background_, &ColorButton::colorChosen, this, [this](int stored) {
    look_.background = stored;
    emit lookChanged();
  });
  connect(fontColor_, &ColorButton::colorChosen, this, [this](int stored) {
    look_.fontColor = stored;
    emit lookChanged();
  });
  // FontChosen receives both the operator's picks and the index changes that ShowFont causes;
  // loading_ tells them apart.
  connect(font_, &QComboBox::currentIndexChanged, this, &LookGroupBox::FontChosen);
  connect(bold_, &QCheckBox::toggled, this, [this](bool on) {
    if (loading_) return;
    look_.bold = on;
    emit lookChanged();
  });
}

void LookGroupBox::SetLook(const Look& look) {
  // loading_ stays raised across every control update, and look_ is assigned before them, so the
  // handlers return early while look_ already holds the whole new look.
  loading_ = true;
  look_ = look;
  background_->SetValue(look.background);
  fontColor_->SetValue(look.fontColor);
  bold_->setChecked(look.bold);
  ShowFont(look.fontName);
  loading_ = false;
}

void LookGroupBox::ShowFont(const QString& name) {
  const bool missing = !MachineFonts().contains(name, Qt::CaseInsensitive);
  // Qt::MatchFixedString ignores case here too; a missing name inserted on an earlier call is
  // found again and reused, not inserted a second time.
  int index = font_->findText(name, Qt::MatchFixedString);
  if (index < 0) {
    // A font this machine lacks stays in the list, at the top, as chosen.
    font_->insertItem(0, name);
    index = 0;
  }
  font_->setCurrentIndex(index);
  // For an installed font the note is hidden, so picking one clears any earlier note.
  note_->setVisible(missing);
  if (missing) note_->setText(QStr(18700).arg(name, FontShownFor(name)));
}

void LookGroupBox::FontChosen(int index) {
  // An index below zero arrives when the combo box has no current item.
  if (loading_ || index < 0) return;
  look_.fontName = font_->itemText(index);
  // Showing the picked name again refreshes the note, and loading_ keeps any index change this
  // causes from coming back into this method.
  loading_ = true;
  ShowFont(look_.fontName);
  loading_ = false;
  emit lookChanged();
}

}  // namespace display
