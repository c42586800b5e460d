// SeatViewStore: the seat-view tables in the database root, the view list, and seats written and
// read back, damaged records included.

#include <gtest/gtest.h>

#include <fstream>

#include "seat_view_fixture.h"
#include "seatviews/seat_view_schema.h"

using namespace seatviews;

namespace {

// Three seats with every kind of value: shapes with and without the as-yes mark, turned
// objects, negative places, a system colour, outlines.
SeatMap SampleSeats(SeatCanvas* canvas = nullptr, bool independent = true) {
  // Seats go in as 12, 1 and 500, out of order, and each gets all four objects, so one save writes
  // 3 × 4 = 12 object records; seat 500's present object sits at (500, -500).
  SeatMap seats;
  for (unsigned number : {12u, 1u, 500u}) {
    const int n = static_cast<int>(number);
    SeatObject present = TestObject(kCircle, n, -n, 14, 9);
    present.onColor = 0x0000FF00;
    // The cast keeps the bit pattern, so the field holds a negative value that must come back from
    // the table unchanged.
    present.offColor = static_cast<std::int32_t>(0xFF00000Fu);  // the button face
    SeatObject yes = TestObject(kRectangle, n + 20, 5, 30, 12, 37);
    yes.onOutlineWidth = 3;
    yes.onOutlineColor = 0x00123456;
    // 100 is kept here, while 101 in this field is refused on load, as one of the damage cases
    // shows.
    yes.offOutlineWidth = 100;
    // The complemented shape carries the as-yes mark; sizes 256 and 1 and angle 359 are the edges
    // the setters still accept.
    SeatObject no = TestObject(~kRectangle, 0, 0, 256, 1, 359);
    no.onColor = 0x000000FF;
    SeatObject abstain = TestObject(kSquare, -7, 8, 11, 11, 90);
    seats.emplace(number, TestSeat(canvas, independent, {present, yes, no, abstain}));
  }
  return seats;
}

// Compares seat by seat and object by object, integer outline points included, so a load must also
// rebuild each outline from the stored place, size and angle; every read seat must come back
// visible.
void ExpectSameSeats(const SeatMap& actual, const SeatMap& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (const auto& [number, seat] : expected) {
    ASSERT_TRUE(actual.contains(number)) << number;
    const ViewSeat& read = actual.at(number);
    EXPECT_TRUE(read.Visible());
    for (int k = 0; k < kObjectCount; ++k) {
      EXPECT_TRUE(read.Object(k).SameProperties(seat.Object(k)))
          << "seat " << number << " object " << k;
      EXPECT_EQ(read.Object(k).points, seat.Object(k).points)
          << "seat " << number << " object " << k;
    }
  }
}

// A new root gets both table files and exactly one view, named with the text given at start, which
// becomes current; starting again on the same root with that view selected adds no second view and
// shows no message.
TEST_F(SeatViewTablesTest, AFreshRootHoldsTheDefaultViewOnce) {
  ASSERT_TRUE(opened_);
  EXPECT_TRUE(std::filesystem::exists(root_ / "VRSViews.DB"));
  EXPECT_TRUE(std::filesystem::exists(root_ / "VRSObjects.DB"));
  ASSERT_EQ(views_.size(), 1u);
  EXPECT_EQ(views_[0].ViewName, strings::Str(6220));
  EXPECT_EQ(dm_->CurrentViewID(), views_[0].ViewID);
  Start(views_[0].ViewID);
  ASSERT_EQ(views_.size(), 1u);
  EXPECT_TRUE(host_.shown.empty());
}

TEST_F(SeatViewTablesTest, SeatsSavedAndReadBackAreIdentical) {
  const SeatMap saved = SampleSeats();
  dm_->SaveSeats(saved);
  dm_->SaveSeats(saved);  // replaces, never adds
  // 3 seats × 4 objects = 12; a second save that added rows would give 24.
  EXPECT_EQ(dm_->ObjectTable.RecordCount(), 12);
  const std::int64_t viewId = dm_->CurrentViewID();
  Start(viewId);  // read from the files again

  // A canvas that draws nothing, there only so the loaded seats hold a non-null canvas whose
  // address can be checked.
  struct NoCanvas : SeatCanvas {
    void DrawObject(const ViewSeat&, int, bool) override {}
  } canvas;
  SeatMap read;
  read.emplace(77, ViewSeat(nullptr, true));  // the map is emptied first
  // The canvas and the independence flag come from this call, not from the save: the seats were
  // saved with no canvas and independent objects, yet come back bound to this canvas and not
  // independent.
  EXPECT_TRUE(dm_->LoadSeats(read, &canvas, false));
  ExpectSameSeats(read, saved);
  EXPECT_EQ(read.at(1).Canvas(), &canvas);
  EXPECT_FALSE(read.at(1).IndependentObjects());
  // Records come in ascending seat and object order.
  for (int i = 0; i < 12; ++i) {
    // Record i belongs to seat 1 for i 0–3, seat 12 for 4–7 and seat 500 for 8–11, with object i %
    // 4; record 6 is thus seat 12's object 2, the record damaged in a later test.
    EXPECT_EQ(dm_->ObjectTable.ValueAt(i, "Seat"), db::Value(std::int64_t{i < 4   ? 1
                                                                             : i < 8 ? 12
                                                                                     : 500}));
    EXPECT_EQ(dm_->ObjectTable.ValueAt(i, "Object"), db::Value(std::int64_t{i % 4}));
  }
  EXPECT_TRUE(host_.shown.empty());
}

TEST_F(SeatViewTablesTest, ViewsAreCreatedCopiedListedLocatedAndDeleted) {
  const std::int64_t standard = dm_->CurrentViewID();
  // The current view's settings are changed and posted before copying, so the copy can be checked
  // to carry them.
  dm_->ViewTable.Set("Width", std::int64_t{640});
  dm_->ViewTable.Set("Height", std::int64_t{480});
  dm_->ViewTable.Set("BackgroundImage", std::string("/pictures/hall.png"));
  dm_->ViewTable.Set("BackgroundColor", std::int64_t{0x00336699});
  ASSERT_TRUE(dm_->ViewTable.Post());
  const SeatMap seats = SampleSeats();
  dm_->SaveSeats(seats);

  // Passing true makes the new view a copy of the current one, sizes, background and seats
  // included, and makes it current.
  const std::int64_t copy = dm_->CreateView("aula", true);
  EXPECT_EQ(dm_->CurrentViewID(), copy);
  const ViewRecord copied = dm_->CurrentView();
  EXPECT_EQ(copied.ViewName, "aula");
  EXPECT_EQ(copied.Width, 640);
  EXPECT_EQ(copied.Height, 480);
  EXPECT_EQ(copied.BackgroundImage, "/pictures/hall.png");
  EXPECT_EQ(copied.BackgroundColor, 0x00336699);
  SeatMap read;
  EXPECT_TRUE(dm_->LoadSeats(read, nullptr, true));
  ExpectSameSeats(read, seats);

  // Passing false makes a bare view with width 0 and no seats, which also becomes current.
  const std::int64_t empty = dm_->CreateView("Sali", false);
  EXPECT_EQ(dm_->CurrentView().Width, 0);
  EXPECT_TRUE(dm_->LoadSeats(read, nullptr, true));
  EXPECT_TRUE(read.empty());

  ViewList list;
  EXPECT_TRUE(dm_->LoadViewList(list, empty));
  // The list is not in creation order: the default view was made first but comes last.
  EXPECT_EQ(list, (ViewList{{copy, "aula"}, {empty, "Sali"}, {standard, strings::Str(6220)}}));
  EXPECT_EQ(dm_->CurrentViewID(), empty);
  // An id not in the list gives false and selects the first listed view, the copy.
  EXPECT_FALSE(dm_->LoadViewList(list, 9999));
  EXPECT_EQ(dm_->CurrentViewID(), copy);
  EXPECT_TRUE(dm_->LoadViewList(list, -1));

  // LocateView returns the id it finds or 0, and after both lookups the current view is still the
  // copy.
  EXPECT_EQ(dm_->LocateView(standard), standard);
  EXPECT_EQ(dm_->LocateView(9999), 0);
  EXPECT_EQ(dm_->CurrentViewID(), copy);

  // Deleting the copy leaves the original's seats.
  dm_->DeleteView();
  EXPECT_EQ(dm_->LocateView(copy), 0);
  EXPECT_EQ(dm_->LocateView(standard), standard);
  EXPECT_TRUE(dm_->LoadSeats(read, nullptr, true));
  ExpectSameSeats(read, seats);
  // Store().Rows() counts the rows of every view: the copy's twelve went with it and the bare view
  // had none, so only the original's twelve remain.
  EXPECT_EQ(dm_->ObjectTable.Store().Rows().size(), 12u);
}

// One corruption of a saved record, with the message line it must produce.
struct DamageCase {
  // Label shown by SCOPED_TRACE when a case fails.
  const char* what;
  const char* field;  // the field changed on seat 12's object 2, or nullptr to remove it
  std::int64_t value;
  std::string line;  // the fault's line in the message
};

// Fills the numbered text with the given arguments, such as seat 12 and object 2.
std::string Line(int text, std::initializer_list<long long> args) {
  return strings::Format(strings::Str(text), args);
}

TEST_F(SeatViewTablesTest, ADamagedSeatIsRefusedWithAMessageAndTheRestOfTheViewLoads) {
  // Each value lies just outside what the setters accept: sizes 0 and 257, angle 360, outline 101,
  // a colour needing more than 32 bits, object index 5; the last case deletes the record instead.
  const DamageCase cases[] = {
      {"size 0", "XSize", 0, Line(17814, {12, 2})},
      {"size 257", "YSize", 257, Line(17814, {12, 2})},
      {"shape 7", "Shape", 7, Line(17815, {12, 2, 7})},
      {"shape below the marks", "Shape", -5, Line(17815, {12, 2, -5})},
      {"angle 360", "Angle", 360, Line(17816, {12, 2})},
      {"outline 101", "OFFOutlineThickness", 101, Line(17817, {12, 2})},
      {"colour beyond 32 bits", "ONColor", std::int64_t{1} << 40, Line(17818, {12, 2})},
      {"object 5", "Object", 5, Line(17813, {12, 5})},
      {"missing object", nullptr, 0, Line(17811, {12, 2})},
  };
  const SeatMap saved = SampleSeats();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Saving again each round replaces the previous round's damage, so each case starts from
    // twelve good records.
    dm_->SaveSeats(saved);
    db::Table& objects = dm_->ObjectTable;
    // Seat 12's records are 4–7 in ascending order, so record 6 is its object 2.
    const db::Table::Bookmark damaged = objects.BookmarkAt(6);  // seat 12, object 2
    // The value goes straight into the stored row rather than through the seat's setters, which
    // would refuse it.
    if (c.field)
      objects.Store().UpdateField(objects.Def().FieldIndex(c.field),
                                  {{damaged, db::Value(c.value)}});
    else
      objects.Store().RemoveRows({damaged});
    // Cleared so the count below sees only this round's message.
    host_.shown.clear();

    SeatMap read;
    // One bad record refuses its whole seat: the load reports false, seats 1 and 500 still come
    // back, and one message names the fault and the view.
    EXPECT_FALSE(dm_->LoadSeats(read, nullptr, true));
    SeatMap expected = SampleSeats();
    expected.erase(12);
    ExpectSameSeats(read, expected);
    ASSERT_EQ(host_.shown.size(), 1u);
    const std::string& text = host_.shown[0].text;
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    EXPECT_NE(text.find(strings::Str(6220)), std::string::npos) << text;
    // The records stay as they were for the operator to mend.
    EXPECT_EQ(objects.RecordCount(), c.field ? 12 : 11);
  }
}

TEST_F(SeatViewTablesTest, AFaultyRecordAfterTheListedOnesIsCounted) {
  SeatMap many;
  for (unsigned n = 1; n <= 25; ++n)
    many.emplace(n, TestSeat(nullptr, true, {TestObject(kSquare, 0, 0)}));
  dm_->SaveSeats(many);
  db::Table& objects = dm_->ObjectTable;
  std::vector<std::pair<std::int64_t, db::Value>> broken;
  // Each one-object seat still saves four records, so seat n's object 0 is record 4 × (n − 1).
  for (int seat = 0; seat < 25; ++seat)
    broken.push_back({objects.BookmarkAt(seat * 4), db::Value(std::int64_t{0})});
  objects.Store().UpdateField(objects.Def().FieldIndex("XSize"), broken);

  SeatMap read;
  EXPECT_FALSE(dm_->LoadSeats(read, nullptr, true));
  EXPECT_TRUE(read.empty());
  ASSERT_EQ(host_.shown.size(), 1u);
  // Every seat is refused, so nothing loads; the one message carries a count of 5 for the faults
  // beyond those it lists, 25 in all.
  EXPECT_NE(host_.shown[0].text.find(strings::Format(strings::Str(17821), {5})), std::string::npos);
}

TEST_F(SeatViewTablesTest, TablesThatCannotBeOpenedLeaveBothClosedAndSaySo) {
  // The store is released first so its tables are closed before the object file is overwritten
  // with text that is not a table.
  dm_.reset();
  std::ofstream(root_ / "VRSObjects.DB", std::ios::trunc) << "not a table";
  host_.shown.clear();
  // One unreadable file leaves both tables closed, no view listed, current id 0, and one message
  // that begins with the numbered text and names the file.
  Start();
  EXPECT_FALSE(opened_);
  EXPECT_FALSE(dm_->ViewTable.Active());
  EXPECT_FALSE(dm_->ObjectTable.Active());
  EXPECT_TRUE(views_.empty());
  EXPECT_EQ(dm_->CurrentViewID(), 0);
  ASSERT_EQ(host_.shown.size(), 1u);
  // rfind from position 0 can only match at the start, so this checks a prefix.
  EXPECT_EQ(host_.shown[0].text.rfind(strings::Str(17803), 0), 0u);
  EXPECT_NE(host_.shown[0].text.find("VRSObjects.DB"), std::string::npos);
  SeatMap read;
  // With the tables closed, loading seats still succeeds and gives an empty map.
  EXPECT_TRUE(dm_->LoadSeats(read, nullptr, true));
  EXPECT_TRUE(read.empty());
}

}  // namespace
