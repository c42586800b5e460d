#pragma once
// ViewSeat: one seat of a seat view, its four objects (present, yes, no, abstain), the
// setters that keep each within its limits, and the rules that switch the objects on,
// off and into blinking. The seat draws through a SeatCanvas, so the same seat serves
// the audience display (vote objects exclusive, as-yes objects drawn like the yes object)
// and the editor (independent objects, as-yes objects not drawn).

#include <array>
#include <map>
#include <optional>

#include "seatviews/seat_object.h"

namespace seatviews {

class ViewSeat;

// The surface seats are drawn on. DrawObject is asked to show one object in a state; a
// retained surface repaints the object's place from the seats' current states.
class SeatCanvas {
 public:
  virtual ~SeatCanvas() = default;
  virtual void DrawObject(const ViewSeat& seat, int object, bool on) = 0;
};

class ViewSeat {
 public:
  ViewSeat(SeatCanvas* canvas, bool independentObjects);

  SeatCanvas* Canvas() const { return canvas_; }
  bool IndependentObjects() const { return independent_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // While held, geometry changes leave the outline alone; releasing recomputes it.
  bool Hold() const { return hold_; }
  void SetHold(bool hold);

  const SeatObject& Object(int k) const { return objects_[static_cast<std::size_t>(k)]; }

  // Each setter returns false and changes nothing for an object index above 3 or a value
  // out of range.
  bool SetShape(int k, int shape);
  bool SetXSize(int k, int size);  // a square's sizes move together
  bool SetYSize(int k, int size);
  bool SetXPos(int k, int x);
  bool SetYPos(int k, int y);
  bool SetAngle(int k, int angle);
  bool SetOnColor(int k, std::int32_t color);
  bool SetOffColor(int k, std::int32_t color);
  bool SetOnOutlineColor(int k, std::int32_t color);
  bool SetOffOutlineColor(int k, std::int32_t color);
  bool SetOnOutlineWidth(int k, int width);
  bool SetOffOutlineWidth(int k, int width);
  // The twelve stored properties of object k at once (states untouched); false when any
  // is out of range.
  bool SetProperties(int k, const SeatObject& values);

  // Switches object k on or off and ends its blinking. On the display the vote objects
  // exclude each other: the others go off.
  bool SetState(int k, bool on);
  // Starts or ends the blinking of object k; blinking switches it off. On the display a
  // blinking vote object switches the other vote objects off.
  bool SetBlink(int k, bool blink);
  // Draws every blinking object in the phase of the blink tick.
  void BlinkTick(bool phase) const;

  void DrawObject(int k, bool on) const;
  void DrawAll() const;

  // Any of the yes, no and abstain objects is on.
  bool AnyVoteObjectOn() const;

  // Whole-seat operations over the defined objects (shape not 0).
  void MoveAllX(int dx);
  void MoveAllY(int dy);
  std::optional<int> SmallestX() const;
  std::optional<int> LargestX() const;
  std::optional<int> SmallestY() const;
  std::optional<int> LargestY() const;
  // Multiplies sizes, positions and outline widths by factor, each rounded (+0.5, cut);
  // sizes and widths stay within their limits. Only a visible seat is scaled.
  void Scale(double factor);

 private:
  SeatObject* At(int k);
  // Sets one field of object k when k is an object and valid holds; geometry fields
  // recompute the outline.
  template <typename T>
  bool SetValue(int k, T SeatObject::*field, T value, bool valid, bool geometry);
  void Changed(SeatObject& object) const;
  std::optional<int> Extreme(int SeatObject::*position, bool largest) const;

  SeatCanvas* canvas_;
  bool independent_;
  bool visible_ = false;
  bool hold_ = false;
  std::array<SeatObject, kObjectCount> objects_{};
};

// The seats of one view by seat number.
using SeatMap = std::map<unsigned, ViewSeat>;

struct SeatHit {
  unsigned seat = 0;
  int object = 0;
  bool operator==(const SeatHit&) const = default;
};

// The topmost drawn object under (x, y) in view coordinates: later seats and higher
// objects are drawn over earlier ones. As-yes objects lie on the yes object and are not
// hit themselves.
std::optional<SeatHit> HitTest(const SeatMap& seats, double x, double y);

// BlinkTick on every seat of the map.
void BlinkTick(const SeatMap& seats, bool phase);

}  // namespace seatviews
