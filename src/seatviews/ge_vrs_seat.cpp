/*
 * Holds the four objects of one seat, keeps each object's outline in step with its geometry, and
 * draws the objects through a canvas. Setters check a value and store it. For shape, size, anchor
 * and angle they also recompute the outline, unless a hold is set; SetHold(false) then recomputes
 * all four outlines at once. SetState and SetBlink keep the yes, no and abstain objects mutually
 * exclusive unless the seat was built with independent objects, and the present object is switched
 * alone. Free functions hit-test a whole SeatMap and advance its blinking.
 */
#include "seatviews/ge_vrs_seat.h"

#include <algorithm>
#include <cmath>

namespace seatviews {

GEVrsSeat::GEVrsSeat(SeatCanvas* canvas, bool independentObjects)
    : canvas_(canvas), independent_(independentObjects) {
  for (VrsObject& object : objects_) ComputeOutline(object);
}

void GEVrsSeat::SetHold(bool hold) {
  hold_ = hold;
  // Releasing the hold catches up on geometry changed while held. Setting the hold recomputes
  // nothing.
  if (!hold_)
    for (VrsObject& object : objects_) ComputeOutline(object);
}

VrsObject* GEVrsSeat::At(int k) {
  return k >= 0 && k < kObjectCount ? &objects_[static_cast<std::size_t>(k)] : nullptr;
}

void GEVrsSeat::Changed(VrsObject& object) const {
  if (!hold_) ComputeOutline(object);
}

template <typename T>
bool GEVrsSeat::SetValue(int k, T VrsObject::*field, T value, bool valid, bool geometry) {
  VrsObject* o = At(k);
  if (!o || !valid) return false;
  o->*field = value;
  if (geometry) Changed(*o);
  return true;
}

bool GEVrsSeat::SetShape(int k, int shape) {
  return SetValue(k, &VrsObject::shape, static_cast<std::int8_t>(shape), ValidShape(shape), true);
}

bool GEVrsSeat::SetXSize(int k, int size) {
  if (!SetValue(k, &VrsObject::xSize, size, ValidSize(size), true)) return false;
  // A square keeps both sizes equal: setting X to 20 also sets Y to 20.
  if (Object(k).shape == kSquare) SetValue(k, &VrsObject::ySize, size, true, true);
  return true;
}

bool GEVrsSeat::SetYSize(int k, int size) {
  if (!SetValue(k, &VrsObject::ySize, size, ValidSize(size), true)) return false;
  if (Object(k).shape == kSquare) SetValue(k, &VrsObject::xSize, size, true, true);
  return true;
}

bool GEVrsSeat::SetXPos(int k, int x) { return SetValue(k, &VrsObject::xPos, x, true, true); }
bool GEVrsSeat::SetYPos(int k, int y) { return SetValue(k, &VrsObject::yPos, y, true, true); }
bool GEVrsSeat::SetAngle(int k, int angle) {
  return SetValue(k, &VrsObject::angle, angle, ValidAngle(angle), true);
}

bool GEVrsSeat::SetOnColor(int k, std::int32_t color) {
  return SetValue(k, &VrsObject::onColor, color, true, false);
}
bool GEVrsSeat::SetOffColor(int k, std::int32_t color) {
  return SetValue(k, &VrsObject::offColor, color, true, false);
}
bool GEVrsSeat::SetOnOutlineColor(int k, std::int32_t color) {
  return SetValue(k, &VrsObject::onOutlineColor, color, true, false);
}
bool GEVrsSeat::SetOffOutlineColor(int k, std::int32_t color) {
  return SetValue(k, &VrsObject::offOutlineColor, color, true, false);
}
bool GEVrsSeat::SetOnOutlineWidth(int k, int width) {
  return SetValue(k, &VrsObject::onOutlineWidth, width, ValidOutlineWidth(width), false);
}
bool GEVrsSeat::SetOffOutlineWidth(int k, int width) {
  return SetValue(k, &VrsObject::offOutlineWidth, width, ValidOutlineWidth(width), false);
}

bool GEVrsSeat::SetProperties(int k, const VrsObject& v) {
  VrsObject* o = At(k);
  if (!o || !v.Valid()) return false;
  // on and blink survive the copy. Every other field, the outline included, comes from v, and
  // Changed then recomputes the outline unless held.
  const bool on = o->on, blink = o->blink;
  *o = v;
  o->on = on;
  o->blink = blink;
  Changed(*o);
  return true;
}

bool GEVrsSeat::SetState(int k, bool on) {
  VrsObject* o = At(k);
  if (!o) return false;
  o->on = on;
  o->blink = false;
  // The present object, or any object of a seat with independent objects, is switched and redrawn
  // alone.
  if (k == kPresentObject || independent_) {
    DrawObject(k, on);
    return true;
  }
  // Otherwise yes, no and abstain exclude each other. Switching one of them, even off, clears on
  // and blink of the other two, and all three are redrawn.
  for (int j = kYesObject; j <= kAbstainObject; ++j) {
    if (j == k) continue;
    objects_[static_cast<std::size_t>(j)].on = false;
    objects_[static_cast<std::size_t>(j)].blink = false;
  }
  for (int j = kYesObject; j <= kAbstainObject; ++j) DrawObject(j, Object(j).on);
  return true;
}

bool GEVrsSeat::SetBlink(int k, bool blink) {
  VrsObject* o = At(k);
  if (!o) return false;
  o->blink = blink;
  if (blink) o->on = false;
  // A retained canvas shows the blinking object from the next tick's phase on.
  DrawObject(k, false);
  // Starting a vote object blinking in exclusive mode switches off and redraws the other two.
  // Stopping a blink touches nothing else.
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

void GEVrsSeat::BlinkTick(bool phase) const {
  // Steady objects are not redrawn and keep whatever was drawn last.
  for (int k = 0; k < kObjectCount; ++k)
    if (Object(k).blink) DrawObject(k, phase);
}

void GEVrsSeat::DrawObject(int k, bool on) const {
  if (canvas_ && visible_ && k >= 0 && k < kObjectCount) canvas_->DrawObject(*this, k, on);
}

void GEVrsSeat::DrawAll() const {
  for (int k = 0; k < kObjectCount; ++k) DrawObject(k, Object(k).on);
}

bool GEVrsSeat::AnyVoteObjectOn() const {
  return Object(kYesObject).on || Object(kNoObject).on || Object(kAbstainObject).on;
}

void GEVrsSeat::MoveAllX(int dx) {
  for (VrsObject& o : objects_)
    if (o.Defined()) {
      // The sum is done in 64 bits and clamped, so a far move stops at the int edge. Undefined
      // objects keep their positions.
      o.xPos = SaturatedInt(std::int64_t{o.xPos} + dx);
      Changed(o);
    }
}

void GEVrsSeat::MoveAllY(int dy) {
  for (VrsObject& o : objects_)
    if (o.Defined()) {
      o.yPos = SaturatedInt(std::int64_t{o.yPos} + dy);
      Changed(o);
    }
}

// Returns the minimum or maximum anchor coordinate over defined objects only, or empty when no
// object is defined. Outline corners are not considered.
std::optional<int> GEVrsSeat::Extreme(int VrsObject::*position, bool largest) const {
  std::optional<int> out;
  for (const VrsObject& o : objects_)
    if (o.Defined() && (!out || (largest ? o.*position > *out : o.*position < *out)))
      out = o.*position;
  return out;
}

std::optional<int> GEVrsSeat::SmallestX() const { return Extreme(&VrsObject::xPos, false); }
std::optional<int> GEVrsSeat::LargestX() const { return Extreme(&VrsObject::xPos, true); }
std::optional<int> GEVrsSeat::SmallestY() const { return Extreme(&VrsObject::yPos, false); }
std::optional<int> GEVrsSeat::LargestY() const { return Extreme(&VrsObject::yPos, true); }

void GEVrsSeat::Scale(double factor) {
  // A hidden seat is left unscaled.
  if (!visible_) return;
  // Rounded by adding a half and cutting toward zero.
  const auto scaled = [factor](int v) { return SaturatedInt(std::trunc(v * factor + 0.5)); };
  for (VrsObject& o : objects_) {
    if (!o.Defined()) continue;
    // With factor 1.5, an X size of 7 becomes trunc(10.5 + 0.5) = 11 and a position of -3 becomes
    // trunc(-4.5 + 0.5) = -4. Sizes are held to 1..256 and outline widths to 0..100; positions are
    // not clamped.
    o.xSize = std::clamp(scaled(o.xSize), kMinSize, kMaxSize);
    o.ySize = std::clamp(scaled(o.ySize), kMinSize, kMaxSize);
    o.xPos = scaled(o.xPos);
    o.yPos = scaled(o.yPos);
    o.onOutlineWidth = std::clamp(scaled(o.onOutlineWidth), 0, kMaxOutlineWidth);
    o.offOutlineWidth = std::clamp(scaled(o.offOutlineWidth), 0, kMaxOutlineWidth);
    Changed(o);
  }
}

std::optional<SeatHit> HitTest(const SeatMap& seats, double x, double y) {
  // Seats are searched from the highest number down and objects from index 3 down, so the first
  // match wins where shapes overlap. Hidden seats and objects whose shape is not positive (unused
  // or as yes) are never hit.
  for (auto seat = seats.rbegin(); seat != seats.rend(); ++seat) {
    if (!seat->second.Visible()) continue;
    for (int k = kObjectCount - 1; k >= 0; --k) {
      const VrsObject& o = seat->second.Object(k);
      if (o.shape > 0 && ShapeContains(o, x, y)) return SeatHit{seat->first, k};
    }
  }
  return std::nullopt;
}

void BlinkTick(const SeatMap& seats, bool phase) {
  for (const auto& [number, seat] : seats) seat.BlinkTick(phase);
}

}  // namespace seatviews
