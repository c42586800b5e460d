/*
 * Provides the limits, comparisons and geometry declared for SeatObject. These are range checks
 * used by the setters and by Valid, clamping of wide values into int, the corners of a turned
 * rectangle, and point-in-shape tests. ComputeOutline must run after a change of size, anchor or
 * angle, because ShapeContains reads the stored points.
 */
#include "seatviews/seat_object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace seatviews {
namespace {

// Rounds half away from nought for the positive values of a quarter turn: v + 0.5, cut
// toward zero.
std::int64_t Round(double v) { return static_cast<std::int64_t>(v + 0.5); }

}  // namespace

int SaturatedInt(double v) {
  // Values beyond int are pinned to its minimum or maximum before the cast, since converting an
  // out-of-range double to int is undefined.
  return static_cast<int>(std::clamp(v, double(std::numeric_limits<int>::min()),
                                     double(std::numeric_limits<int>::max())));
}

int SaturatedInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

bool ValidShape(int shape) { return shape >= kLowestShape && shape <= kCircle; }
bool ValidSize(int size) { return size >= kMinSize && size <= kMaxSize; }
bool ValidAngle(int angle) { return angle >= 0 && angle <= kMaxAngle; }
bool ValidOutlineWidth(int width) { return width >= 0 && width <= kMaxOutlineWidth; }

bool SeatObject::Valid() const {
  return ValidShape(shape) && ValidSize(xSize) && ValidSize(ySize) && ValidAngle(angle) &&
         ValidOutlineWidth(onOutlineWidth) && ValidOutlineWidth(offOutlineWidth);
}

bool SeatObject::SameProperties(const SeatObject& o) const {
  return shape == o.shape && xSize == o.xSize && ySize == o.ySize && xPos == o.xPos &&
         yPos == o.yPos && angle == o.angle && onColor == o.onColor && offColor == o.offColor &&
         onOutlineColor == o.onOutlineColor && onOutlineWidth == o.onOutlineWidth &&
         offOutlineColor == o.offOutlineColor && offOutlineWidth == o.offOutlineWidth;
}

void ComputeOutline(SeatObject& o) {
  // The corners relative to the anchor within the quarter turn a mod 90; the whole
  // quarters are then exact swaps and sign changes.
  const double a = (o.angle % 90) * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double x = o.xSize, y = o.ySize;
  // With angle 0 and size 10 × 4, the corners relative to the anchor are (10, 0), (10, 4) and (0,
  // 4), going clockwise on screen.
  const PointF p1{x * c, x * s};
  const PointF p2{p1.x - y * s, p1.y + y * c};
  const PointF p3{p2.x - x * c, p2.y - x * s};
  // At angle 90, q is 1 and a is 0, so (10, 0) maps to (0, 10) and the X side points down.
  const int q = (o.angle / 90) % 4;
  const auto turn = [&](double px, double py) {
    switch (q) {
      case 1:
        return PointF{-py, px};
      case 2:
        return PointF{-px, -py};
      case 3:
        return PointF{py, -px};
      default:
        return PointF{px, py};
    }
  };
  const auto turnRounded = [&](const PointF& p) {
    // Each relative corner is rounded before the quarter turn, and the anchor is added in 64 bits
    // and clamped, so a huge anchor saturates instead of wrapping.
    const std::int64_t ax = o.xPos, ay = o.yPos, rx = Round(p.x), ry = Round(p.y);
    switch (q) {
      case 1:
        return Point{SaturatedInt(ax - ry), SaturatedInt(ay + rx)};
      case 2:
        return Point{SaturatedInt(ax - rx), SaturatedInt(ay - ry)};
      case 3:
        return Point{SaturatedInt(ax + ry), SaturatedInt(ay - rx)};
      default:
        return Point{SaturatedInt(ax + rx), SaturatedInt(ay + ry)};
    }
  };
  o.points[0] = {o.xPos, o.yPos};
  o.exactPoints[0] = {static_cast<double>(o.xPos), static_cast<double>(o.yPos)};
  const PointF relative[] = {p1, p2, p3};
  for (std::size_t i = 0; i < 3; ++i) {
    o.points[i + 1] = turnRounded(relative[i]);
    const PointF t = turn(relative[i].x, relative[i].y);
    o.exactPoints[i + 1] = {o.xPos + t.x, o.yPos + t.y};
  }
}

bool ShapeContains(const SeatObject& g, double x, double y) {
  // BaseShape strips the as-yes mark, so a complemented shape tests like its plain one. Shape 0
  // falls to the default and is never hit.
  switch (g.BaseShape()) {
    case kSquare:
    case kRectangle: {
      // Inside a convex polygon: on the same side of every edge (or on one).
      bool negative = false, positive = false;
      for (std::size_t i = 0; i < g.points.size(); ++i) {
        const Point& a = g.points[i];
        const Point& b = g.points[(i + 1) % g.points.size()];
        // The sign of the cross product tells which side of edge a→b the point lies on. The point
        // is outside only when both signs occur.
        const double cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        negative = negative || cross < 0;
        positive = positive || cross > 0;
      }
      return !(negative && positive);
    }
    case kCircle: {
      // The ellipse fills the xSize × ySize box that starts at the anchor; the angle is not used.
      const double rx = g.xSize / 2.0, ry = g.ySize / 2.0;
      const double dx = (x - (g.xPos + rx)) / rx, dy = (y - (g.yPos + ry)) / ry;
      return dx * dx + dy * dy <= 1.0;
    }
    default:
      return false;
  }
}

}  // namespace seatviews
