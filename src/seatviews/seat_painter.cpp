/*
 * Builds the looks of a seat's objects and paints them with QPainter in view coordinates. Geometry
 * picks the object whose shape and place a look uses, so an as-yes object borrows the yes
 * object's. LookOf adds the colours and outline for the on or off state, and MarkOf and
 * PresenceMark add the state signs. PaintLook draws a look's shape and then its sign, and DrawSeat
 * runs it in ForEachLook's order, so the presence sign lands over the objects. The bounds
 * functions widen a shape's box by its outline, so repaint areas cover mitred corners.
 */
#include "seatviews/seat_painter.h"

#include <QPainter>
#include <algorithm>

#include "platform/colors.h"

namespace seatviews {
namespace {

// The object whose shape and place object k is drawn with, or none when it is not drawn.
const SeatObject* Geometry(const ViewSeat& seat, int k) {
  const SeatObject& o = seat.Object(k);
  // An invisible seat or an unused object draws nothing, and an object that is not as-yes always
  // uses its own geometry.
  if (!seat.Visible() || o.shape == kNotInUse) return nullptr;
  if (!o.AsYes()) return &o;
  // With independent objects an as-yes object is not drawn; otherwise it takes the yes object's
  // geometry, but only while that one is in use.
  if (seat.IndependentObjects()) return nullptr;
  const SeatObject& yes = seat.Object(kYesObject);
  return yes.BaseShape() == kNotInUse ? nullptr : &yes;
}

// A circle's box is its xPos, yPos, xSize and ySize. Other shapes are bounded by the extremes of
// their outline points: points (2,5), (8,1), (9,7) and (3,11) give the box from (2,1) to (9,11).
QRectF ShapeRect(const SeatObject& g) {
  if (g.BaseShape() == kCircle) return QRectF(g.xPos, g.yPos, g.xSize, g.ySize);
  double left = g.exactPoints[0].x, right = left, top = g.exactPoints[0].y, bottom = top;
  for (const PointF& p : g.exactPoints) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Objects smaller than this (in view units) are too small to carry a readable sign.
constexpr int kSmallestMarked = 6;

void PaintShape(QPainter& painter, const ObjectLook& look) {
  // A zero width means no outline at all rather than Qt's one-pixel cosmetic pen. The square cap
  // and mitre join keep corners sharp, and that is why the bounds functions widen by the pen
  // width.
  if (look.penWidth == 0)
    painter.setPen(Qt::NoPen);
  else
    painter.setPen(QPen(look.pen, look.penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(look.fill);
  const SeatObject& g = *look.geometry;
  if (g.BaseShape() == kCircle) {
    painter.drawEllipse(QRectF(g.xPos, g.yPos, g.xSize, g.ySize));
    return;
  }
  // Every shape other than a circle is drawn as the quadrilateral of its first four outline
  // points.
  const QPointF points[] = {{g.exactPoints[0].x, g.exactPoints[0].y},
                            {g.exactPoints[1].x, g.exactPoints[1].y},
                            {g.exactPoints[2].x, g.exactPoints[2].y},
                            {g.exactPoints[3].x, g.exactPoints[3].y}};
  painter.drawPolygon(points, 4);
}

// The sign inside the look's shape: centred, some three fifths of its smaller side, in
// black or white, whichever stands out more from the fill. A sign drawn over other objects
// (markOnly) gets a rim of the other ink, to stand out from whatever lies under it.
void PaintMark(QPainter& painter, const ObjectLook& look) {
  const SeatObject& g = *look.geometry;
  const int side = std::min(g.xSize, g.ySize);
  // A sign needs a smaller side of at least kSmallestMarked, so a 5 by 20 object carries none.
  if (side < kSmallestMarked) return;
  const QPointF c = ShapeRect(g).center();
  // For a 20 by 30 object the side is 20, so r is 6, the sign spans 12 (three fifths of 20) and
  // the stroke is 2.5. The stroke never drops below 1.
  const double r = side * 0.3, width = std::max(1.0, side / 8.0);
  // A fill with qGray of 128 or more counts as light and takes black ink with a white rim.
  const bool light = qGray(look.fill.rgb()) >= 128;
  const QColor ink = light ? QColor(Qt::black) : QColor(Qt::white);
  const QColor rim = light ? QColor(Qt::white) : QColor(Qt::black);
  // The rim pass draws the same sign at double width, so once the ink is drawn over it a band of
  // width/2 shows on each side.
  const auto sign = [&](const QColor& colour, double extra) {
    painter.setPen(QPen(colour, width + extra, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (look.mark) {
      case StateMark::kPresent:
        // Only the dot is filled; every other sign is stroked with no brush.
        painter.setBrush(colour);
        painter.drawEllipse(c, r * 0.4, r * 0.4);
        break;
      case StateMark::kYes:
        painter.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
        painter.drawLine(c - QPointF(0, r), c + QPointF(0, r));
        break;
      case StateMark::kNo: painter.drawLine(c - QPointF(r, 0), c + QPointF(r, 0)); break;
      case StateMark::kAbstain: painter.drawEllipse(c, r * 0.8, r * 0.8); break;
      case StateMark::kVoted: {
        const QPointF tick[] = {c + QPointF(-r, 0), c + QPointF(-r * 0.3, r * 0.7), c + QPointF(r, -r * 0.7)};
        painter.drawPolyline(tick, 3);
        break;
      }
      case StateMark::kNone: break;
    }
  };
  // save and restore keep the sign's pens and brushes from carrying into the next look painted.
  painter.save();
  if (look.markOnly) sign(rim, width);
  sign(ink, 0);
  painter.restore();
}

}  // namespace

StateMark MarkOf(const StateMarks& marks, int k, bool on) {
  // The present object's sign never comes from here but from PresenceMark. Once votedObject is 0
  // or more, only the object equal to it gets kVoted and no choice sign is drawn.
  if (!marks.shown || !on || k == kPresentObject) return StateMark::kNone;
  if (marks.votedObject >= 0) return k == marks.votedObject ? StateMark::kVoted : StateMark::kNone;
  switch (k) {
    case kYesObject: return StateMark::kYes;
    case kNoObject: return StateMark::kNo;
    case kAbstainObject: return StateMark::kAbstain;
    default: return StateMark::kNone;
  }
}

QColor SeatColor(std::int32_t color) { return colors::ToQColor(color); }

std::optional<ObjectLook> PresenceMark(const ViewSeat& seat, const StateMarks& marks, bool blinkPhase) {
  if (!marks.shown) return std::nullopt;
  // Blinking objects count as lit by the blink phase, as in ForEachLook, so the dot agrees with
  // what is drawn.
  const auto lit = [&](int k) {
    const SeatObject& o = seat.Object(k);
    return o.blink ? blinkPhase : o.on;
  };
  if (!lit(kPresentObject)) return std::nullopt;
  // A lit object numbered kYesObject through kAbstainObject that has a look cancels the dot.
  for (int k = kYesObject; k <= kAbstainObject; ++k)
    if (lit(k) && LookOf(seat, k, true)) return std::nullopt;  // its sign tells the seat's state
  auto look = LookOf(seat, kPresentObject, true);
  if (!look) return std::nullopt;
  // markOnly makes PaintLook skip the shape, so only the sign is drawn over the objects painted
  // before it.
  look->markOnly = true;
  look->mark = marks.votedObject == kPresentObject ? StateMark::kVoted : StateMark::kPresent;
  return look;
}

std::optional<ObjectLook> LookOf(const ViewSeat& seat, int k, bool on) {
  const SeatObject* g = Geometry(seat, k);
  if (!g) return std::nullopt;
  const SeatObject& o = seat.Object(k);
  // An as-yes object that is off draws nothing while any vote object is on.
  if (o.AsYes() && !on && seat.AnyVoteObjectOn()) return std::nullopt;
  ObjectLook look;
  look.geometry = g;
  // On values come from object k itself, off values from the geometry object, so an off as-yes
  // object shows the yes object's off colours and outline.
  look.fill = SeatColor(on ? o.onColor : g->offColor);
  look.penWidth = on ? o.onOutlineWidth : g->offOutlineWidth;
  look.pen = SeatColor(on ? o.onOutlineColor : g->offOutlineColor);
  return look;
}

void PaintLook(QPainter& painter, const ObjectLook& look) {
  if (!look.markOnly) PaintShape(painter, look);
  if (look.mark != StateMark::kNone) PaintMark(painter, look);
}

QRectF LookBounds(const ObjectLook& look) {
  // A mitred corner of a turned shape reaches out up to the pen width.
  const double reach = look.penWidth + 1.0;
  // The box grows by one unit more than the pen width, so a pen of 3 adds 4 on every side.
  return ShapeRect(*look.geometry).adjusted(-reach, -reach, reach, reach);
}

QPointF Anchor(const SeatObject& geometry) {
  if (geometry.BaseShape() == kCircle) return QPointF(geometry.xPos, geometry.yPos);
  return QPointF(geometry.exactPoints[0].x, geometry.exactPoints[0].y);
}

void DrawSeat(QPainter& painter, const ViewSeat& seat, bool blinkPhase, const StateMarks& marks) {
  ForEachLook(seat, blinkPhase, marks, [&painter](const ObjectLook& look) { PaintLook(painter, look); });
}

QRectF ObjectPaintBounds(const ViewSeat& seat, int k) {
  const SeatObject* g = Geometry(seat, k);
  if (!g) return {};
  const SeatObject& o = seat.Object(k);
  // A mitred corner of a turned shape reaches out up to the pen width.
  const double reach = std::max({o.onOutlineWidth, o.offOutlineWidth, g->offOutlineWidth}) + 1.0;
  return ShapeRect(*g).adjusted(-reach, -reach, reach, reach);
}

QRectF SeatPaintBounds(const ViewSeat& seat) {
  QRectF bounds;
  // Uniting with an empty QRectF leaves bounds unchanged, so objects that are not drawn add
  // nothing and a seat with none gives an empty rectangle.
  for (int k = 0; k < kObjectCount; ++k) bounds |= ObjectPaintBounds(seat, k);
  return bounds;
}

}  // namespace seatviews
