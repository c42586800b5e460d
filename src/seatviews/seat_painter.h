#pragma once
// Drawing of seats with QPainter, in view coordinates (the painter's transform maps them
// to the screen, a printer or an image at any scale), antialiased.

#include <QColor>
#include <QRectF>
#include <optional>

#include "seatviews/view_seat.h"

class QPainter;

namespace seatviews {

// A stored colour: 0x00BBGGRR, or a system colour (top bit set) taken from the palette
// (colors::ToQColor).
QColor SeatColor(std::int32_t color);

// A sign drawn inside a lit object, in black or white against its colour, so that a
// seat's state never rests on colour alone: yes a plus, no a minus, abstain a ring, and in
// a closed vote "has voted" a check mark; a present seat whose vote objects are all off
// shows a dot over its present object (drawn over the seat, since vote objects often lie
// on the present one).
enum class StateMark : std::uint8_t { kNone, kPresent, kYes, kNo, kAbstain, kVoted };

// Which signs a view draws. `votedObject` is a closed vote's one look of a seat that has
// voted (0 to 3): that object shows the check mark and no choice is ever signed.
struct StateMarks {
  bool shown = false;
  int votedObject = -1;
  bool operator==(const StateMarks&) const = default;
};
// The sign of object k in the on or off state (an object that is off has none; the present
// object's sign is drawn over the seat, see PresenceMark).
StateMark MarkOf(const StateMarks& marks, int k, bool on);

// How an object shows in one state: the object whose shape and place it is drawn with,
// its colours and outline, and the sign drawn inside it.
struct ObjectLook {
  const SeatObject* geometry = nullptr;
  QColor fill, pen;
  int penWidth = 0;
  StateMark mark = StateMark::kNone;
  bool markOnly = false;  // the sign alone, drawn over the seat's objects
};
// The present seat's sign, drawn after the seat's objects: a dot (a check mark when the
// present object is a closed vote's look) while the present object is lit and no vote
// object is; none otherwise.
std::optional<ObjectLook> PresenceMark(const ViewSeat& seat, const StateMarks& marks, bool blinkPhase);
// The look of object k of the seat in the on or off state; none when it is not drawn (an
// invisible seat, an object not in use, or an as-yes object in the editor). On the display an
// as-yes object is drawn in the yes object's shape and place: on with its own on colours, off
// with the yes object's off colours, and not at all while off when a vote object is on.
std::optional<ObjectLook> LookOf(const ViewSeat& seat, int k, bool on);
void PaintLook(QPainter& painter, const ObjectLook& look);
// Where a look draws, outline included, in view coordinates.
QRectF LookBounds(const ObjectLook& look);
// The point the shape of a look turns about: its first outline point, or the corner of a
// circle's box.
QPointF Anchor(const SeatObject& geometry);

// The looks a seat draws, in order: its four objects, each in its state (a blinking one by
// the blink phase) with its sign, then the presence sign over them.
template <typename Draw>
void ForEachLook(const ViewSeat& seat, bool blinkPhase, const StateMarks& marks, Draw&& draw) {
  for (int k = 0; k < kObjectCount; ++k) {
    const SeatObject& o = seat.Object(k);
    const bool on = o.blink ? blinkPhase : o.on;
    if (auto look = LookOf(seat, k, on)) {
      look->mark = MarkOf(marks, k, on);
      draw(*look);
    }
  }
  if (const auto mark = PresenceMark(seat, marks, blinkPhase)) draw(*mark);
}

// Draws the seat's looks with the painter.
void DrawSeat(QPainter& painter, const ViewSeat& seat, bool blinkPhase, const StateMarks& marks = {});

// Where object k can draw, outline included, in view coordinates (empty when nowhere).
QRectF ObjectPaintBounds(const ViewSeat& seat, int k);
// The same for the whole seat.
QRectF SeatPaintBounds(const ViewSeat& seat);

}  // namespace seatviews
