// The delegate-unit test's run driven by hand: a clock the test moves, calls recorded, answers
// and missed calls given as the units would.
#include <gtest/gtest.h>

#include <map>

#include "common/string_table.h"
#include "diagnostics/unit_test_run.h"

namespace unittest {
namespace {

using std::chrono::seconds;

seats::SeatList Seats(std::initializer_list<std::uint32_t> units, std::uint8_t present = 1) {
  seats::SeatList list;
  int number = 0;
  for (std::uint32_t unit : units) {
    seats::seatinfo seat;
    seat.seatNumber = ++number;
    seat.unitId = unit;
    seat.presentAndVoting = present;
    list.seats.push_back(seat);
  }
  return list;
}

class UnitTestRunTest : public testing::Test {
 protected:
  // How a unit answers its n-th call (from 0): true answers.
  using Script = std::function<bool(int call)>;

  // Runs the test to its end (or until `until` says stop), answering each call by the unit's
  // script; every answer takes a second, a missed call its try timeout.
  void Drive(const std::map<std::uint32_t, Script>& scripts, int level = 200,
             const std::function<bool()>& until = {}) {
    std::map<std::uint32_t, int> calls;
    while (run_.Running() && !(until && until())) {
      const std::uint32_t unit = run_.CalledUnit();
      ASSERT_NE(unit, 0u);
      if (scripts.at(unit)(calls[unit]++)) {
        now_ += seconds(1);
        ASSERT_TRUE(run_.UnitKeyPressed(unit, level));
      } else {
        const std::size_t before = called_.size();
        while (run_.Running() && called_.size() == before) {
          now_ += seconds(1);
          run_.SecondTick();
        }
      }
    }
  }
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (const testunit& u : run_.Units()) out.push_back(u.status);
    return out;
  }

  Clock::time_point now_{};
  std::vector<std::uint32_t> called_;
  UnitTestRun run_{[this](std::uint32_t unit) { called_.push_back(unit); }, [this] { return now_; }};
};

const auto kAlways = [](int) { return true; };
const auto kNever = [](int) { return false; };

TEST(UnitTestTexts, TestTimeAndBatteryVoltage) {
  EXPECT_EQ(DefaultTestTime(TestHow::kContact, 3, 10), 80);
  EXPECT_EQ(DefaultTestTime(TestHow::kEndurance, 3, 10), 86400);
  EXPECT_EQ(BatteryText(200), "5.9" + strings::Str(18329));
  EXPECT_EQ(BatteryText(150), "4.4" + strings::Str(18329));
}

TEST_F(UnitTestRunTest, UnitsAreTheSeatsWithUnitsOrOnlyThePresentOnes) {
  seats::SeatList list = Seats({1001, 0, 1003, 1004});
  list.seats[3].presentAndVoting = 0;
  run_.BuildUnits(list, false);
  ASSERT_EQ(run_.Units().size(), 3u);
  EXPECT_EQ(run_.Units()[1].seat, "3");
  EXPECT_EQ(run_.Units()[1].status, UnknownText());
  run_.BuildUnits(list, true);
  ASSERT_EQ(run_.Units().size(), 2u);
  EXPECT_EQ(run_.Units()[1].unit, 1003u);
}

// Unit 1001 answers once and then never again, 1002 misses its first call and then answers,
// 1003 always answers; retry count 3.
TEST_F(UnitTestRunTest, ResultsAndCommentOfBothKindsOfTest) {
  const struct {
    TestHow how;
    std::vector<int> results;
    int comment;
  } cases[] = {{TestHow::kContact, {17075, 17077, 17076}, 17092},
               {TestHow::kEndurance, {17080, 17081, 17081}, 17095}};
  for (const auto& c : cases) {
    run_.BuildUnits(Seats({1001, 1002, 1003}), false);
    run_.how = c.how;
    run_.retryCount = 3;
    run_.tryTimeout = 2;
    run_.testTime = 18;
    run_.Start();
    Drive({{1001, [](int call) { return call == 0; }}, {1002, [](int call) { return call > 0; }}, {1003, kAlways}});
    ASSERT_EQ(run_.State(), TestState::kDone);
    std::vector<std::string> expected;
    for (int text : c.results) expected.push_back(strings::Str(text));
    EXPECT_EQ(Statuses(), expected);
    const auto& u = run_.Units();
    EXPECT_EQ(u[0].goodContacts, 1);
    EXPECT_EQ(u[0].failedContacts, 3);
    EXPECT_EQ(u[1].failedContacts, 1);
    EXPECT_EQ(u[2].failedContacts, 0);
    EXPECT_EQ(run_.FailedUnits(), 1);
    EXPECT_EQ(run_.Comment(), strings::Str(c.comment));  // ran its whole time
    // An answering unit's time is the test's; a failed one keeps its last missed call's.
    EXPECT_EQ(u[2].runningTime, run_.Elapsed());
    EXPECT_LT(u[0].runningTime, run_.Elapsed());
    EXPECT_GE(run_.Elapsed(), run_.testTime);
  }
}

TEST_F(UnitTestRunTest, StoppingFinishesTheCallRoundAndSaysTheTestEndedEarly) {
  run_.BuildUnits(Seats({1001, 1002, 1003, 1004}), false);
  run_.how = TestHow::kEndurance;
  run_.testTime = 86400;
  run_.Start();
  Drive({{1001, kAlways}, {1002, kAlways}, {1003, kAlways}, {1004, kAlways}}, 200,
        [this] { return run_.Units()[1].goodContacts == 2; });
  run_.Stop();
  EXPECT_EQ(run_.State(), TestState::kStopping);
  Drive({{1001, kAlways}, {1002, kAlways}, {1003, kAlways}, {1004, kAlways}});
  EXPECT_EQ(called_.size(), 8u);  // the round ran to its end, and no further
  for (const testunit& u : run_.Units()) {
    EXPECT_EQ(u.goodContacts, 2);
    EXPECT_EQ(u.status, strings::Str(17081));
  }
  EXPECT_EQ(run_.Comment(), strings::Str(17093) + "\r\n\r\n" + strings::Str(17094));
  EXPECT_FALSE(run_.LowBattery());
}

TEST_F(UnitTestRunTest, WhenEveryUnitLosesContactTheTestEndsAtOnce) {
  run_.BuildUnits(Seats({1001, 1002}), false);
  run_.retryCount = 2;
  run_.tryTimeout = 2;
  run_.testTime = 86400;
  run_.Start();
  Drive({{1001, kNever}, {1002, kNever}});
  EXPECT_EQ(called_, (std::vector<std::uint32_t>{1001, 1002, 1001, 1002}));
  EXPECT_EQ(run_.FailedUnits(), 2);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{strings::Str(17075), strings::Str(17075)}));
  EXPECT_EQ(run_.Comment(), strings::Str(17092));  // not ended by the user
}

TEST_F(UnitTestRunTest, OnlyTheCalledUnitsAnswerCountsAndALowBatteryIsNoticed) {
  run_.BuildUnits(Seats({1001, 1002}), false);
  run_.testTime = 1;
  run_.Start();
  EXPECT_FALSE(run_.UnitKeyPressed(1002, 150));
  EXPECT_EQ(run_.Units()[1].goodContacts, 0);
  now_ += seconds(1);
  ASSERT_TRUE(run_.UnitKeyPressed(1001, 150));
  ASSERT_TRUE(run_.UnitKeyPressed(1002, 200));
  ASSERT_EQ(run_.State(), TestState::kDone);
  EXPECT_EQ(run_.Units()[0].batteryText, BatteryText(150));
  EXPECT_TRUE(run_.LowBattery());
  EXPECT_FALSE(run_.UnitKeyPressed(1001, 150));
}

}  // namespace
}  // namespace unittest
