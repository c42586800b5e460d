// The tool window's seats and objects: adding, copying, removing and stepping through
// seats, the comparison with the seating list, copying to all seats, the current
// object's shape, colours, outlines, angle, place and size, aligning, and the keys.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "dialogs/input_string_dialog.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "widgets/color_button.h"
#include "platform/colors.h"
#include "platform/qt_strings.h"
#include "seatviews/copy_to_all_seats_dialog.h"
#include "seatviews/seat_view_drawing.h"
#include "seatviews/seat_view_editor.h"
#include "seatviews/seat_view_editor_toolbar.h"
#include "seatviews/outline_preview.h"

using seatviews::ViewSeat;
using seatviews::SeatViewEdit;
using seatviews::SeatObject;
using seatviews::edit::Direction;

// Holds the handlers that work on seats and objects. Each edit goes through drawing_.Edit(), and
// AfterEdit(true) runs when the edit reports a change. rememberedSeat_ holds the seat number the
// spin last showed, so a spin change can become a step count, and settingSpin_ silences the spin
// while the code writes to it itself. stateSeat_ holds the seat the state group last lit, so
// moving to another seat darkens that seat first. RefreshSeatControls followed by
// RefreshObjectControls brings every control in line with the edit model.
void SeatViewEditorToolbar::AddSeatButtonClick(bool copy) {
  SeatViewEdit& edit = drawing_.Edit();
  if (copy && edit.Selection().size() > 1) {
    CopySelection();
    return;
  }
  // Copy uses the current seat as the template; Add uses the default seat.
  const unsigned templ = copy ? edit.CurrentSeat() : edit.DefaultSeat();
  // The loop repeats until AddSeat reports Added or the operator cancels. The validator accepts
  // text only when its LeadingNumber lies in 1..kMaxSeatNumber. Any other AddSeat result shows an
  // error and asks again.
  for (;;) {
    std::optional<QString> typed = dialogs::AskString(this, QStr(6222), QString(), [](const QString& text) {
      const long long n = seatviews::edit::LeadingNumber(text.toStdString());
      return n >= 1 && n <= SeatViewEdit::kMaxSeatNumber ? QString() : QStr(6224);
    });
    if (!typed) return;
    if (edit.AddSeat(seatviews::edit::LeadingNumber(typed->toStdString()), templ) == SeatViewEdit::AddResult::Added)
      break;
    dialogs::ShowError(QStr(6223));
  }
  // The spin's next change is counted from the new seat.
  rememberedSeat_ = edit.CurrentSeat();
  AfterEdit(true);
}

void SeatViewEditorToolbar::CopySelection() {
  SeatViewEdit& edit = drawing_.Edit();
  // The selected seats get numbers n through n+count-1, so both ends must fit. With 3 seats
  // selected, n may be at most kMaxSeatNumber-2.
  const auto count = static_cast<long long>(edit.Selection().size());
  QString prompt = QStr(18816);
  prompt.replace(QStringLiteral("%d"), QString::number(count));
  for (;;) {
    std::optional<QString> typed = dialogs::AskString(this, prompt, QString(), [count](const QString& text) {
      const long long n = seatviews::edit::LeadingNumber(text.toStdString());
      return n >= 1 && n + count - 1 <= SeatViewEdit::kMaxSeatNumber ? QString() : QStr(6224);
    });
    if (!typed) return;
    if (edit.CopySelection(seatviews::edit::LeadingNumber(typed->toStdString())) == SeatViewEdit::AddResult::Added)
      break;
    dialogs::ShowError(QStr(6223));
  }
  AfterEdit(true);
}

void SeatViewEditorToolbar::RemoveSeatButtonClick() {
  SeatViewEdit& edit = drawing_.Edit();
  // Seat 0 means no seat is current, so there is nothing to remove.
  if (!edit.CurrentSeat()) return;
  if (dialogs::AskQuestion(QStr(6225).replace(QStringLiteral("%d"), QString::number(edit.CurrentSeat())), 0) !=
      modal::kYes)
    return;
  edit.RemoveSeat(0);
  // rememberedSeat_ takes whichever seat RemoveSeat leaves current.
  rememberedSeat_ = edit.CurrentSeat();
  AfterEdit(true);
}

void SeatViewEditorToolbar::CopyToAllButtonClick() {
  if (allForm_->exec() != modal::kOk) return;
  // The callback asks about one seat number and returns true only for Yes; CopyToAll decides which
  // seats it asks about. The window refreshes only when something was copied.
  const bool copied = drawing_.Edit().CopyToAll(allForm_->Choice(), [](unsigned seat) {
    return dialogs::AskQuestion(QStr(6502).replace(QStringLiteral("%d"), QString::number(seat)), 0) == modal::kYes;
  });
  if (copied) AfterEdit(true);
}

void SeatViewEditorToolbar::CompareButtonClick() {
  const auto& compare = drawing_.Services().compare;
  if (!compare) return;
  SeatViewEdit& edit = drawing_.Edit();
  // The service gets the current seat numbers and hands back lists of seats to create and to
  // remove. The window refreshes only if ApplyComparison changed the seats.
  compare(edit.SeatNumbers(), [&](const std::vector<std::int64_t>& create, const std::vector<std::int64_t>& remove) {
    if (edit.ApplyComparison(create, remove)) {
      rememberedSeat_ = edit.CurrentSeat();
      AfterEdit(true);
    }
  });
}

void SeatViewEditorToolbar::SelectSeatSpinChange(int value) {
  // Set while RefreshSeatControls writes the spin, so writing the current seat does not step
  // again.
  if (settingSpin_) return;
  SeatViewEdit& edit = drawing_.Edit();
  // Worked example: remembered 5 and spin 6 gives StepSeat(1); typing 2 gives StepSeat(-3).
  // StepSeat chooses the seat reached, and RefreshSeatControls writes that seat back to the spin.
  // Nothing steps while no seat is current.
  const int n = value - static_cast<int>(rememberedSeat_);
  if (edit.CurrentSeat() && n != 0) edit.StepSeat(n);
  rememberedSeat_ = edit.CurrentSeat();
  RefreshSeatControls();
  drawing_.Repaint();
}

void SeatViewEditorToolbar::RefreshSeatControls() {
  SeatViewEdit& edit = drawing_.Edit();
  const unsigned seat = edit.CurrentSeat();
  rememberedSeat_ = seat;
  {
    settingSpin_ = true;
    SelectSeatRzSpinEdit->setValue(static_cast<int>(seat));
    settingSpin_ = false;
  }
  // Every seat control follows whether a seat is current. Index 3 is the compare button (the
  // assignment order in BuildSeatGroup), which also needs the compare service.
  for (QWidget* w : seatControls_) w->setEnabled(seat != 0);
  seatControls_[3]->setEnabled(seat != 0 && static_cast<bool>(drawing_.Services().compare));
  DefaultCheckBox->setChecked(seat != 0 && edit.DefaultSeat() == seat);
  // With default seat 7 the text becomes the label followed by "(7)"; with none it is the plain
  // label.
  DefaultCheckBox->setText(edit.DefaultSeat() ? QStringLiteral("%1 (%2)").arg(QStr(6041)).arg(edit.DefaultSeat())
                                              : QStr(6041));
  drawing_.PaintBox().SetShownSeat(showGroup_->checkedId() == 0 ? seat : 0);
  // The state is applied only when the seat changed since it was last applied, so a refresh on the
  // same seat does not repeat it.
  if (seat != stateSeat_) ApplyStateToCurrent();
  // CurrentObject must be a button id, 0..kObjectCount-1.
  objectGroup_->button(edit.CurrentObject())->setChecked(true);
  RefreshObjectControls();
}

void SeatViewEditorToolbar::ApplyStateToCurrent() {
  SeatViewEdit& edit = drawing_.Edit();
  const auto left = edit.Seats().find(stateSeat_);
  // The previous seat is darkened only when it differs from the current one and is still in
  // Seats(); a removed seat is not found.
  if (stateSeat_ != edit.CurrentSeat() && left != edit.Seats().end())
    for (int k = 0; k < seatviews::kObjectCount; ++k) left->second.SetState(k, false);
  stateSeat_ = edit.CurrentSeat();
  const int state = stateGroup_->checkedId();
  if (ViewSeat* seat = edit.Current())
    for (int k = 0; k < seatviews::kObjectCount; ++k) state == 2 ? seat->SetBlink(k, true) : seat->SetState(k, state == 1);
  drawing_.Repaint();
}

void SeatViewEditorToolbar::ChooseObject(int k) {
  drawing_.Edit().SetCurrentObject(k);
  RefreshSeatControls();
}

void SeatViewEditorToolbar::RefreshObjectControls() {
  SeatViewEdit& edit = drawing_.Edit();
  const ViewSeat* seat = edit.Current();
  const int k = edit.CurrentObject();
  const SeatObject o = seat ? seat->Object(k) : SeatObject{};
  const bool asYes = seat && o.AsYes();
  // An as-yes object takes its shape from the Yes object's base shape. The object counts as
  // defined when that shape is not kNotInUse.
  const int shape = asYes ? seat->Object(seatviews::kYesObject).BaseShape() : o.shape;
  const bool defined = seat && shape != seatviews::kNotInUse;
  // As-yes is offered only for objects whose index is kNoObject or higher.
  AsYesCheckBox->setEnabled(seat && k >= seatviews::kNoObject);
  AsYesCheckBox->setChecked(asYes);
  {
    // The blocker keeps this display update from calling ShapeComboBoxChange. A negative shape is
    // shown as entry 0.
    const QSignalBlocker quiet(ShapeComboBox);
    ShapeComboBox->setCurrentIndex(std::max(0, shape));
  }
  ShapeComboBox->setEnabled(seat && !asYes);
  // The order matters: first every object control follows defined, then an as-yes object turns the
  // off-look ones back off.
  for (QWidget* w : objectControls_) w->setEnabled(defined);
  if (asYes)
    for (QWidget* w : offLookControls_) w->setEnabled(false);
  OnColorButton->SetValue(o.onColor);
  OffColorButton->SetValue(o.offColor);
  OnOutlineColorButton->SetValue(o.onOutlineColor);
  OffOutlineColorButton->SetValue(o.offOutlineColor);
  // Undefined: 0 in black; an as-yes object shows its off outline as undefined too.
  OnOutlineWidthPreview->Show(defined ? o.onOutlineWidth : 0, defined ? colors::ToQColor(o.onOutlineColor) : Qt::black);
  OffOutlineWidthPreview->Show(defined && !asYes ? o.offOutlineWidth : 0,
                               defined && !asYes ? colors::ToQColor(o.offOutlineColor) : Qt::black);
  // A circle shows angle 0 and its spin is disabled afterwards, overriding the defined pass above.
  const bool circle = o.BaseShape() == seatviews::kCircle;
  {
    const QSignalBlocker blocker(AngleRzSpinEdit);
    AngleRzSpinEdit->setValue(defined && !asYes && !circle ? o.angle : 0);
  }
  if (circle) AngleRzSpinEdit->setEnabled(false);
  ObjectSizeLabel->setText(defined && !asYes ? QStringLiteral("X=%1, Y=%2").arg(o.xSize).arg(o.ySize) : QString());
}

void SeatViewEditorToolbar::ShapeComboBoxChange(int index) {
  if (drawing_.Edit().SetShape(index)) AfterEdit(true);
}

void SeatViewEditorToolbar::AsYesCheckBoxClick() {
  if (drawing_.Edit().ToggleAsYes()) AfterEdit(true);
}

void SeatViewEditorToolbar::OutlineWidthStep(bool on, int delta) {
  const bool changed = drawing_.Edit().SetObjectValue([&](ViewSeat& seat, int k) {
    // The width plus the step must not go below zero. At width 0 a step of -1 gives -1, so that
    // seat stays unchanged and reports false.
    const int width = (on ? seat.Object(k).onOutlineWidth : seat.Object(k).offOutlineWidth) + delta;
    if (width < 0) return false;
    return on ? seat.SetOnOutlineWidth(k, width) : seat.SetOffOutlineWidth(k, width);
  });
  if (changed) AfterEdit(true);
}

void SeatViewEditorToolbar::AngleSpinChange(int value) {
  // The normalised angle is written back with signals blocked, so the spin shows it without
  // calling this handler again; SetAngle receives the normalised value.
  const int angle = seatviews::edit::NormalizeAngle(value);
  if (angle != value) {
    const QSignalBlocker blocker(AngleRzSpinEdit);
    AngleRzSpinEdit->setValue(angle);
  }
  if (drawing_.Edit().SetAngle(angle)) AfterEdit(true);
}

void SeatViewEditorToolbar::PositionStep(Direction direction, bool fast) {
  // Holding Shift steps 10 units instead of 1; the group radio decides whether the object or its
  // whole group moves.
  if (drawing_.Edit().StepPosition(direction, fast ? 10 : 1, MoveGroupRadioButton->isChecked())) AfterEdit(true);
}

void SeatViewEditorToolbar::SizeStep(Direction direction, bool fast) {
  if (drawing_.Edit().StepSize(direction, fast ? 10 : 1)) AfterEdit(true);
}

void SeatViewEditorToolbar::AlignButtonClick(seatviews::edit::Align align) {
  if (drawing_.Edit().Align(align)) AfterEdit(true);
}

bool SeatViewEditorToolbar::SpeedEditKey(QKeyEvent* event) {
  const auto mods = event->modifiers();
  const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier, alt = mods & Qt::AltModifier;
  const int step = shift ? 10 : 1;
  Direction d;
  // Arrow keys pick a direction and fall through to editing. Letters choose an object and consume
  // the key. Ctrl+Y and every other key return false and go on unhandled.
  switch (event->key()) {
    case Qt::Key_Left: d = Direction::Left; break;
    case Qt::Key_Up: d = Direction::Up; break;
    case Qt::Key_Right: d = Direction::Right; break;
    case Qt::Key_Down: d = Direction::Down; break;
    case Qt::Key_A: ChooseObject(seatviews::kAbstainObject); return true;
    case Qt::Key_N: ChooseObject(seatviews::kNoObject); return true;
    case Qt::Key_P: ChooseObject(seatviews::kPresentObject); return true;
    case Qt::Key_Y: if (ctrl) return false; ChooseObject(seatviews::kYesObject); return true;
    default: return false;
  }
  // The keyboard box is disabled for an unused or as-yes object; the drawing's keys follow it.
  const ViewSeat* current = drawing_.Edit().Current();
  const SeatObject* object = current ? &current->Object(drawing_.Edit().CurrentObject()) : nullptr;
  const bool defined = object && object->Defined() && !object->AsYes();
  // Ctrl+Alt+Up/Down move the seat spin by the step, which reaches SelectSeatSpinChange: Shift on
  // seat 5 gives spin 15 and StepSeat(10). Alt+Left turns by +step and Alt+Right by -step; Ctrl
  // resizes; a plain arrow moves. Any arrow is consumed even when nothing changed.
  if (ctrl && alt) {
    if (d == Direction::Up || d == Direction::Down)
      SelectSeatRzSpinEdit->setValue(SelectSeatRzSpinEdit->value() + (d == Direction::Up ? step : -step));
  } else if (alt) {
    if (defined && (d == Direction::Left || d == Direction::Right) && drawing_.Edit().TurnAngle(d == Direction::Left ? step : -step))
      AfterEdit(true);
  } else if (ctrl) {
    if (defined) SizeStep(d, shift);
  } else if (defined) {
    PositionStep(d, shift);
  }
  return true;
}
