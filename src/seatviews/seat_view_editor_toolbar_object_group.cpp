// The tool window's object group: the object choice, shape, as-yes mark, colours,
// outline widths with their previews, angle, move mode, and the step buttons with the
// keyboard box between them.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <string>

#include "widgets/color_button.h"
#include "platform/qt_strings.h"
#include "seatviews/seat_view_drawing.h"
#include "seatviews/seat_view_editor.h"
#include "seatviews/seat_view_editor_toolbar.h"
#include "seatviews/outline_preview.h"

using seatviews::edit::Direction;

// Builds the right column: a radio group choosing one of the seat's objects, and a property group
// holding shape, as-yes mark, colours, outline widths with previews, angle, move mode, and the
// position and size step buttons around the keyboard box. Each control calls a handler that edits
// the current object through drawing_.Edit(); the handlers run AfterEdit(true) when the edit
// reports a change. Controls are also sorted into three lists: seatControls_ for those that need a
// seat, objectControls_ for those that need a defined object, and offLookControls_ for those
// disabled on an as-yes object. RefreshSeatControls and RefreshObjectControls enable controls from
// these lists.
void SeatViewEditorToolbar::BuildObjectGroup(QWidget* box) {
  auto* objects = Group(box, 6050, "ObjectGroupBox");
  auto* row = new QHBoxLayout(objects);
  objectGroup_ = new QButtonGroup(objects);
  const char* names[] = {"PresentRadioButton", "YesRadioButton", "NoRadioButton", "AbstainRadioButton"};
  for (int k = 0; k < seatviews::kObjectCount; ++k) {
    auto* radio = new QRadioButton(QStr(6051 + k), objects);
    radio->setObjectName(QString::fromLatin1(names[k]));
    // A radio button's id equals the object index k, so button(CurrentObject()) in
    // RefreshSeatControls and ChooseObject(k) refer to the same object.
    objectGroup_->addButton(radio, k);
    row->addWidget(radio);
    seatControls_.push_back(radio);
  }
  objectGroup_->button(0)->setChecked(true);
  connect(objectGroup_, &QButtonGroup::idClicked, this, &SeatViewEditorToolbar::ChooseObject);
  box->layout()->addWidget(objects);

  auto* group = Group(box, 6030, "PropertyGroupBox");
  auto* grid = new QGridLayout(group);
  ShapeComboBox = new QComboBox(group);
  ShapeComboBox->setObjectName(QStringLiteral("ShapeComboBox"));
  // Four entries. The chosen index is the shape passed to SetShape, and RefreshObjectControls
  // selects the entry from the object's shape.
  for (int text = 6010; text <= 6013; ++text) ShapeComboBox->addItem(QStr(text));
  AsYesCheckBox = new QCheckBox(QStr(6042), group);
  AsYesCheckBox->setObjectName(QStringLiteral("AsYesCheckBox"));
  auto* shapeLabel = new QLabel(QStr(6036), group);
  shapeLabel->setBuddy(ShapeComboBox);
  grid->addWidget(shapeLabel, 0, 0);
  grid->addWidget(ShapeComboBox, 0, 1, 1, 2);
  grid->addWidget(AsYesCheckBox, 0, 3);
  connect(ShapeComboBox, &QComboBox::currentIndexChanged, this, &SeatViewEditorToolbar::ShapeComboBoxChange);
  // Connected to clicked, so setChecked in RefreshObjectControls does not call ToggleAsYes.
  connect(AsYesCheckBox, &QCheckBox::clicked, this, &SeatViewEditorToolbar::AsYesCheckBoxClick);

  // Places a label and a colour button in columns 0 and 1 of a grid line. setter is a ViewSeat
  // member-function pointer, called through SetObjectValue with the object index and the chosen
  // colour. Off-state rows are also listed as offLook.
  const auto colorRow = [&](int line, int text, const char* name, auto setter, bool offLook) {
    auto* label = new QLabel(QStr(text), group);
    auto* button = new widgets::ColorButton(QString(), QString::fromLatin1(name), group);
    button->setToolTip(QStr(6002));
    label->setBuddy(button);
    grid->addWidget(label, line, 0);
    grid->addWidget(button, line, 1);
    connect(button, &widgets::ColorButton::colorChosen, this, [this, setter](int color) {
      drawing_.Edit().SetObjectValue([&](seatviews::ViewSeat& seat, int k) { return (seat.*setter)(k, color); });
      AfterEdit(true);
    });
    objectControls_.push_back(button);
    if (offLook) offLookControls_.push_back(button);
    return button;
  };
  OnColorButton = colorRow(1, 6031, "OnColorButton", &seatviews::ViewSeat::SetOnColor, false);
  OffColorButton = colorRow(2, 6032, "OffColorButton", &seatviews::ViewSeat::SetOffColor, true);
  OnOutlineColorButton = colorRow(3, 6034, "OnOutlineColorButton", &seatviews::ViewSeat::SetOnOutlineColor, false);
  OffOutlineColorButton = colorRow(4, 6035, "OffOutlineColorButton", &seatviews::ViewSeat::SetOffOutlineColor, true);
  // Places the outline width preview and its ▲/▼ buttons in columns 2 and 3, beside the outline
  // colour of the same line. The preview joins no list and is never disabled;
  // RefreshObjectControls shows 0 in black on it instead.
  const auto widthArrows = [&](int line, bool on, seatviews::OutlinePreview*& label, const char* name) {
    label = new seatviews::OutlinePreview(group);
    label->setObjectName(QString::fromLatin1(name));
    auto* up = Button(group, QStringLiteral("▲"), on ? "OnOutlineUpButton" : "OffOutlineUpButton", QStr(18667));
    auto* down = Button(group, QStringLiteral("▼"), on ? "OnOutlineDownButton" : "OffOutlineDownButton", QStr(18668));
    up->setMaximumWidth(28);
    down->setMaximumWidth(28);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(label);
    arrows->addWidget(up);
    arrows->addWidget(down);
    grid->addLayout(arrows, line, 2, 1, 2);
    connect(up, &QPushButton::clicked, this, [this, on] { OutlineWidthStep(on, 1); });
    connect(down, &QPushButton::clicked, this, [this, on] { OutlineWidthStep(on, -1); });
    for (QWidget* w : {static_cast<QWidget*>(up), static_cast<QWidget*>(down)}) {
      objectControls_.push_back(w);
      if (!on) offLookControls_.push_back(w);
    }
  };
  widthArrows(3, true, OnOutlineWidthPreview, "OnOutlineWidthPreview");
  widthArrows(4, false, OffOutlineWidthPreview, "OffOutlineWidthPreview");

  AngleRzSpinEdit = new QSpinBox(group);
  AngleRzSpinEdit->setObjectName(QStringLiteral("AngleRzSpinEdit"));
  // The wide range lets any typed value through; AngleSpinChange normalises it and writes the
  // result back.
  AngleRzSpinEdit->setRange(-9999, 9999);
  auto* angleLabel = new QLabel(QStr(6033), group);
  angleLabel->setBuddy(AngleRzSpinEdit);
  grid->addWidget(angleLabel, 5, 0);
  grid->addWidget(AngleRzSpinEdit, 5, 1);
  connect(AngleRzSpinEdit, &QSpinBox::valueChanged, this, &SeatViewEditorToolbar::AngleSpinChange);
  MoveObjectRadioButton = new QRadioButton(QStr(6039), group);
  MoveObjectRadioButton->setObjectName(QStringLiteral("MoveObjectRadioButton"));
  MoveGroupRadioButton = new QRadioButton(QStr(6040), group);
  MoveGroupRadioButton->setObjectName(QStringLiteral("MoveGroupRadioButton"));
  MoveObjectRadioButton->setChecked(true);
  grid->addWidget(MoveObjectRadioButton, 6, 0, 1, 2);
  grid->addWidget(MoveGroupRadioButton, 6, 2, 1, 2);
  // Only the group radio is connected. The two radios share a parent and are auto-exclusive, so
  // choosing either one toggles it. PositionStep also reads its state on every step.
  connect(MoveGroupRadioButton, &QRadioButton::toggled, this,
          [this](bool whole) { drawing_.PaintBox().SetMoveGroup(whole); });
  BuildStepButtons(group);
  ObjectSizeLabel = new QLabel(group);
  ObjectSizeLabel->setObjectName(QStringLiteral("ObjectSizeLabel"));
  grid->addWidget(ObjectSizeLabel, 8, 0, 1, 4);
  for (QWidget* w : {static_cast<QWidget*>(AngleRzSpinEdit), static_cast<QWidget*>(MoveObjectRadioButton),
                     static_cast<QWidget*>(MoveGroupRadioButton), SpeedEditListBox}) {
    objectControls_.push_back(w);
    offLookControls_.push_back(w);
  }
  box->layout()->addWidget(group);
}

void SeatViewEditorToolbar::BuildStepButtons(QWidget* group) {
  // The layout of group is the QGridLayout made in BuildObjectGroup.
  auto* grid = static_cast<QGridLayout*>(group->layout());
  auto* steps = new QGridLayout;
  // Puts a title across three columns of row 0 and four arrows in a cross below it, starting at
  // column. Position uses columns 0–2 and size uses 4–6, which leaves column 3 for the keyboard
  // box.
  const auto stepButtons = [&](int title, int column, bool size) {
    steps->addWidget(new QLabel(QStr(title), group), 0, column, 1, 3, Qt::AlignCenter);
    const struct {
      Direction d;
      const char* arrow;
      int row, col;
      int moveHint, sizeHint;
    } places[] = {{Direction::Up, "▲", 1, 1, 18669, 18673}, {Direction::Left, "◀", 2, 0, 18670, 18674},
                  {Direction::Right, "▶", 2, 2, 18671, 18675}, {Direction::Down, "▼", 3, 1, 18672, 18676}};
    for (const auto& p : places) {
      auto* b = Button(group, QString::fromUtf8(p.arrow),
                       (std::string(size ? "Size" : "Position") + "StepButton" + std::to_string(p.row * 3 + p.col)).c_str(),
                       QStr(size ? p.sizeHint : p.moveHint));
      // Auto-repeat makes a held button click again and again. Shift is read at each click, so
      // holding Shift gives steps of 10.
      b->setAutoRepeat(true);
      b->setMaximumWidth(30);
      steps->addWidget(b, p.row, column + p.col);
      const Direction d = p.d;
      connect(b, &QPushButton::clicked, this, [this, d, size] {
        const bool fast = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
        size ? SizeStep(d, fast) : PositionStep(d, fast);
      });
      objectControls_.push_back(b);
      offLookControls_.push_back(b);
    }
  };
  stepButtons(6037, 0, false);
  stepButtons(6038, 4, true);
  // The keyboard box between the step buttons takes the editing keys.
  auto* keys = new QLabel(QStringLiteral("⌨"), group);
  keys->setObjectName(QStringLiteral("SpeedEditListBox"));
  // StrongFocus lets the box take focus by Tab or by a click. Its filter then sends keys to
  // SpeedEditKey, and because it is also in objectControls_ it goes dark when the object is
  // undefined.
  keys->setFocusPolicy(Qt::StrongFocus);
  keys->setAlignment(Qt::AlignCenter);
  keys->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  keys->installEventFilter(this);
  SpeedEditListBox = keys;
  steps->addWidget(SpeedEditListBox, 2, 3);
  grid->addLayout(steps, 7, 0, 1, 4);
}
