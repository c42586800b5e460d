#pragma once
// One object of a drawn seat (present, yes, no or abstain): its shape, size, anchor,
// angle and colours, the outline computed from them, and its on and blink states.

#include <array>
#include <cstdint>

namespace seatviews {

inline constexpr int kObjectCount = 4;
enum ObjectIndex : int { kPresentObject = 0, kYesObject = 1, kNoObject = 2, kAbstainObject = 3 };

// Shapes; a no or abstain object drawn like the yes object ("as yes") holds the bitwise
// complement of its shape, a negative number.
enum Shape : std::int8_t { kNotInUse = 0, kSquare = 1, kRectangle = 2, kCircle = 3 };
inline constexpr int kLowestShape = ~kCircle;  // the as-yes complement of a circle

inline constexpr int kMinSize = 1;
inline constexpr int kMaxSize = 256;
inline constexpr int kMaxAngle = 359;
inline constexpr int kMaxOutlineWidth = 100;

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

struct PointF {
  double x = 0, y = 0;
};

// Colours are 0x00BBGGRR, or a system colour (high byte set, the system colour's index in
// the low byte).
struct SeatObject {
  std::int8_t shape = kNotInUse;
  int xSize = 10, ySize = 10;
  int xPos = 0, yPos = 0;  // the anchor corner
  int angle = 0;           // degrees, clockwise on screen
  std::int32_t onColor = 0xFFFFFF, offColor = 0xC0C0C0;
  std::int32_t onOutlineColor = 0, offOutlineColor = 0;
  int onOutlineWidth = 0, offOutlineWidth = 0;
  bool on = false, blink = false;

  // Outline of a square or rectangle, the anchor first, in whole pixels (hit testing and
  // the editor) and unrounded (antialiased drawing). Kept by ComputeOutline.
  std::array<Point, 4> points{};
  std::array<PointF, 4> exactPoints{};

  bool Defined() const { return shape != kNotInUse; }
  bool AsYes() const { return shape < 0; }
  // The shape without the as-yes mark.
  int BaseShape() const { return shape < 0 ? ~shape : shape; }
  // True when every stored property is within its limits.
  bool Valid() const;
  // The twelve stored properties are equal (states and outline are not compared).
  bool SameProperties(const SeatObject& other) const;
};

// A coordinate kept within int: places far out stop at the edge instead of wrapping.
int SaturatedInt(double v);
int SaturatedInt(std::int64_t v);

bool ValidShape(int shape);
bool ValidSize(int size);
bool ValidAngle(int angle);
bool ValidOutlineWidth(int width);

// Recomputes points and exactPoints from shape, sizes, anchor and angle: the rectangle
// X size × Y size turned about its anchor by the angle, points rounded a quarter turn at
// a time so that the four right angles give exact pixels.
void ComputeOutline(SeatObject& object);

// True when (x, y) lies inside or on the shape of geometry (not for shape 0).
bool ShapeContains(const SeatObject& geometry, double x, double y);

}  // namespace seatviews
