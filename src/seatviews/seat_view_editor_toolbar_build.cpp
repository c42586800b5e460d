// The tool window's controls and how they are wired: the view and seat groups and the
// arranging row (the object's group is built in seat_view_editor_toolbar_object_group.cpp).

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QScrollArea>

#include "widgets/color_button.h"
#include "platform/qt_strings.h"
#include "seatviews/copy_to_all_seats_dialog.h"
#include "seatviews/seat_view_drawing.h"
#include "seatviews/seat_view_editor.h"
#include "seatviews/seat_view_editor_toolbar.h"

using seatviews::edit::Align;

// Builds the tool window, wires its controls to the editor's handlers and routes keys. The
// constructor puts two columns inside a scroll area: the view group, the seat group and the
// arranging row go on the left, and the object group on the right. It then connects the drawing's
// chosen signal to RefreshSeatControls and its edited signal to AfterEdit(true), and installs the
// window as the key filter of the paint box. Custom colours are read from the drawing's store on
// construction and written back on destruction. Group and Button give every control an object
// name, and PictureDialog holds a file chooser that can be replaced.
QGroupBox* SeatViewEditorToolbar::Group(QWidget* parent, int text, const char* name) {
  auto* group = new QGroupBox(QStr(text).trimmed(), parent);
  group->setObjectName(QString::fromLatin1(name));
  return group;
}

SeatViewEditorToolbar::SeatViewEditorToolbar(SeatViewEditor& drawing)
    : QWidget(&drawing, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), drawing_(drawing) {
  setObjectName(QStringLiteral("EditVRSeatingToolbarForm"));
  setWindowTitle(QStr(6001));
  // The groups scroll when the screen is lower than the window would be.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFocusPolicy(Qt::NoFocus);  // a frame only: Tab goes to its controls
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // Two columns keep the window low enough for a laptop screen: the view and seat groups
  // with the arranging row on the left, the object and its properties on the right.
  auto* content = new QWidget(scroll);
  auto* columns = new QHBoxLayout(content);
  // Each column gets its own vertical layout and is aligned to the top, so the shorter column is
  // not stretched to the height of the taller one.
  QWidget* column[2];
  for (QWidget*& c : column) {
    c = new QWidget(content);
    auto* layout = new QVBoxLayout(c);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    columns->addWidget(c, 0, Qt::AlignTop);
  }
  // The order matters. BuildSeatGroup assigns seatControls_, while BuildArrangeRow and
  // BuildObjectGroup append to it. Building in another order would drop their entries or shift the
  // compare button out of index 3, which RefreshSeatControls relies on. The calls also fix the
  // vertical order inside each column.
  BuildViewGroup(column[0]);
  BuildSeatGroup(column[0]);
  BuildArrangeRow(column[0]);
  BuildObjectGroup(column[1]);
  scroll->setWidget(content);
  outer->addWidget(scroll);
  customColors_ = widgets::LoadCustomColors(drawing_.Services().store);
  // One dialog is created for the window's lifetime and reused by every CopyToAllButtonClick,
  // which reads its Choice after OK.
  allForm_ = new CopyToAllSeatsDialog(this);
  // Choosing a seat in the drawing updates the spin, the checkboxes and the object controls. An
  // edit made in the drawing goes through the same AfterEdit(true) as an edit made here.
  connect(&drawing_.PaintBox(), &seatviews::SeatViewDrawing::chosen, this, [this] {
    RefreshSeatControls();
  });
  connect(&drawing_.PaintBox(), &seatviews::SeatViewDrawing::edited, this, [this] { AfterEdit(true); });
  // The filter sends keys pressed in the drawing through eventFilter, so they are handled exactly
  // like keys pressed in the keyboard box.
  drawing_.PaintBox().installEventFilter(this);
}

SeatViewEditorToolbar::~SeatViewEditorToolbar() {
  widgets::SaveCustomColors(drawing_.Services().store, customColors_);
}

QPushButton* SeatViewEditorToolbar::Button(QWidget* parent, const QString& text, const char* name,
                                               const QString& hint) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) button->setToolTip(hint);
  // Buttons are not auto-default, so Return does not click whichever button last had focus.
  button->setAutoDefault(false);
  return button;
}

void SeatViewEditorToolbar::BuildViewGroup(QWidget* box) {
  auto* group = Group(box, 6102, "ViewGroupBox");
  // Grid layout: the view choice spans four columns in row 0, the four view buttons fill row 1,
  // the background box spans row 2, and Centre, Stretch and the size label share row 3.
  auto* grid = new QGridLayout(group);
  SelectViewComboBox = new QComboBox(group);
  SelectViewComboBox->setObjectName(QStringLiteral("SelectViewComboBox"));
  grid->addWidget(SelectViewComboBox, 0, 0, 1, 4);
  auto* newButton = Button(group, QStr(6105), "NewViewButton", QStr(6105));
  auto* copyButton = Button(group, QStr(6106), "CopyViewButton", QStr(6106));
  auto* deleteButton = Button(group, QStr(6107), "DeleteViewButton", QStr(6107));
  auto* renameButton = Button(group, QStr(6108), "RenameViewButton", QStr(6108));
  grid->addWidget(newButton, 1, 0);
  grid->addWidget(copyButton, 1, 1);
  grid->addWidget(deleteButton, 1, 2);
  grid->addWidget(renameButton, 1, 3);
  // Every change of the choice but the editor's own (made with the signals blocked).
  connect(SelectViewComboBox, &QComboBox::currentIndexChanged, this,
          &SeatViewEditorToolbar::SelectViewComboBoxChange);
  // New and Copy call the same handler, with copy set to false and to true.
  connect(newButton, &QPushButton::clicked, this, [this] { NewViewButtonClick(false); });
  connect(copyButton, &QPushButton::clicked, this, [this] { NewViewButtonClick(true); });
  connect(deleteButton, &QPushButton::clicked, this, &SeatViewEditorToolbar::DeleteViewButtonClick);
  connect(renameButton, &QPushButton::clicked, this, &SeatViewEditorToolbar::RenameViewButtonClick);

  auto* background = Group(group, 6103, "BackgroundGroupBox");
  auto* row = new QHBoxLayout(background);
  BackgroundColorButton = new widgets::ColorButton(QString(), QStringLiteral("BackgroundColorButton"), background);
  BackgroundColorButton->setToolTip(QStr(6002));
  SelectBackgroundImageEdit = new QLineEdit(background);
  SelectBackgroundImageEdit->setObjectName(QStringLiteral("SelectBackgroundImageEdit"));
  // The field only shows the picture's file name; a picture is chosen with the "..." button and
  // cleared with X.
  SelectBackgroundImageEdit->setReadOnly(true);
  auto* pick = Button(background, QStringLiteral("..."), "SelectBackgroundImageButton", QStr(18666));
  NoBackgroundImageButton = Button(background, QStringLiteral("X"), "NoBackgroundImageButton");
  for (QPushButton* b : {pick, NoBackgroundImageButton}) b->setMaximumWidth(36);
  row->addWidget(BackgroundColorButton);
  row->addWidget(SelectBackgroundImageEdit, 1);
  row->addWidget(pick);
  row->addWidget(NoBackgroundImageButton);
  grid->addWidget(background, 2, 0, 1, 4);
  connect(BackgroundColorButton, &widgets::ColorButton::colorChosen, this,
          &SeatViewEditorToolbar::BackgroundColorChosen);
  connect(pick, &QPushButton::clicked, this, &SeatViewEditorToolbar::SelectBackgroundImageButtonClick);
  connect(NoBackgroundImageButton, &QPushButton::clicked, this,
          &SeatViewEditorToolbar::NoBackgroundImageButtonClick);

  auto* centre = Button(group, QStr(6131), "CentreButton", QStr(6131));
  auto* stretch = Button(group, QStr(6132), "StretchButton", QStr(6132));
  ShowPaintBoxSize_ = new QLabel(group);
  ShowPaintBoxSize_->setObjectName(QStringLiteral("ShowPaintBoxSize"));
  grid->addWidget(centre, 3, 0);
  grid->addWidget(stretch, 3, 1);
  // The label stays empty until ShowPaintBoxSize fills it.
  grid->addWidget(ShowPaintBoxSize_, 3, 2, 1, 2);
  connect(centre, &QPushButton::clicked, this, &SeatViewEditorToolbar::CentreButtonClick);
  connect(stretch, &QPushButton::clicked, this, &SeatViewEditorToolbar::StretchButtonClick);
  // The layout of box is the column's QVBoxLayout from the constructor, so the group goes below
  // whatever that column already holds.
  box->layout()->addWidget(group);
}

void SeatViewEditorToolbar::BuildSeatGroup(QWidget* box) {
  auto* group = Group(box, 6104, "SeatGroupBox");
  auto* grid = new QGridLayout(group);
  auto* label = new QLabel(QStr(6101), group);
  SelectSeatRzSpinEdit = new QSpinBox(group);
  SelectSeatRzSpinEdit->setObjectName(QStringLiteral("SelectSeatRzSpinEdit"));
  // The spin's value is the current seat number. SelectSeatSpinChange turns each change into a
  // step count relative to rememberedSeat_, and RefreshSeatControls then writes back the seat
  // actually reached.
  SelectSeatRzSpinEdit->setRange(-1000, 1000);
  label->setBuddy(SelectSeatRzSpinEdit);
  DefaultCheckBox = new QCheckBox(QStr(6041), group);
  DefaultCheckBox->setObjectName(QStringLiteral("DefaultCheckBox"));
  grid->addWidget(label, 0, 0);
  grid->addWidget(SelectSeatRzSpinEdit, 0, 1);
  grid->addWidget(DefaultCheckBox, 0, 2, 1, 2);
  auto* add = Button(group, QStringLiteral("+"), "AddSeatButton", QStr(6120));
  auto* copy = Button(group, QStringLiteral("++"), "CopySeatButton", QStr(6121));
  auto* remove = Button(group, QStringLiteral("−"), "RemoveSeatButton", QStr(6122));
  auto* all = Button(group, QStringLiteral("⇉"), "CopyToAllButton", QStr(6123));
  auto* compare = Button(group, QStringLiteral("≟"), "CompareButton", QStr(6124));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add, copy, remove, all, compare}) {
    b->setMaximumWidth(48);
    buttons->addWidget(b);
  }
  grid->addLayout(buttons, 1, 0, 1, 4);
  // The Add button is left out on purpose: it needs no current seat. The others are disabled while
  // no seat is current. This list is assigned rather than appended, so later builders must append
  // after it.
  seatControls_ = {copy, remove, all, compare, DefaultCheckBox};
  // RefreshSeatControls repeats this check, because it enables every seat control whenever a seat
  // is current.
  compare->setEnabled(static_cast<bool>(drawing_.Services().compare));
  connect(add, &QPushButton::clicked, this, [this] { AddSeatButtonClick(false); });
  connect(copy, &QPushButton::clicked, this, [this] { AddSeatButtonClick(true); });
  connect(remove, &QPushButton::clicked, this, &SeatViewEditorToolbar::RemoveSeatButtonClick);
  connect(all, &QPushButton::clicked, this, &SeatViewEditorToolbar::CopyToAllButtonClick);
  connect(compare, &QPushButton::clicked, this, &SeatViewEditorToolbar::CompareButtonClick);
  connect(SelectSeatRzSpinEdit, &QSpinBox::valueChanged, this, &SeatViewEditorToolbar::SelectSeatSpinChange);
  // Connected to clicked, not toggled, so setChecked in RefreshSeatControls does not re-enter.
  // Unchecking passes 0, which RefreshSeatControls shows as no default seat.
  connect(DefaultCheckBox, &QCheckBox::clicked, this, [this](bool on) {
    drawing_.Edit().SetDefaultSeat(on ? drawing_.Edit().CurrentSeat() : 0);
    RefreshSeatControls();
  });

  // Each radio button's id is its position in texts (0, 1, 2). The whole box joins seatControls_,
  // so it is disabled while no seat is current.
  const auto radioRow = [&](int title, const char* name, std::initializer_list<int> texts, QButtonGroup*& radios) {
    auto* g = Group(group, title, name);
    auto* r = new QHBoxLayout(g);
    radios = new QButtonGroup(g);
    int id = 0;
    for (const int text : texts) {
      auto* radio = new QRadioButton(QStr(text), g);
      radios->addButton(radio, id++);
      r->addWidget(radio);
    }
    seatControls_.push_back(g);
    return g;
  };
  // Show: id 0 draws only the current seat and id 1 passes 0 to SetShownSeat. State: id 0 sets the
  // current seat's objects off, id 1 on, id 2 blinking (see ApplyStateToCurrent).
  grid->addWidget(radioRow(6110, "ShowRadioGroup", {6112, 6111}, showGroup_), 2, 0, 1, 2);
  grid->addWidget(radioRow(6115, "StateRadioGroup", {6116, 6117, 6118}, stateGroup_), 2, 2, 1, 2);
  showGroup_->button(1)->setChecked(true);
  stateGroup_->button(0)->setChecked(true);
  // idClicked fires only for operator clicks, not for setChecked.
  connect(showGroup_, &QButtonGroup::idClicked, this, [this](int) { RefreshSeatControls(); });
  connect(stateGroup_, &QButtonGroup::idClicked, this, [this](int) { ApplyStateToCurrent(); });
  box->layout()->addWidget(group);
}

void SeatViewEditorToolbar::BuildArrangeRow(QWidget* box) {
  // Six-column grid: align buttons in row 0, Undo and Redo taking three columns each in row 1,
  // snap and grid size in row 2, zoom in row 3, Save and Close in row 4.
  auto* row = new QGridLayout;
  const struct {
    Align a;
    const char* text;
    const char* name;
    int hint;
  } aligns[] = {{Align::Left, "⇤", "AlignLeftButton", 18800},       {Align::Right, "⇥", "AlignRightButton", 18801},
                {Align::Top, "⤒", "AlignTopButton", 18802},         {Align::Bottom, "⤓", "AlignBottomButton", 18803},
                {Align::CentreHorizontally, "↔", "AlignCentreXButton", 18804},
                {Align::CentreVertically, "↕", "AlignCentreYButton", 18805}};
  int column = 0;
  for (const auto& a : aligns) {
    auto* b = Button(box, QString::fromUtf8(a.text), a.name, QStr(a.hint));
    b->setMaximumWidth(48);
    // Each lambda captures its own copy of the alignment, not the loop element.
    const Align align = a.a;
    connect(b, &QPushButton::clicked, this, [this, align] { AlignButtonClick(align); });
    row->addWidget(b, 0, column++);
    seatControls_.push_back(b);
  }
  UndoButton = Button(box, QStr(18806), "UndoButton", QStr(18807));
  RedoButton = Button(box, QStr(18808), "RedoButton", QStr(18809));
  connect(UndoButton, &QPushButton::clicked, this, &SeatViewEditorToolbar::UndoButtonClick);
  connect(RedoButton, &QPushButton::clicked, this, &SeatViewEditorToolbar::RedoButtonClick);
  row->addWidget(UndoButton, 1, 0, 1, 3);
  row->addWidget(RedoButton, 1, 3, 1, 3);

  SnapCheckBox = new QCheckBox(QStr(18810), box);
  SnapCheckBox->setObjectName(QStringLiteral("SnapCheckBox"));
  GridSpinBox = new QSpinBox(box);
  GridSpinBox->setObjectName(QStringLiteral("GridSpinBox"));
  GridSpinBox->setAccessibleName(QStr(18665));
  // The grid runs from 2 to 100. The shared lambda passes it only while snapping is checked:
  // checked with 10 gives SetGrid(10), unchecked gives SetGrid(0). Either control changing
  // reapplies it.
  GridSpinBox->setRange(2, 100);
  GridSpinBox->setValue(10);
  const auto grid = [this] { drawing_.PaintBox().SetGrid(SnapCheckBox->isChecked() ? GridSpinBox->value() : 0); };
  connect(SnapCheckBox, &QCheckBox::toggled, this, grid);
  connect(GridSpinBox, &QSpinBox::valueChanged, this, grid);
  row->addWidget(SnapCheckBox, 2, 0, 1, 4);
  row->addWidget(GridSpinBox, 2, 4, 1, 2);

  auto* zoomOut = Button(box, QStringLiteral("−"), "ZoomOutButton", QStr(18811));
  auto* zoomIn = Button(box, QStringLiteral("+"), "ZoomInButton", QStr(18812));
  ZoomLabel = new QLabel(box);
  ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
  ZoomLabel->setAlignment(Qt::AlignCenter);
  auto* actual = Button(box, QStringLiteral("1:1"), "ZoomActualButton", QStr(18813));
  // ZoomBy steps the zoom in or out by one, and 1:1 sets the factor to 1.0. ZoomLabel's text comes
  // from ShowZoom, which is called once at the end of this builder for the starting value.
  connect(zoomOut, &QPushButton::clicked, this, [this] { drawing_.ZoomBy(-1); });
  connect(zoomIn, &QPushButton::clicked, this, [this] { drawing_.ZoomBy(1); });
  connect(actual, &QPushButton::clicked, this, [this] { drawing_.SetZoom(1.0); });
  row->addWidget(zoomOut, 3, 0);
  row->addWidget(ZoomLabel, 3, 1, 1, 2);
  row->addWidget(zoomIn, 3, 3);
  row->addWidget(actual, 3, 4, 1, 2);

  SaveButton = Button(box, QStr(6075), "SaveButton");
  auto* close = Button(box, QStr(6077), "CloseButton");
  // The view is saved first, then AfterEdit(false) brings the picture, controls and drawing up to
  // date without counting the save as an edit.
  connect(SaveButton, &QPushButton::clicked, this, [this] {
    SaveView();
    AfterEdit(false);
  });
  // Close closes the whole editor dialog, not only this window.
  connect(close, &QPushButton::clicked, &drawing_, &QDialog::close);
  row->addWidget(SaveButton, 4, 0, 1, 3);
  row->addWidget(close, 4, 3, 1, 3);
  static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
  ShowZoom();
}

SeatViewEditorToolbar::PictureChooser& SeatViewEditorToolbar::PictureDialog() {
  // A function-local static, built on first use. Returning it by reference lets tests assign their
  // own chooser, which every later call then uses.
  static PictureChooser chooser = [](QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, QStr(18814));
  };
  return chooser;
}

bool SeatViewEditorToolbar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // This runs for key presses in both the paint box and the keyboard box. Undo and redo keys are
    // tried first, then the editing keys. Returning true consumes the key, so an arrow key does
    // not also move focus or scroll. Every other event goes on to the default handling.
    if (drawing_.UndoRedoKey(key) || SpeedEditKey(key)) return true;
  }
  return QWidget::eventFilter(watched, event);
}
