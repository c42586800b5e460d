// The seat-view editor's operations without its windows: the editing steps, the history
// that undoes and redoes them, the comparison with the seating list and saving a view.

#include <gtest/gtest.h>

#include "database/participant_data_fixture.h"
#include "seatviews/seat_view_edit.h"
#include "seat_view_fixture.h"

using namespace seatviews;
using edit::Direction;

namespace {

// Seats 1 and 2: a square present object and a rectangle yes object each.
SeatMap SmallView() {
  // Object 0 is the square and object 1 the rectangle. Seat 2's square at 40,50 is what most step
  // cases move, and seat 1 lies 30 to its left and 30 above it.
  SeatMap seats;
  seats.emplace(1, TestSeat(nullptr, true, {TestObject(kSquare, 10, 20, 8, 8), TestObject(kRectangle, 20, 20, 12, 6)}));
  seats.emplace(2, TestSeat(nullptr, true, {TestObject(kSquare, 40, 50, 8, 8), TestObject(kRectangle, 55, 52, 12, 6)}));
  return seats;
}

// Holds only position, size and angle, so a case can state the geometry it expects as one braced
// value.
struct Geometry {
  int xPos, yPos, xSize, ySize, angle;
  bool operator==(const Geometry&) const = default;
};
Geometry GeometryOf(const SeatObject& o) { return {o.xPos, o.yPos, o.xSize, o.ySize, o.angle}; }

std::ostream& operator<<(std::ostream& os, const Geometry& g) {
  return os << "pos " << g.xPos << "," << g.yPos << " size " << g.xSize << "x" << g.ySize << " angle " << g.angle;
}

// Two views match when their seat numbers pair up in iteration order and every object index below
// kObjectCount has the same properties. The size check comes first so that j never runs past b's
// end.
bool SameView(const SeatMap& a, const SeatMap& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first) return false;
    for (int k = 0; k < kObjectCount; ++k)
      if (!i->second.Object(k).SameProperties(j->second.Object(k))) return false;
  }
  return true;
}

}  // namespace

// Each step on seat 2 (current), object 0 unless said, and the geometry it leaves.
TEST(SeatEditStepsTest, MoveTurnResizeAndAlignAsTheRulesSay) {
  // step returns whether it changed the view. seat and object pick whose geometry is checked
  // afterwards, and changes is expected both from the step and from Modified.
  struct Case {
    const char* name;
    std::function<bool(SeatViewEdit&)> step;
    unsigned seat;
    int object;
    Geometry expected;
    bool changes;
  };
  // Worked values: left by 100 from x 40 clamps at 0, and a group step of 10 left takes the yes
  // rectangle from 55 to 45. Size 8 less 10 and 256 plus 1 are both refused, so they report no
  // change. Angles wrap into 0..359, so 365 is 5 and -30 is 330, while -360 gives the 0 already
  // held and so reports false.
  const Case cases[] = {
      {"right by 1", [](auto& e) { return e.StepPosition(Direction::Right, 1, false); }, 2, 0, {41, 50, 8, 8, 0}, true},
      {"down by 10", [](auto& e) { return e.StepPosition(Direction::Down, 10, false); }, 2, 0, {40, 60, 8, 8, 0}, true},
      {"left stops at 0", [](auto& e) { return e.StepPosition(Direction::Left, 100, false); }, 2, 0, {0, 50, 8, 8, 0}, true},
      {"up stops at 0", [](auto& e) { return e.StepPosition(Direction::Up, 100, false); }, 2, 0, {40, 0, 8, 8, 0}, true},
      {"group moves the yes object too", [](auto& e) { return e.StepPosition(Direction::Left, 10, true); }, 2, 1, {45, 52, 12, 6, 0}, true},
      {"group moves an unused object too", [](auto& e) { return e.StepPosition(Direction::Right, 10, true); }, 2, 2, {10, 0, 10, 10, 0}, true},
      {"object mode leaves the yes object", [](auto& e) { return e.StepPosition(Direction::Left, 10, false); }, 2, 1, {55, 52, 12, 6, 0}, true},
      {"square grows both sizes", [](auto& e) { return e.StepSize(Direction::Right, 10); }, 2, 0, {40, 50, 18, 18, 0}, true},
      {"size 8 less 10 stays", [](auto& e) { return e.StepSize(Direction::Down, 10); }, 2, 0, {40, 50, 8, 8, 0}, false},
      {"size 256 plus 1 stays",
       [](auto& e) {
         // Setting the size to 256 is a separate edit, so this case ends with a refused step but
         // with history left to undo.
         e.SetObjectValue([](ViewSeat& s, int k) { return s.SetXSize(k, 256); });
         return e.StepSize(Direction::Up, 1);
       }, 2, 0, {40, 50, 256, 256, 0}, false},
      {"angle 365 is 5", [](auto& e) { return e.SetAngle(365); }, 2, 0, {40, 50, 8, 8, 5}, true},
      {"angle -30 is 330", [](auto& e) { return e.SetAngle(-30); }, 2, 0, {40, 50, 8, 8, 330}, true},
      {"angle -360 is 0", [](auto& e) { return e.SetAngle(-360); }, 2, 0, {40, 50, 8, 8, 0}, false},
      {"turning back from 0 gives 350", [](auto& e) { return e.TurnAngle(-10); }, 2, 0, {40, 50, 8, 8, 350}, true},
      {"align left with seat 1",
       [](auto& e) {
         // Seat 1 becomes current and seat 2 joins the selection. Seat 2 moves as a whole, 30 to
         // the left, which takes its rectangle from 55 to 25.
         e.Choose(1);
         e.SelectAlso(2);
         return e.Align(edit::Align::Left);
       }, 2, 1, {25, 52, 12, 6, 0}, true},
      {"align bottom with seat 1",
       [](auto& e) {
         e.Choose(1);
         e.SelectAlso(2);
         return e.Align(edit::Align::Bottom);
       }, 2, 0, {40, 18, 8, 8, 0}, true},
      {"aligning a seat alone moves nothing",
       [](auto& e) { return e.Align(edit::Align::Top); }, 2, 0, {40, 50, 8, 8, 0}, false},
      {"the wheel turns every selected seat",
       [](auto& e) {
         // Seat 1 joins the selection, so turning by -10 from 0 wraps seat 1's square to 350 as
         // well.
         e.SelectAlso(1);
         return e.TurnSelection(-10);
       }, 1, 0, {10, 20, 8, 8, 350}, true},
      {"the wheel leaves a round object",
       [](auto& e) {
         e.SetShape(kCircle);
         return e.TurnSelection(10);
       }, 2, 0, {40, 50, 8, 8, 0}, false},
      {"a selection moves together",
       [](auto& e) {
         e.SelectAlso(1);
         return e.MoveSelection(-5, 3);
       }, 1, 1, {15, 23, 12, 6, 0}, true},
  };
  // A fresh editor per case keeps selection, history and values from leaking between cases. Loaded
  // marks the untouched view as the unmodified point.
  for (const Case& c : cases) {
    SeatViewEdit e(nullptr);
    e.Seats() = SmallView();
    e.Loaded(0, "");
    e.Choose(2);
    EXPECT_EQ(c.step(e), c.changes) << c.name;
    EXPECT_EQ(GeometryOf(e.Seats().at(c.seat).Object(c.object)), c.expected) << c.name;
    // A refused step leaves the view unmodified unless the case made an earlier edit, as the 256
    // case does.
    EXPECT_EQ(e.Modified(), c.changes || e.CanUndo()) << c.name;
  }
}

// Snap rounds to the nearest multiple of the step, so 14 goes to 10, 15 to 20 and -16 to -20, and
// a step of 1 keeps the value. LeadingNumber skips leading spaces, takes a sign and digits, and
// gives 0 when no number starts the text.
TEST(SeatEditStepsTest, SnapAndLeadingNumbers) {
  EXPECT_EQ(edit::Snap(14, 10), 10);
  EXPECT_EQ(edit::Snap(15, 10), 20);
  EXPECT_EQ(edit::Snap(-16, 10), -20);
  EXPECT_EQ(edit::Snap(17, 1), 17);
  EXPECT_EQ(edit::LeadingNumber(" 42abc"), 42);
  EXPECT_EQ(edit::LeadingNumber("-7"), -7);
  EXPECT_EQ(edit::LeadingNumber("x5"), 0);
  EXPECT_EQ(edit::LeadingNumber(""), 0);
}

TEST(SeatEditHistoryTest, EveryEditUndoesAndRedoesToTheSameView) {
  SeatViewEdit e(nullptr);
  e.Seats() = SmallView();
  e.Loaded(0x123456, "a.png");
  e.Choose(1);
  const SeatMap start = e.Seats();

  std::vector<SeatMap> after;
  const std::function<bool()> edits[] = {
      [&] { return e.StepPosition(Direction::Right, 10, true); },
      [&] { return e.StepSize(Direction::Up, 3); },
      [&] { return e.SetAngle(45); },
      [&] { return e.SetShape(kCircle); },
      [&] { return e.AddSeat(7, 1) == SeatViewEdit::AddResult::Added; },
      [&] { return e.RemoveSeat(2); },
      [&] {
        e.SetCurrentObject(kNoObject);
        return e.ToggleAsYes();
      },
      [&] { return e.CopyToAll(edit::CopyChoice{}, nullptr); },
      [&] { return e.Stretch(150, 400, 300); },
      [&] { return e.SetBackgroundColor(0xFF); },
      [&] { return e.SetPicturePath(""); },
  };
  for (const auto& step : edits) {
    // Every edit must report a change, so the undo walk can pair snapshot i with a single undo
    // step.
    ASSERT_TRUE(step());
    after.push_back(e.Seats());
  }
  EXPECT_TRUE(e.Modified());
  EXPECT_EQ(e.BackgroundColor(), 0xFF);

  // i-- > 0 counts the unsigned index down from the last snapshot to 0 without wrapping. Before
  // each undo, the view must equal what that edit left.
  for (std::size_t i = after.size(); i-- > 0;) {
    EXPECT_TRUE(SameView(e.Seats(), after[i])) << i;
    ASSERT_TRUE(e.Undo());
  }
  EXPECT_FALSE(e.Undo());
  EXPECT_TRUE(SameView(e.Seats(), start));
  EXPECT_EQ(e.BackgroundColor(), 0x123456);
  EXPECT_EQ(e.PicturePath(), "a.png");
  EXPECT_FALSE(e.Modified()) << "back where it was loaded";

  for (std::size_t i = 0; i < after.size(); ++i) {
    ASSERT_TRUE(e.Redo());
    EXPECT_TRUE(SameView(e.Seats(), after[i])) << i;
  }
  EXPECT_FALSE(e.Redo());

  // Saved in the middle: undoing to there is unmodified; a new edit drops the redo steps.
  e.Undo();
  e.Saved();
  EXPECT_FALSE(e.Modified());
  // One step either side of the saved point counts as modified; coming back to it does not.
  e.Undo();
  EXPECT_TRUE(e.Modified());
  e.Redo();
  EXPECT_FALSE(e.Modified());
  ASSERT_TRUE(e.StepPosition(Direction::Down, 1, false));
  EXPECT_FALSE(e.CanRedo());
  EXPECT_TRUE(e.Modified());
}

// With no Choose call it is seat 1 that moves, so Loaded leaves the first seat selected. Five
// moves of 2,1 inside one drag take x from 10 to 20 and undo as a single step.
TEST(SeatEditHistoryTest, ADragIsOneStepAndAStillOneIsNone) {
  SeatViewEdit e(nullptr);
  e.Seats() = SmallView();
  e.Loaded(0, "");
  e.BeginDrag();
  e.EndDrag();
  EXPECT_FALSE(e.CanUndo());

  e.BeginDrag();
  for (int i = 0; i < 5; ++i) e.MoveSelection(2, 1);
  e.EndDrag();
  EXPECT_EQ(e.Seats().at(1).Object(0).xPos, 20);
  ASSERT_TRUE(e.Undo());
  EXPECT_FALSE(e.CanUndo());
  EXPECT_EQ(e.Seats().at(1).Object(0).xPos, 10);
}

TEST(SeatEditSeatsTest, AddingCopyingAndRemovingSeats) {
  SeatViewEdit e(nullptr);
  e.Seats() = SmallView();
  e.Loaded(0, "");
  // Seat numbers run from 1 to 500. 0 and 501 are refused as invalid, and 2 is refused because it
  // already exists.
  EXPECT_EQ(e.AddSeat(0, 0), SeatViewEdit::AddResult::Invalid);
  EXPECT_EQ(e.AddSeat(501, 0), SeatViewEdit::AddResult::Invalid);
  EXPECT_EQ(e.AddSeat(2, 0), SeatViewEdit::AddResult::Exists);
  // With 0 as the second argument, the new seat has nothing drawn and becomes current.
  ASSERT_EQ(e.AddSeat(500, 0), SeatViewEdit::AddResult::Added);
  EXPECT_EQ(e.CurrentSeat(), 500u);
  EXPECT_EQ(e.Seats().at(500).Object(0).shape, kNotInUse);

  // Seat 1 is switched on and then serves as the template for seat 3, whose yes object copies seat
  // 1's. The template is switched off afterwards.
  e.Seats().at(1).SetState(0, true);
  ASSERT_EQ(e.AddSeat(3, 1), SeatViewEdit::AddResult::Added);
  EXPECT_TRUE(e.Seats().at(3).Object(1).SameProperties(e.Seats().at(1).Object(1)));
  EXPECT_FALSE(e.Seats().at(1).Object(0).on) << "the template goes dark";

  // Seats 1, 2, 3, 500: removing the first makes the next current, others the previous.
  e.Choose(1);
  // 0 removes the current seat; a number not in the view, such as 77, removes nothing.
  ASSERT_TRUE(e.RemoveSeat(0));
  EXPECT_EQ(e.CurrentSeat(), 2u);
  e.Choose(500);
  ASSERT_TRUE(e.RemoveSeat(0));
  EXPECT_EQ(e.CurrentSeat(), 3u);
  EXPECT_FALSE(e.RemoveSeat(77));

  // Stepping through seats by position: 2, 3.
  e.Choose(2);
  // Steps of 10 clamp at the ends, so from seat 2 they reach seat 3 and come back to seat 2.
  EXPECT_EQ(e.StepSeat(10), 3u);
  EXPECT_EQ(e.StepSeat(-10), 2u);
}

TEST(SeatEditSeatsTest, CopyingASelectionNumbersTheCopiesInOrder) {
  SeatViewEdit e(nullptr);
  e.Seats() = SmallView();
  e.Seats().emplace(9, TestSeat(nullptr, true, {TestObject(kCircle, 90, 90, 30, 30)}));
  e.Loaded(0, "");
  e.Choose(2);
  e.SelectAlso(9);
  // Copies are numbered first, first+1 in seat order, so the whole range must be valid and free:
  // 500 would need 501, and 8 would need the taken 9. A refused copy records no history.
  EXPECT_EQ(e.CopySelection(0), SeatViewEdit::AddResult::Invalid);
  EXPECT_EQ(e.CopySelection(500), SeatViewEdit::AddResult::Invalid) << "the second copy would be 501";
  EXPECT_EQ(e.CopySelection(8), SeatViewEdit::AddResult::Exists) << "9 is taken";
  EXPECT_FALSE(e.CanUndo());

  // From 499, seat 2 goes to 499 and seat 9 to 500. The first copy becomes current, and one Undo
  // removes both copies, leaving seats 1, 2 and 9.
  ASSERT_EQ(e.CopySelection(499), SeatViewEdit::AddResult::Added);
  EXPECT_TRUE(e.Seats().at(499).Object(1).SameProperties(e.Seats().at(2).Object(1)));
  EXPECT_TRUE(e.Seats().at(500).Object(0).SameProperties(e.Seats().at(9).Object(0)));
  EXPECT_EQ(e.CurrentSeat(), 499u);
  EXPECT_EQ(e.SelectedSeats(), (std::vector<unsigned>{499, 500})) << "the copies move on together";
  ASSERT_TRUE(e.Undo());
  EXPECT_EQ(e.Seats().size(), 3u) << "one step";
}

TEST(SeatEditSeatsTest, CopyToAllCopiesTheChosenPropertiesButNeverPositions) {
  SeatViewEdit e(nullptr);
  e.Seats() = SmallView();
  e.Seats().emplace(3, TestSeat(nullptr, true, {TestObject(kCircle, 90, 90, 30, 30)}));
  e.Loaded(0, "");
  e.Choose(1);
  // Seat 1's square gets a green on-colour and its rectangle an angle of 30; the lambda ignores
  // the object index it is passed.
  e.SetObjectValue([](ViewSeat& s, int) { return s.SetOnColor(0, 0x00FF00) && s.SetAngle(1, 30); });
  edit::CopyChoice choice;
  // With prompt set, the callback is asked about each other seat in number order. Returning false
  // for seat 2 leaves that seat out.
  choice.prompt = true;
  std::vector<unsigned> asked;
  ASSERT_TRUE(e.CopyToAll(choice, [&](unsigned seat) {
    asked.push_back(seat);
    return seat != 2;
  }));
  EXPECT_EQ(asked, (std::vector<unsigned>{2, 3}));
  // Seat 3 takes seat 1's shape, size and on-colour but keeps its own position, and neither object
  // gets the angle.
  const SeatObject& copied = e.Seats().at(3).Object(0);
  EXPECT_EQ(copied.shape, kSquare);
  EXPECT_EQ(copied.onColor, 0x00FF00);
  EXPECT_EQ(GeometryOf(copied), (Geometry{90, 90, 8, 8, 0})) << "positions stay, angle unticked";
  EXPECT_EQ(e.Seats().at(3).Object(1).angle, 0);
  EXPECT_EQ(e.Seats().at(2).Object(0).onColor, 0xFFFFFF) << "seat 2 was skipped";
}

class SeatEditComparisonTest : public DataModuleTest {};

// Seating list 1, 2, 4; view 1, 3, 4 with seat 1 the default: seat 2 is created from the
// default seat, seat 3 removed, in one undo step.
TEST_F(SeatEditComparisonTest, ExtraAndMissingSeatsAreCreatedAndRemoved) {
  for (const std::int64_t n : {1, 2, 4}) AddSeat(n);
  SeatViewEdit e(nullptr);
  e.Seats().emplace(1, TestSeat(nullptr, true, {TestObject(kSquare, 5, 5)}));
  e.Seats().emplace(3, TestSeat(nullptr, true, {TestObject(kSquare, 30, 5)}));
  e.Seats().emplace(4, TestSeat(nullptr, true, {TestObject(kSquare, 60, 5)}));
  e.Loaded(0, "");
  e.SetDefaultSeat(1);
  e.Choose(3);

  host_.answers = {db::MsgAnswer::Yes, db::MsgAnswer::Yes};
  bool changed = false;
  // The comparison returns false while the list and the view differ. It hands the seats to create
  // and to remove to ApplyComparison, which reports whether it changed anything.
  EXPECT_FALSE(dm_->CompareSeatingWithSeatView(false, e.SeatNumbers(), [&](const auto& create, const auto& remove) {
    changed = e.ApplyComparison(create, remove);
  }));
  EXPECT_TRUE(changed);
  EXPECT_EQ(e.SeatNumbers(), (std::vector<std::int64_t>{1, 2, 4}));
  EXPECT_TRUE(e.Seats().at(2).Object(0).SameProperties(e.Seats().at(1).Object(0)));
  EXPECT_EQ(e.CurrentSeat(), 2u);
  EXPECT_TRUE(e.Modified());

  // Nothing differs now; the answers No leave the view as it is.
  EXPECT_TRUE(dm_->CompareSeatingWithSeatView(false, e.SeatNumbers(), nullptr));
  // A single Undo reverses both the creation and the removal.
  ASSERT_TRUE(e.Undo());
  EXPECT_EQ(e.SeatNumbers(), (std::vector<std::int64_t>{1, 3, 4}));
  // With both answers No, ApplyComparison makes no change.
  host_.answers = {db::MsgAnswer::No, db::MsgAnswer::No};
  changed = false;
  dm_->CompareSeatingWithSeatView(false, e.SeatNumbers(),
                                  [&](const auto& c, const auto& r) { changed = e.ApplyComparison(c, r); });
  EXPECT_FALSE(changed);
  EXPECT_EQ(e.SeatNumbers(), (std::vector<std::int64_t>{1, 3, 4}));
}

TEST_F(SeatViewTablesTest, AnEditedViewIsSavedAndReadBack) {
  SeatViewEdit e(nullptr);
  ASSERT_TRUE(dm_->LoadSeats(e.Seats(), nullptr, true));
  e.Loaded(dm_->CurrentView().BackgroundColor, dm_->CurrentView().BackgroundImage);
  // Seat 4 has no template, so the expectation at the end shows its rectangle starting at 0,0 with
  // size 10x10. The step of 10 then takes it to x 10, and it is turned to 90.
  ASSERT_EQ(e.AddSeat(4, 0), SeatViewEdit::AddResult::Added);
  e.SetShape(kRectangle);
  e.StepPosition(Direction::Right, 10, false);
  e.SetAngle(90);
  e.SetBackgroundColor(0x00AABB);
  dm_->SaveViewFields(640, 480, e.PicturePath(), e.BackgroundColor());
  dm_->SaveSeats(e.Seats());
  dm_->RenameView("Sali");
  const std::int64_t id = dm_->CurrentViewID();

  Start(id);
  EXPECT_EQ(views_, (ViewList{{id, "Sali"}}));
  const ViewRecord view = dm_->CurrentView();
  EXPECT_EQ(view.Width, 640);
  EXPECT_EQ(view.Height, 480);
  EXPECT_EQ(view.BackgroundColor, 0x00AABB);
  SeatMap read;
  ASSERT_TRUE(dm_->LoadSeats(read, nullptr, true));
  EXPECT_TRUE(SameView(read, e.Seats()));
  EXPECT_EQ(GeometryOf(read.at(4).Object(0)), (Geometry{10, 0, 10, 10, 90}));
}
