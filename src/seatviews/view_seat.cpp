/*
 * Keeps the four objects of one seat and the rules that change them. Setters check the index and
 * value, then recompute an object's outline after any geometry change, unless the seat is held.
 * State and blink changes are drawn at once through the canvas. On a display seat the yes, no and
 * abstain objects exclude each other, while the present object and all objects of an independent
 * seat stand alone.
 */
#include "seatviews/view_seat.h"

#include <algorithm>
#include <cmath>

namespace seatviews {

ViewSeat::ViewSeat(SeatCanvas* canvas, bool independentObjects)
    : canvas_(canvas), independent_(independentObjects) {
  // Outlines start matching the default objects, so later outline recomputes only follow changes.
  for (SeatObject& object : objects_) ComputeOutline(object);
}

void ViewSeat::SetHold(bool hold) {
  hold_ = hold;
  // Changes made while held skipped their outline, so releasing recomputes every object's outline.
  if (!hold_)
    for (SeatObject& object : objects_) ComputeOutline(object);
}

SeatObject* ViewSeat::At(int k) {
  // Object(k) does no range check; this is the bounds-checked access the setters go through.
  return k >= 0 && k < kObjectCount ? &objects_[static_cast<std::size_t>(k)] : nullptr;
}

void ViewSeat::Changed(SeatObject& object) const {
  if (!hold_) ComputeOutline(object);
}

template <typename T>
bool ViewSeat::SetValue(int k, T SeatObject::*field, T value, bool valid, bool geometry) {
  SeatObject* o = At(k);
  // The field is written only when the index exists and the caller's range test passed.
  if (!o || !valid) return false;
  o->*field = value;
  if (geometry) Changed(*o);
  return true;
}

bool ViewSeat::SetShape(int k, int shape) {
  return SetValue(k, &SeatObject::shape, static_cast<std::int8_t>(shape), ValidShape(shape), true);
}

bool ViewSeat::SetXSize(int k, int size) {
  if (!SetValue(k, &SeatObject::xSize, size, ValidSize(size), true)) return false;
  // Object(k) is in range here because the first SetValue succeeded; the y size needs no second
  // test since it equals the checked x size.
  if (Object(k).shape == kSquare) SetValue(k, &SeatObject::ySize, size, true, true);
  return true;
}

bool ViewSeat::SetYSize(int k, int size) {
  if (!SetValue(k, &SeatObject::ySize, size, ValidSize(size), true)) return false;
  if (Object(k).shape == kSquare) SetValue(k, &SeatObject::xSize, size, true, true);
  return true;
}

bool ViewSeat::SetXPos(int k, int x) { return SetValue(k, &SeatObject::xPos, x, true, true); }
bool ViewSeat::SetYPos(int k, int y) { return SetValue(k, &SeatObject::yPos, y, true, true); }
bool ViewSeat::SetAngle(int k, int angle) {
  return SetValue(k, &SeatObject::angle, angle, ValidAngle(angle), true);
}

bool ViewSeat::SetOnColor(int k, std::int32_t color) {
  return SetValue(k, &SeatObject::onColor, color, true, false);
}
bool ViewSeat::SetOffColor(int k, std::int32_t color) {
  return SetValue(k, &SeatObject::offColor, color, true, false);
}
bool ViewSeat::SetOnOutlineColor(int k, std::int32_t color) {
  return SetValue(k, &SeatObject::onOutlineColor, color, true, false);
}
bool ViewSeat::SetOffOutlineColor(int k, std::int32_t color) {
  return SetValue(k, &SeatObject::offOutlineColor, color, true, false);
}
bool ViewSeat::SetOnOutlineWidth(int k, int width) {
  return SetValue(k, &SeatObject::onOutlineWidth, width, ValidOutlineWidth(width), false);
}
bool ViewSeat::SetOffOutlineWidth(int k, int width) {
  return SetValue(k, &SeatObject::offOutlineWidth, width, ValidOutlineWidth(width), false);
}

bool ViewSeat::SetProperties(int k, const SeatObject& v) {
  SeatObject* o = At(k);
  if (!o || !v.Valid()) return false;
  // Replaces all properties but restores on and blink, then recomputes the outline even for
  // non-geometry fields.
  const bool on = o->on, blink = o->blink;
  *o = v;
  o->on = on;
  o->blink = blink;
  Changed(*o);
  return true;
}

bool ViewSeat::SetState(int k, bool on) {
  SeatObject* o = At(k);
  if (!o) return false;
  o->on = on;
  o->blink = false;
  // Here only this object is redrawn; nothing else changes.
  if (k == kPresentObject || independent_) {
    DrawObject(k, on);
    return true;
  }
  // Either call, on or off, switches and unblinks the other vote objects, and then all three are
  // redrawn in their states.
  for (int j = kYesObject; j <= kAbstainObject; ++j) {
    if (j == k) continue;
    objects_[static_cast<std::size_t>(j)].on = false;
    objects_[static_cast<std::size_t>(j)].blink = false;
  }
  for (int j = kYesObject; j <= kAbstainObject; ++j) DrawObject(j, Object(j).on);
  return true;
}

bool ViewSeat::SetBlink(int k, bool blink) {
  SeatObject* o = At(k);
  if (!o) return false;
  o->blink = blink;
  if (blink) o->on = false;
  // A retained canvas shows the blinking object from the next tick's phase on.
  DrawObject(k, false);
  // Ending a blink leaves the other objects untouched.
  if (blink && k != kPresentObject && !independent_) {
    for (int j = kYesObject; j <= kAbstainObject; ++j) {
      if (j == k) continue;
      objects_[static_cast<std::size_t>(j)].on = false;
      objects_[static_cast<std::size_t>(j)].blink = false;
      DrawObject(j, false);
    }
  }
  return true;
}

void ViewSeat::BlinkTick(bool phase) const {
  // Only blinking objects are drawn, in the tick's phase; their stored states stay as they are.
  for (int k = 0; k < kObjectCount; ++k)
    if (Object(k).blink) DrawObject(k, phase);
}

void ViewSeat::DrawObject(int k, bool on) const {
  // Does nothing with no canvas, on a hidden seat or for a bad index.
  if (canvas_ && visible_ && k >= 0 && k < kObjectCount) canvas_->DrawObject(*this, k, on);
}

void ViewSeat::DrawAll() const {
  for (int k = 0; k < kObjectCount; ++k) DrawObject(k, Object(k).on);
}

bool ViewSeat::AnyVoteObjectOn() const {
  return Object(kYesObject).on || Object(kNoObject).on || Object(kAbstainObject).on;
}

void ViewSeat::MoveAllX(int dx) {
  for (SeatObject& o : objects_)
    if (o.Defined()) {
      // The sum is formed in 64 bits so it cannot overflow before SaturatedInt brings it back to
      // int.
      o.xPos = SaturatedInt(std::int64_t{o.xPos} + dx);
      Changed(o);
    }
}

void ViewSeat::MoveAllY(int dy) {
  for (SeatObject& o : objects_)
    if (o.Defined()) {
      o.yPos = SaturatedInt(std::int64_t{o.yPos} + dy);
      Changed(o);
    }
}

// Empty when no object is defined; on ties the first object found is kept.
std::optional<int> ViewSeat::Extreme(int SeatObject::*position, bool largest) const {
  std::optional<int> out;
  for (const SeatObject& o : objects_)
    if (o.Defined() && (!out || (largest ? o.*position > *out : o.*position < *out)))
      out = o.*position;
  return out;
}

std::optional<int> ViewSeat::SmallestX() const { return Extreme(&SeatObject::xPos, false); }
std::optional<int> ViewSeat::LargestX() const { return Extreme(&SeatObject::xPos, true); }
std::optional<int> ViewSeat::SmallestY() const { return Extreme(&SeatObject::yPos, false); }
std::optional<int> ViewSeat::LargestY() const { return Extreme(&SeatObject::yPos, true); }

void ViewSeat::Scale(double factor) {
  // A hidden seat keeps its geometry unchanged.
  if (!visible_) return;
  // Rounded by adding a half and cutting toward zero.
  const auto scaled = [factor](int v) { return SaturatedInt(std::trunc(v * factor + 0.5)); };
  for (SeatObject& o : objects_) {
    if (!o.Defined()) continue;
    o.xSize = std::clamp(scaled(o.xSize), kMinSize, kMaxSize);
    o.ySize = std::clamp(scaled(o.ySize), kMinSize, kMaxSize);
    // Positions are only saturated, never clamped to a range.
    o.xPos = scaled(o.xPos);
    o.yPos = scaled(o.yPos);
    o.onOutlineWidth = std::clamp(scaled(o.onOutlineWidth), 0, kMaxOutlineWidth);
    o.offOutlineWidth = std::clamp(scaled(o.offOutlineWidth), 0, kMaxOutlineWidth);
    Changed(o);
  }
}

std::optional<SeatHit> HitTest(const SeatMap& seats, double x, double y) {
  // Searches in reverse drawing order: the highest seat number first and, within it, the highest
  // object index, skipping hidden seats and undefined objects.
  for (auto seat = seats.rbegin(); seat != seats.rend(); ++seat) {
    if (!seat->second.Visible()) continue;
    for (int k = kObjectCount - 1; k >= 0; --k) {
      const SeatObject& o = seat->second.Object(k);
      if (o.shape > 0 && ShapeContains(o, x, y)) return SeatHit{seat->first, k};
    }
  }
  return std::nullopt;
}

void BlinkTick(const SeatMap& seats, bool phase) {
  for (const auto& [number, seat] : seats) seat.BlinkTick(phase);
}

}  // namespace seatviews
