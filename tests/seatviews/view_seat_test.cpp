// The drawn seat without a toolkit: outline geometry, hit testing, setter limits and the
// rules that switch objects on, off and into blinking.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "seat_view_fixture.h"
#include "seatviews/view_seat.h"

using namespace seatviews;

namespace {

// Records what a seat asks its canvas to draw.
struct RecordingCanvas : SeatCanvas {
  // One draw request: the object index and whether it was drawn on.
  struct Drawn {
    int object;
    bool on;
    bool operator==(const Drawn&) const = default;
  };
  // Requests in the order the seat made them.
  std::vector<Drawn> drawn;
  void DrawObject(const ViewSeat&, int object, bool on) override { drawn.push_back({object, on}); }
};

// The largest int; kFar is five below it, so a 40-wide object anchored there would pass it.
constexpr int kFarthest = std::numeric_limits<int>::max();
constexpr int kFar = kFarthest - 5;

struct OutlineCase {
  int xSize, ySize, x, y, angle;
  std::array<Point, 4> points;
};

// Point 0 is the anchor, point 1 lies xSize along the turned x axis, point 3 ySize along the
// turned y axis and point 2 at both; at 90° the 40 × 20 rectangle at (100, 100) gives (100, 140)
// and (80, 100), so angles turn x toward growing y.
TEST(SeatObjectTest, OutlinePointsTurnAboutTheAnchorAQuarterAtATime) {
  const OutlineCase cases[] = {
      {40, 20, 100, 100, 0, {{{100, 100}, {140, 100}, {140, 120}, {100, 120}}}},
      {40, 20, 100, 100, 90, {{{100, 100}, {100, 140}, {80, 140}, {80, 100}}}},
      {40, 20, 100, 100, 180, {{{100, 100}, {60, 100}, {60, 80}, {100, 80}}}},
      {40, 20, 100, 100, 270, {{{100, 100}, {100, 60}, {120, 60}, {120, 100}}}},
      // 45°: the corners 7.07 away round half up within the quarter, -7.07 to -6.
      {10, 10, 0, 0, 45, {{{0, 0}, {7, 7}, {0, 14}, {-6, 7}}}},
      {10, 10, 0, 0, 135, {{{0, 0}, {-7, 7}, {-14, 0}, {-7, -6}}}},
      // Negative corners round up: -5 + 0.5 cut toward zero is -4.
      {30, 10, -5, 8, 30, {{{-5, 8}, {21, 23}, {16, 32}, {-9, 17}}}},
      // Far out, the corners stop at the edge of the coordinates instead of wrapping.
      {40, 20, kFar, 0, 0, {{{kFar, 0}, {kFarthest, 0}, {kFarthest, 20}, {kFar, 20}}}},
  };
  // Each case is a rectangle whose integer points are compared whole; at 30°, point 1 is (-5 +
  // 25.98, 8 + 15) = (20.98, 23), giving (21, 23).
  for (const auto& c : cases) {
    SeatObject o = TestObject(kRectangle, c.x, c.y, c.xSize, c.ySize, c.angle);
    ComputeOutline(o);
    EXPECT_EQ(o.points, c.points) << "angle " << c.angle;
  }
}

// For every whole angle the exact corners match the turned rectangle to 1e-9 and each integer
// corner stays within 1.5 of it; at angle 0 the corners are (50, -20), (87, -20), (87, -9) and
// (50, -9).
TEST(SeatObjectTest, ExactOutlineIsTheTurnedRectangleAndTheWholePixelsStayNearIt) {
  for (int angle = 0; angle <= kMaxAngle; ++angle) {
    SeatObject o = TestObject(kRectangle, 50, -20, 37, 11, angle);
    ComputeOutline(o);
    const double a = angle * std::numbers::pi / 180.0;
    // Corners: the anchor, anchor + xSize·(cos a, sin a), that plus ySize·(−sin a, cos a), and
    // anchor + ySize·(−sin a, cos a).
    const PointF expected[] = {
        {50, -20},
        {50 + 37 * std::cos(a), -20 + 37 * std::sin(a)},
        {50 + 37 * std::cos(a) - 11 * std::sin(a), -20 + 37 * std::sin(a) + 11 * std::cos(a)},
        {50 - 11 * std::sin(a), -20 + 11 * std::cos(a)}};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(o.exactPoints[i].x, expected[i].x, 1e-9) << angle << " point " << i;
      EXPECT_NEAR(o.exactPoints[i].y, expected[i].y, 1e-9) << angle << " point " << i;
      EXPECT_LT(std::abs(o.points[i].x - expected[i].x), 1.5) << angle << " point " << i;
      EXPECT_LT(std::abs(o.points[i].y - expected[i].y), 1.5) << angle << " point " << i;
    }
  }
}

struct HitCase {
  int shape, xSize, ySize, angle;
  double x, y;
  bool hit;
};

// At angle 0 the rectangle covers x 100–140 and y 100–120, edges included; at 90° it covers x
// 80–100 and y 100–140. The circle is the ellipse in its 20 × 10 box, centre (110, 105), radii 10
// and 5, whatever the angle: (101, 101) gives 0.81 + 0.64 = 1.45 > 1, a miss.
TEST(ViewSeatTest, HitTestFollowsEachShapeAtEachAngle) {
  // Every object anchored at (100, 100).
  const HitCase cases[] = {
      {kRectangle, 40, 20, 0, 120, 110, true},
      {kRectangle, 40, 20, 0, 99, 110, false},
      {kRectangle, 40, 20, 0, 141, 110, false},
      {kRectangle, 40, 20, 0, 140, 120, true},  // on the corner
      {kRectangle, 40, 20, 90, 90, 120, true},
      {kRectangle, 40, 20, 90, 110, 110, false},
      {kRectangle, 40, 20, 180, 80, 90, true},
      {kRectangle, 40, 20, 180, 120, 110, false},
      {kRectangle, 40, 20, 270, 110, 80, true},
      {kRectangle, 40, 20, 270, 90, 80, false},
      {kSquare, 20, 20, 45, 100, 114, true},
      {kSquare, 20, 20, 45, 110, 102, false},
      {kSquare, 20, 20, 45, 95, 100, false},
      {kSquare, 20, 20, 315, 110, 98, true},
      {kCircle, 20, 10, 0, 110, 105, true},
      {kCircle, 20, 10, 0, 101, 101, false},
      {kCircle, 20, 10, 90, 110, 105, true},
      {kCircle, 20, 10, 90, 95, 110, false},  // no turn for a circle
      {kCircle, 20, 10, 0, 119.9, 105, true},
      {kCircle, 20, 10, 0, 110, 111, false},
  };
  // At 45° the 20-square is a diamond with corners (100, 100), (114.1, 114.1), (100, 128.3) and
  // (85.9, 114.1): (100, 114) lies inside, while (110, 102) and (95, 100) lie beyond its two upper
  // edges.
  for (const auto& c : cases) {
    SeatMap seats;
    seats.emplace(
        7, TestSeat(nullptr, false, {TestObject(c.shape, 100, 100, c.xSize, c.ySize, c.angle)}));
    // HitTest gives the seat number and object index hit, or nothing.
    const auto hit = HitTest(seats, c.x, c.y);
    EXPECT_EQ(hit.has_value(), c.hit)
        << "shape " << c.shape << " angle " << c.angle << " at " << c.x << "," << c.y;
    if (hit) {
      EXPECT_EQ(*hit, (SeatHit{7, 0}));
    }
  }
}

// Seat 2 lies above seat 1 and higher object indices above lower ones; seat 3 covers the same area
// but is hidden and never hit. At (27, 27) seat 1 and seat 2's objects 1 and 3 overlap and object
// 3 wins; at (45, 5) only seat 1 lies there.
TEST(ViewSeatTest, HitTestFindsTheTopmostDrawnObject) {
  SeatMap seats;
  // Seat 2 lies over seat 1; seat 2's no object (as yes) lies on its yes object.
  seats.emplace(1, TestSeat(nullptr, false, {TestObject(kSquare, 0, 0, 50, 50)}));
  seats.emplace(2, TestSeat(nullptr, false,
                            {TestObject(kSquare, 10, 10), TestObject(kSquare, 20, 20),
                             TestObject(~kSquare, 0, 0), TestObject(kCircle, 25, 25, 4, 4)}));
  seats.emplace(3, TestSeat(nullptr, false, {TestObject(kSquare, 0, 0, 50, 50)}));
  seats.at(3).SetVisible(false);
  EXPECT_EQ(HitTest(seats, 27, 27), (SeatHit{2, 3}));
  EXPECT_EQ(HitTest(seats, 35, 35), (SeatHit{2, 1}));
  // (12, 12) lies inside the as-yes no object's own square as well as object 0, yet object 0 is
  // returned, so object 2 is not hit at its own place.
  EXPECT_EQ(HitTest(seats, 12, 12), (SeatHit{2, 0}));
  EXPECT_EQ(HitTest(seats, 45, 5), (SeatHit{1, 0}));
  EXPECT_FALSE(HitTest(seats, 60, 60));
}

// Each setter is tried just inside and outside its range: sizes 1–256, angles 0–359, outline
// widths up to 100 with -1 refused, shapes from ~kCircle up to 3; object indexes 4 and -1 are
// refused for any value.
TEST(ViewSeatTest, SettersRefuseValuesOutOfRangeAndLeaveTheObjectAlone) {
  using Setter = bool (ViewSeat::*)(int, int);
  struct Case {
    Setter set;
    int value;
    bool accepted;
  };
  const Case cases[] = {
      {&ViewSeat::SetXSize, 0, false},
      {&ViewSeat::SetXSize, 1, true},
      {&ViewSeat::SetXSize, 256, true},
      {&ViewSeat::SetXSize, 257, false},
      {&ViewSeat::SetYSize, 0, false},
      {&ViewSeat::SetYSize, 257, false},
      {&ViewSeat::SetAngle, -1, false},
      {&ViewSeat::SetAngle, 359, true},
      {&ViewSeat::SetAngle, 360, false},
      {&ViewSeat::SetOnOutlineWidth, 100, true},
      {&ViewSeat::SetOnOutlineWidth, 101, false},
      {&ViewSeat::SetOffOutlineWidth, -1, false},
      {&ViewSeat::SetShape, 3, true},
      {&ViewSeat::SetShape, 4, false},
      {&ViewSeat::SetShape, ~kCircle, true},
      {&ViewSeat::SetShape, ~kCircle - 1, false},
      {&ViewSeat::SetXPos, -70000, true},
  };
  for (const auto& c : cases) {
    ViewSeat seat(nullptr, true);
    ASSERT_TRUE(seat.SetShape(kNoObject, kRectangle));
    const SeatObject before = seat.Object(kNoObject);
    EXPECT_EQ((seat.*c.set)(kNoObject, c.value), c.accepted) << c.value;
    // An accepted value must change the object, and a refused one must leave it as it was.
    EXPECT_EQ(seat.Object(kNoObject).SameProperties(before), !c.accepted) << c.value;
    EXPECT_FALSE((seat.*c.set)(4, c.value));
    EXPECT_FALSE((seat.*c.set)(-1, c.value));
  }
}

// Setting either side of a square sets both, and a refused size leaves it at 12; a rectangle keeps
// its other side, here the 10 the yes object already had.
TEST(ViewSeatTest, ASquareKeepsItsSidesEqual) {
  ViewSeat seat(nullptr, true);
  ASSERT_TRUE(seat.SetShape(kPresentObject, kSquare));
  EXPECT_TRUE(seat.SetXSize(kPresentObject, 30));
  EXPECT_EQ(seat.Object(kPresentObject).ySize, 30);
  EXPECT_TRUE(seat.SetYSize(kPresentObject, 12));
  EXPECT_EQ(seat.Object(kPresentObject).xSize, 12);
  EXPECT_FALSE(seat.SetXSize(kPresentObject, 257));
  EXPECT_EQ(seat.Object(kPresentObject).xSize, 12);
  ASSERT_TRUE(seat.SetShape(kYesObject, kRectangle));
  EXPECT_TRUE(seat.SetXSize(kYesObject, 30));
  EXPECT_EQ(seat.Object(kYesObject).ySize, 10);
}

// Without independent objects, switching one vote object on switches the other vote objects off
// and redraws all three, while the present object keeps its state and is not redrawn.
TEST(ViewSeatTest, OnTheDisplayAtMostOneVoteObjectIsOn) {
  RecordingCanvas canvas;
  ViewSeat seat(&canvas, false);
  seat.SetVisible(true);
  seat.SetState(kAbstainObject, true);
  seat.SetState(kPresentObject, true);
  canvas.drawn.clear();
  seat.SetState(kYesObject, true);
  EXPECT_TRUE(seat.Object(kYesObject).on);
  EXPECT_FALSE(seat.Object(kAbstainObject).on);
  EXPECT_TRUE(seat.Object(kPresentObject).on);
  using D = RecordingCanvas::Drawn;
  EXPECT_EQ(canvas.drawn, (std::vector<D>{{1, true}, {2, false}, {3, false}}));

  // A blinking vote object switches the others off; the present object keeps its state.
  canvas.drawn.clear();
  seat.SetBlink(kNoObject, true);
  EXPECT_TRUE(seat.Object(kNoObject).blink);
  EXPECT_FALSE(seat.Object(kYesObject).on);
  EXPECT_TRUE(seat.Object(kPresentObject).on);
  // Switching an object on ends its blinking.
  seat.SetState(kNoObject, true);
  EXPECT_FALSE(seat.Object(kNoObject).blink);
  EXPECT_TRUE(seat.Object(kNoObject).on);
}

// With independent objects the same calls touch only the object named: only yes is redrawn,
// abstain stays on and no keeps blinking.
TEST(ViewSeatTest, InTheEditorObjectsSwitchOnTheirOwn) {
  RecordingCanvas canvas;
  ViewSeat seat(&canvas, true);
  seat.SetVisible(true);
  seat.SetState(kAbstainObject, true);
  seat.SetBlink(kNoObject, true);
  canvas.drawn.clear();
  seat.SetState(kYesObject, true);
  EXPECT_TRUE(seat.Object(kAbstainObject).on);
  EXPECT_TRUE(seat.Object(kNoObject).blink);
  EXPECT_EQ(canvas.drawn, (std::vector<RecordingCanvas::Drawn>{{1, true}}));
}

TEST(ViewSeatTest, BlinkingSwitchesOffAndTheTickDrawsOnlyBlinkingObjectsByPhase) {
  RecordingCanvas canvas;
  SeatMap seats;
  // Empty object lists: the seats are only made visible, with no shapes set.
  seats.emplace(1, TestSeat(&canvas, false, {}));
  seats.emplace(2, TestSeat(&canvas, false, {}));
  // Blinking an object switches it off, so the present object set on just before ends up off.
  seats.at(1).SetState(kPresentObject, true);
  seats.at(1).SetBlink(kPresentObject, true);
  EXPECT_FALSE(seats.at(1).Object(kPresentObject).on);
  seats.at(2).SetBlink(kAbstainObject, true);
  seats.at(2).SetState(kYesObject, true);  // ends the abstain object's blinking
  canvas.drawn.clear();
  // A tick redraws only blinking objects, on with a true phase and off with a false one: seat 1's
  // object 0 twice, and nothing for seat 2, whose blinking the yes switch ended.
  BlinkTick(seats, true);
  BlinkTick(seats, false);
  EXPECT_EQ(canvas.drawn, (std::vector<RecordingCanvas::Drawn>{{0, true}, {0, false}}));
  // An invisible seat draws nothing.
  seats.at(1).SetVisible(false);
  canvas.drawn.clear();
  BlinkTick(seats, true);
  EXPECT_TRUE(canvas.drawn.empty());
}

// The yes object is not in use, so moves, scaling and the extents skip it. After moving by (5, -2)
// the anchors are (2, 38), (30, -9) and (15, 8); extents are taken over anchors only, so the
// 255-wide no object still gives a largest x of 30.
TEST(ViewSeatTest, MovesExtentsAndScaleConcernDefinedObjectsOnly) {
  ViewSeat seat = TestSeat(nullptr, true,
                            {TestObject(kSquare, -3, 40, 3, 3), TestObject(kNotInUse, -100, 900),
                             TestObject(kCircle, 25, -7, 255, 10), TestObject(kRectangle, 10, 10)});
  seat.MoveAllX(5);
  seat.MoveAllY(-2);
  EXPECT_EQ(seat.Object(kYesObject).xPos, -100);
  EXPECT_EQ(seat.SmallestX(), 2);
  EXPECT_EQ(seat.LargestX(), 30);
  EXPECT_EQ(seat.SmallestY(), -9);
  EXPECT_EQ(seat.LargestY(), 38);
  EXPECT_EQ(seat.Object(kNoObject).points[0], (Point{30, -9}));

  seat.SetOnOutlineWidth(kPresentObject, 3);
  // Scaling by 1.5 adds 0.5 and cuts toward zero: the no object's 255 × 1.5 = 382.5 is held to
  // kMaxSize, and the abstain object moves to (23, 12) with side 30, so its point 1 is (53, 12).
  seat.Scale(1.5);
  const SeatObject& present = seat.Object(kPresentObject);
  EXPECT_EQ(present.xSize, 5);  // 4.5 + 0.5
  EXPECT_EQ(present.xPos, 3);   // 2 × 1.5 + 0.5, cut
  EXPECT_EQ(present.yPos, 57);  // 38 × 1.5 + 0.5
  EXPECT_EQ(present.onOutlineWidth, 5);
  EXPECT_EQ(seat.Object(kNoObject).yPos, -13);  // -13.5 + 0.5, cut toward zero
  EXPECT_EQ(seat.Object(kNoObject).xSize, kMaxSize);
  EXPECT_EQ(seat.Object(kYesObject).xPos, -100);
  EXPECT_EQ(seat.Object(kAbstainObject).points[1], (Point{53, 12}));

  // Adding the largest int saturates instead of wrapping: 57 and 12 stop at kFarthest, while -13
  // becomes kFarthest - 13.
  seat.MoveAllY(kFarthest);
  EXPECT_EQ(seat.LargestY(), kFarthest);
  EXPECT_EQ(seat.SmallestY(), kFarthest - 13);

  ViewSeat hidden = TestSeat(nullptr, true, {TestObject(kSquare, 10, 10)});
  hidden.SetVisible(false);
  // A hidden seat is not scaled.
  hidden.Scale(2);
  EXPECT_EQ(hidden.Object(kPresentObject).xPos, 10);
  // A seat with no defined object has no smallest x.
  EXPECT_FALSE(ViewSeat(nullptr, true).SmallestX());
}

// While held, changes to place and angle leave the outline as it was; releasing recomputes it,
// here (10, 0) plus 40 turned by 90° gives (10, 40).
TEST(ViewSeatTest, HoldKeepsTheOutlineUntilReleased) {
  ViewSeat seat = TestSeat(nullptr, true, {TestObject(kRectangle, 0, 0, 40, 20)});
  seat.SetHold(true);
  seat.SetXPos(kPresentObject, 10);
  seat.SetAngle(kPresentObject, 90);
  EXPECT_EQ(seat.Object(kPresentObject).points[1], (Point{40, 0}));
  seat.SetHold(false);
  EXPECT_EQ(seat.Object(kPresentObject).points[1], (Point{10, 40}));
}

}  // namespace
