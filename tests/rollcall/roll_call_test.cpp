// The roll call on a real seating list: each mode fed key presses from seated, unseated
// and unknown units, pressing twice, undo and finish, and arrivals logged in a meeting.

#include "rollcall/roll_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "database/participant_data_fixture.h"
#include "record/record_file.h"
#include "rollcall/roll_call_report.h"

namespace {

using rollcall::Mode;

struct FakeRollCallHost : rollcall::RollCallHost {
  std::vector<std::string> stops, welcome;
  bool meeting = false;
  std::function<void()> whileShown;  // what runs while a message waits
  int open = 0, mostOpen = 0;          // messages waiting at once
  void ShowStop(const std::string& text) override {
    stops.push_back(text);
    mostOpen = std::max(mostOpen, ++open);
    if (whileShown) whileShown();
    --open;
  }
  void SetWelcomeText(const std::string& text) override { welcome.push_back(text); }
  // What runs while the progress window lets the event loop run, with the step's number.
  std::function<void(int)> onStep;
  int steps = 0;
  void ProgressStart(const std::string& /*title*/, int /*maximum*/) override { steps = 0; }
  void ProgressStep() override {
    if (onStep) onStep(steps);
    ++steps;
  }
  bool MeetingRunning() const override { return meeting; }
  std::string TimeOfDay() const override { return "10:00:00"; }
};

const std::string& Yes() { return strings::Str(11200); }
const std::string& No() { return strings::Str(11201); }

class RollCallTest : public DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    anna_ = AddDelegate("Anna", "Aho", "Kunta");
    // Seat 1: a delegate with unit 11; seat 2: a delegate with unit 12; seat 3: a unit
    // without a delegate; seat 4: nothing.
    AddSeat(1, 11, 0, anna_);
    AddSeat(2, 12, 0, AddDelegate("Bert", "Berg"));
    AddSeat(3, 13);
    AddSeat(4);
    rollCall_ = std::make_unique<rollcall::RollCall>(*dm_, rc_, Yes(), No());
  }

  void Press(std::initializer_list<std::uint32_t> units) {
    for (auto unit : units) rollCall_->UnitKeyPressed(unit);
    rollCall_->Tick();
  }
  std::string Present(std::int64_t seat) {
    GoToSeat(seat);
    return dm_->SeatingTable.AsString("Present");
  }
  std::int64_t Unit(std::int64_t seat) {
    GoToSeat(seat);
    return dm_->SeatingTable.AsInteger("DelegateUnitID");
  }
  // Every seat's unit and present value, exactly as stored.
  std::vector<std::pair<db::Value, db::Value>> Seats() const {
    std::vector<std::pair<db::Value, db::Value>> seats;
    for (int i = 0; i < dm_->SeatingTable.RecordCount(); ++i)
      seats.emplace_back(dm_->SeatingTable.ValueAt(i, "DelegateUnitID"), dm_->SeatingTable.ValueAt(i, "Present"));
    return seats;
  }
  int SeatsPresent() {
    int present = 0;
    for (std::int64_t seat = 1; seat <= 4; ++seat) present += Present(seat) == Yes() ? 1 : 0;
    return present;
  }

  FakeRollCallHost rc_;
  std::int64_t anna_ = 0;
  std::unique_ptr<rollcall::RollCall> rollCall_;
};

TEST_F(RollCallTest, ConnectModeConnectsUnitsToTheCurrentSeatAndCancelPutsThemBack) {
  rollCall_->Start(Mode::ConnectUnitId);
  EXPECT_EQ(Unit(1), 0);
  EXPECT_EQ(Present(2), No());
  GoToSeat(1);
  rollCall_->CallCurrentSeat();
  EXPECT_EQ(rc_.welcome.back(), strings::Str(12638) + "1, Anna Aho, Kunta");

  struct Case {
    std::int64_t seat;
    std::uint32_t unit;
    int message;  // 0: none
    int count;
  };
  const Case cases[] = {
      {1, 21, 0, 1},  // a new unit connects to the seat
      {1, 21, 0, 1},  // pressing again at its own seat does not count twice
      {2, 21, 12636, 1},  // already connected, another seat current
      {2, 22, 0, 2},
      {2, 23, 12637, 2},  // the seat already got another unit
      {3, 99, 0, 3},  // a seat without a delegate takes a unit as well
  };
  for (const Case& c : cases) {
    rc_.stops.clear();
    GoToSeat(c.seat);
    Press({c.unit});
    if (c.message != 0)
      EXPECT_EQ(rc_.stops, std::vector<std::string>{strings::Str(c.message)}) << c.seat << "/" << c.unit;
    else
      EXPECT_TRUE(rc_.stops.empty()) << c.seat << "/" << c.unit;
    EXPECT_EQ(rollCall_->PresentCount(), c.count) << c.seat << "/" << c.unit;
  }
  EXPECT_EQ(Unit(1), 21);
  EXPECT_EQ(Unit(2), 22);
  EXPECT_EQ(Present(2), Yes());

  rollCall_->Cancel();
  EXPECT_EQ(rollCall_->CurrentMode(), Mode::Idle);
  EXPECT_FALSE(std::filesystem::exists(folder_ / record::kFileName));  // a cancelled roll call is not recorded
  const std::int64_t units[] = {11, 12, 13, 0};
  for (std::int64_t seat = 1; seat <= 4; ++seat) {
    EXPECT_EQ(Unit(seat), units[seat - 1]) << seat;
    EXPECT_EQ(Present(seat), No()) << seat;
  }
  EXPECT_TRUE(dm_->SeatRulesActive);
}

TEST_F(RollCallTest, VerifyModeMarksTheRightUnitOnceAndReportsAnyOther) {
  rollCall_->Start(Mode::VerifyUnitId);
  GoToSeat(1);
  Press({11, 11});
  EXPECT_EQ(Present(1), Yes());
  EXPECT_EQ(rollCall_->PresentCount(), 1);
  EXPECT_TRUE(rc_.stops.empty());
  GoToSeat(1);
  Press({12, 13, 99});  // seated, unseated and unknown units at the wrong seat
  EXPECT_EQ(rc_.stops, std::vector<std::string>(3, strings::Str(12639)));
  EXPECT_EQ(rollCall_->PresentCount(), 1);
  GoToSeat(3);
  Press({13});
  EXPECT_EQ(Present(3), Yes());
  rollCall_->Finish();
  EXPECT_EQ(Present(1), Yes());  // finishing keeps the marks
  EXPECT_EQ(Unit(1), 11);
  EXPECT_EQ(rc_.welcome.back(), "");

  // The record holds the roll call, every seat present or absent.
  const record::VerifyResult verified = record::VerifyRecord(folder_ / record::kFileName);
  EXPECT_TRUE(verified.Ok());
  EXPECT_EQ(verified.records, 1);
  std::ifstream in(folder_ / record::kFileName);
  std::string line;
  std::getline(in, line);
  EXPECT_NE(line.find("\"kind\":\"rollCall\""), std::string::npos);
  EXPECT_NE(line.find("\"mode\":2,\"present\":2,\"absent\":2,"), std::string::npos);
  for (const char* seat : {"{\"seat\":1,\"delegate\":1,\"unit\":11,\"name\":\"Anna Aho\",\"present\":true}",
                           "{\"seat\":2,\"delegate\":2,\"unit\":12,\"name\":\"Bert Berg\",\"present\":false}",
                           "{\"seat\":3,\"delegate\":0,\"unit\":13,\"name\":\"\",\"present\":true}"})
    EXPECT_NE(line.find(seat), std::string::npos) << seat;
  EXPECT_EQ(rc_.stops.size(), 3u);  // no failure told
}

TEST_F(RollCallTest, FreeArrivalWithoutNamesMarksEveryoneInOneTick) {
  rollCall_->SetShowNames(false);
  rollCall_->Start(Mode::FreeArrival);
  GoToSeat(4);
  Press({11, 13, 99, 11});
  EXPECT_EQ(Present(1), Yes());
  EXPECT_EQ(Present(3), Yes());
  EXPECT_EQ(Present(2), No());
  EXPECT_EQ(rollCall_->PresentCount(), 2);
  EXPECT_EQ(rc_.stops, std::vector<std::string>{strings::Str(12642)});
}

TEST_F(RollCallTest, FreeArrivalMarksEveryPressAtOnceAndShowsTheNamesTogetherOnce) {
  rollCall_->Start(Mode::FreeArrival);
  GoToSeat(4);
  const std::string anna = strings::Str(12640) + "1, Anna Aho, Kunta, " + strings::Str(12641);
  const std::string bert = strings::Str(12640) + "2, Bert Berg, " + strings::Str(12641);
  const std::string seat3 = strings::Str(12640) + "3, , " + strings::Str(12641);
  Press({11, 12});
  EXPECT_EQ(rc_.welcome.back(), anna + "\n" + bert);
  EXPECT_EQ(Present(2), Yes());
  GoToSeat(4);
  Press({13, 11});  // marked while the names before are shown; Anna was greeted already
  EXPECT_EQ(dm_->SeatingTable.AsInteger("SeatNumber"), 4);  // the cursor stays
  EXPECT_EQ(Present(3), Yes());
  EXPECT_EQ(rollCall_->PresentCount(), 3);
  EXPECT_EQ(rc_.welcome.back(), anna + "\n" + bert);
  for (int i = 0; i < 2; ++i) rollCall_->Tick();  // the names stay 1.5 s
  EXPECT_EQ(rc_.welcome.back(), anna + "\n" + bert);
  rollCall_->Tick();
  EXPECT_EQ(rc_.welcome.back(), seat3);
  for (int i = 0; i < 4; ++i) rollCall_->Tick();
  EXPECT_EQ(rc_.welcome.back(), "");
  EXPECT_EQ(std::count(rc_.welcome.begin(), rc_.welcome.end(), seat3), 1);
}

TEST_F(RollCallTest, AManualMarkStandsAgainstPressesReadBeforeIt) {
  struct Case {
    const char* what;
    bool tickBeforeMark;  // the press handled before the mark, or still waiting for its tick
    bool pressAfterMark;  // the delegate presses again after the operator's mark
    bool present;
  };
  const Case cases[] = {
      {"handled press, name waiting", true, false, false},
      {"press not yet ticked", false, false, false},
      {"a new press after the mark", true, true, true},
  };
  for (const Case& c : cases) {
    rollCall_->Start(Mode::FreeArrival);
    Press({11});  // Anna's name is shown: the next names wait
    rollCall_->UnitKeyPressed(12);
    if (c.tickBeforeMark) rollCall_->Tick();
    GoToSeat(2);
    rollCall_->MarkAbsent();
    if (c.pressAfterMark) rollCall_->UnitKeyPressed(12);
    rollCall_->Finish();
    EXPECT_EQ(Present(2), c.present ? Yes() : No()) << c.what;
    EXPECT_EQ(Present(1), Yes()) << c.what;
  }
}

TEST_F(RollCallTest, ArrivalDuringARunningMeetingIsLoggedOnce) {
  rc_.meeting = true;
  rollCall_->SetShowNames(false);
  rollCall_->Start(Mode::FreeArrival);
  Press({11});
  Press({11});
  Press({13});  // no delegate on the seat: nothing to log
  const auto log = dm_->ReadLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].delegateId, anna_);
  EXPECT_EQ(log[0].seatNumber, 1);
  EXPECT_EQ(log[0].eventType, "Arrived");
}

TEST_F(RollCallTest, ManualMarksCountOnlyChanges) {
  rollCall_->Start(Mode::VerifyUnitId);
  GoToSeat(2);
  rollCall_->MarkPresent();
  rollCall_->MarkPresent();
  EXPECT_EQ(rollCall_->PresentCount(), 1);
  rollCall_->MarkAbsent();
  rollCall_->MarkAbsent();
  EXPECT_EQ(rollCall_->PresentCount(), 0);
  EXPECT_EQ(Present(2), No());
}

TEST_F(RollCallTest, ATickDuringAMessageDoesNotStackAnotherMessage) {
  rollCall_->SetShowNames(false);
  rollCall_->Start(Mode::FreeArrival);
  rc_.whileShown = [this] { rollCall_->Tick(); };
  Press({1050, 1051, 11});
  EXPECT_EQ(rc_.stops.size(), 2u);
  EXPECT_EQ(rc_.mostOpen, 1);
  EXPECT_EQ(Present(1), Yes());
  EXPECT_EQ(rollCall_->PresentCount(), 1);
}

TEST_F(RollCallTest, StartAndCancelHoldOrDropPressesArrivingDuringTheirWalk) {
  rollCall_->SetShowNames(false);
  GoToSeat(2);
  dm_->SeatingTable.Edit();
  dm_->SeatingTable.Set("Present", Yes());
  ASSERT_TRUE(dm_->SeatingTable.Post());
  const auto before = Seats();

  // At one step of each walk the event loop runs as it does in the window: presses come,
  // the tick runs, the operator's buttons are pressed and the cursor moves.
  struct Timing {
    Mode mode;
    int step;
    std::vector<std::uint32_t> units;
    std::vector<std::int64_t> presentAfter;  // the seats present once the first tick after Start ran
  };
  const Timing timings[] = {
      {Mode::FreeArrival, 0, {11}, {1}},
      {Mode::FreeArrival, 1, {11, 13}, {1, 3}},
      {Mode::FreeArrival, 3, {12, 12, 99}, {2}},  // at the last seat; 99 is no seat's unit
      {Mode::ConnectUnitId, 0, {21}, {1}},          // handled at the first seat, current after Start
      {Mode::ConnectUnitId, 2, {21}, {1}},
      {Mode::VerifyUnitId, 1, {11}, {1}},
      {Mode::VerifyUnitId, 3, {12}, {}},  // the wrong unit at the first seat
  };
  for (const Timing& t : timings) {
    const std::string name = std::to_string(static_cast<int>(t.mode)) + "@" + std::to_string(t.step);
    rc_.onStep = [&](int step) {
      if (step != t.step) return;
      for (std::uint32_t unit : t.units) rollCall_->UnitKeyPressed(unit);
      rollCall_->Tick();
      rollCall_->MarkPresent();
      rollCall_->MarkAbsent();
      dm_->SeatingTable.Last();
    };
    rollCall_->Start(t.mode);
    EXPECT_EQ(rc_.steps, 4) << name;
    EXPECT_EQ(dm_->SeatingTable.RecNo(), 0) << name;
    for (std::int64_t seat = 1; seat <= 4; ++seat) {
      EXPECT_EQ(Present(seat), No()) << name << " seat " << seat;
      if (t.mode == Mode::ConnectUnitId) {
        EXPECT_EQ(Unit(seat), 0) << name << " seat " << seat;
      }
    }
    EXPECT_EQ(rollCall_->PresentCount(), 0) << name;

    GoToSeat(1);
    rollCall_->Tick();  // the presses held during the walk
    for (std::int64_t seat = 1; seat <= 4; ++seat) {
      const bool present = std::find(t.presentAfter.begin(), t.presentAfter.end(), seat) != t.presentAfter.end();
      EXPECT_EQ(Present(seat), present ? Yes() : No()) << name << " seat " << seat;
    }
    EXPECT_EQ(rollCall_->PresentCount(), static_cast<int>(t.presentAfter.size())) << name;

    EXPECT_TRUE(rollCall_->Cancel()) << name;
    EXPECT_TRUE(Seats() == before) << name;
    EXPECT_EQ(rollCall_->CurrentMode(), Mode::Idle) << name;
    rollCall_->Tick();  // the presses during the cancel's walk were dropped
    EXPECT_TRUE(Seats() == before) << name;
    EXPECT_TRUE(dm_->SeatRulesActive) << name;
  }
}

TEST_F(RollCallTest, PresentCountEqualsTheSeatsMarkedPresentAfterAbsentAndAPressAgain) {
  rollCall_->SetShowNames(false);
  struct Case {
    Mode mode;
    std::uint32_t first, second;  // the units pressed at seats 1 and 2
  };
  for (const Case& c : {Case{Mode::ConnectUnitId, 21, 22}, Case{Mode::VerifyUnitId, 11, 12},
                        Case{Mode::FreeArrival, 11, 12}}) {
    const int mode = static_cast<int>(c.mode);
    rollCall_->Start(c.mode);
    GoToSeat(1);
    Press({c.first});
    GoToSeat(2);
    Press({c.second});
    EXPECT_EQ(rollCall_->PresentCount(), 2) << mode;
    GoToSeat(2);
    rollCall_->MarkAbsent();
    EXPECT_EQ(rollCall_->PresentCount(), 1) << mode;
    GoToSeat(2);
    Press({c.second, c.second});
    EXPECT_EQ(Present(2), Yes()) << mode;
    EXPECT_EQ(rollCall_->PresentCount(), SeatsPresent()) << mode;
    EXPECT_EQ(rollCall_->PresentCount(), 2) << mode;
    rollCall_->Cancel();
  }
}

TEST_F(RollCallTest, FinishKeepsTheResultForTheDisplayAndTheList) {
  rollCall_->SetShowNames(false);
  rollCall_->Start(Mode::FreeArrival);
  Press({11, 13});
  rollCall_->Finish();
  EXPECT_TRUE(rollCall_->HasResult());
  EXPECT_EQ(rollCall_->PresentCount(), 2);
  EXPECT_EQ(rollCall_->AbsentCount(), 2);

  const rollcall::RollCallResult result{2, 2, "Päätösvaltainen: x"};
  EXPECT_EQ(rollcall::ResultText(result), strings::Str(18824) + "\n" + strings::Str(12630) + " 2\n" +
                                              strings::Str(18823) + " 2\nPäätösvaltainen: x");
  const report::Report list = rollcall::RollCallReport(*dm_, result, "Kokous", "1.1.2027");
  EXPECT_EQ(list.heading, "Kokous - " + strings::Str(18824));
  ASSERT_EQ(list.groups.size(), 1u);
  const std::vector<std::vector<std::string>> rows = {
      {"1", "Anna Aho", "Kunta", Yes()}, {"2", "Bert Berg", "", No()}, {"3", "", "", Yes()}, {"4", "", "", No()}};
  ASSERT_EQ(list.groups[0].rows.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (std::size_t j = 0; j < rows[i].size(); ++j)
      EXPECT_EQ(list.groups[0].rows[i].cells[j].text, rows[i][j]) << i << "/" << j;
  ASSERT_EQ(list.totals.size(), 3u);
  EXPECT_EQ(list.totals[1].value, "2");
  EXPECT_EQ(list.totals[2].value, "Päätösvaltainen: x");

  rollCall_->Start(Mode::FreeArrival);  // a new roll call has no result yet
  EXPECT_FALSE(rollCall_->HasResult());
  EXPECT_EQ(rollCall_->PresentCount(), 0);
  rollCall_->Cancel();
  EXPECT_FALSE(rollCall_->HasResult());
  EXPECT_EQ(rollCall_->AbsentCount(), 0);
}

TEST_F(RollCallTest, IdleIgnoresKeyPresses) {
  Press({11});
  EXPECT_EQ(Present(1), No());
  EXPECT_TRUE(rc_.stops.empty());
}

}  // namespace
