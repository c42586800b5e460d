#pragma once
// Seat-view tables in a fresh database root of their own, and seats built for tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/string_table.h"
#include "database/participant_data_fixture.h"
#include "seatviews/seat_view_store.h"
#include "support/isolated_env.h"

// Object k of a seat as the tests lay it out: a shape at a place, with distinct colours.
inline seatviews::SeatObject TestObject(int shape, int x, int y, int xSize = 20, int ySize = 20,
                                       int angle = 0) {
  seatviews::SeatObject o;
  o.shape = static_cast<std::int8_t>(shape);
  o.xPos = x;
  o.yPos = y;
  o.xSize = xSize;
  o.ySize = ySize;
  o.angle = angle;
  return o;
}

inline seatviews::ViewSeat TestSeat(seatviews::SeatCanvas* canvas, bool independent,
                                     std::initializer_list<seatviews::SeatObject> objects) {
  seatviews::ViewSeat seat(canvas, independent);
  int k = 0;
  for (const auto& o : objects) EXPECT_TRUE(seat.SetProperties(k++, o));
  seat.SetVisible(true);
  return seat;
}

class SeatViewTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(testsupport::IsolateEnvironment()) / "roots" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    Start();
  }

  // A start of the program on the root: the tables opened, the view list loaded.
  void Start(std::int64_t selectedViewId = 0) {
    dm_.reset();
    dm_ = std::make_unique<seatviews::SeatViewStore>(host_);
    opened_ = dm_->DataModuleCreate(root_, strings::Str(6220), selectedViewId, views_);
  }

  FakeHost host_;
  std::filesystem::path root_;
  std::unique_ptr<seatviews::SeatViewStore> dm_;
  seatviews::ViewList views_;
  bool opened_ = false;
};
