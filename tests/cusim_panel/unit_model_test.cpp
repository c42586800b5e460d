/*
 * Drives UnitModel directly over a Simulator that is never attached to a port. Each row action
 * runs the simulator's own text command on that row's unit and returns its reply. It also emits
 * CommandRan with the command text and updates the cell without waiting for Refresh. The fixture
 * labels only unit 1002, so rows 0 and 2 have empty seat and name cells. Unit dereferences
 * FindUnit without a check, so it suits only the serials listed in Options().
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "cusim/panel/unit_model.h"
#include "cusim/simulator.h"
#include "platform/qt_strings.h"

namespace cusim::panel {
namespace {

class UnitModelTest : public testing::Test {
 protected:
  static SimulatorOptions Options() {
    SimulatorOptions options;
    options.units = {1001, 1002, 1003};
    return options;
  }
  QString Cell(int row, int column) const {
    return model_.data(model_.index(row, column)).toString();
  }
  DelegateUnit Unit(std::uint32_t serial) {
    // The lambda returns DelegateUnit by value, so each check reads a snapshot taken inside
    // WithCentralUnit rather than a live reference.
    return sim_.WithCentralUnit([serial](CentralUnit& u) { return *u.FindUnit(serial); });
  }

  Simulator sim_{Options()};
  // Rows follow options.units in order, so row 1 is unit 1002, the only one given a seat label
  // (seat 7).
  UnitModel model_{sim_, {{1002, {7, "Aino Aaltonen"}}}};
};

TEST_F(UnitModelTest, RowsShowUnitsWithTheirSeatsAndDelegates) {
  ASSERT_EQ(model_.rowCount(), 3);
  EXPECT_EQ(Cell(0, UnitModel::kUnit), "1001");
  EXPECT_EQ(Cell(0, UnitModel::kSeat), "");
  EXPECT_EQ(Cell(1, UnitModel::kSeat), "7");
  EXPECT_EQ(Cell(1, UnitModel::kName), "Aino Aaltonen");
  EXPECT_EQ(Cell(2, UnitModel::kPower), QStr(18014));
  EXPECT_EQ(model_.headerData(UnitModel::kBattery, Qt::Horizontal, Qt::DisplayRole), QStr(18012));
}

// Each action of a row is the simulator's own command, on that row's unit only.
TEST_F(UnitModelTest, ActionsOnARowChangeThatUnitThroughTheCommands) {
  // Each case pairs an action on row 1 with the text CommandRan must carry, a check on the unit's
  // state, and the cell and text expected to show it.
  struct Case {
    const char* what;
    std::function<std::string(UnitModel&)> act;
    const char* command;
    std::function<bool(const DelegateUnit&)> done;
    int column;
    QString shown;
  };
  const Case cases[] = {
      {"switch off", [](UnitModel& m) { return m.SwitchOn(1, false); }, "off 1002",
       [](const DelegateUnit& u) { return !u.on; }, UnitModel::kPower, QStr(18015)},
      {"switch on", [](UnitModel& m) { return m.SwitchOn(1, true); }, "on 1002",
       [](const DelegateUnit& u) { return u.on; }, UnitModel::kPower, QStr(18014)},
      {"late reading", [](UnitModel& m) { return m.SetReading(1, ReadingFault::kLate); },
       "reading 1002 late", [](const DelegateUnit& u) { return u.readingFault == ReadingFault::kLate; },
       UnitModel::kReading, QStr(18026)},
      {"reading ok", [](UnitModel& m) { return m.SetReading(1, ReadingFault::kNone); },
       "reading 1002 ok", [](const DelegateUnit& u) { return u.readingFault == ReadingFault::kNone; },
       UnitModel::kReading, ""},
      {"low battery", [](UnitModel& m) { return m.SetLowBattery(1, true); }, "battery 1002 150",
       [](const DelegateUnit& u) { return u.battery < UnitModel::kLowBelow; }, UnitModel::kBattery,
       "150"},
      {"full battery", [](UnitModel& m) { return m.SetLowBattery(1, false); }, "battery 1002 200",
       [](const DelegateUnit& u) { return u.battery == 200; }, UnitModel::kBattery, "200"},
  };
  // takeLast removes the newest emission, so each case reads only the command its own action ran.
  QSignalSpy ran(&model_, &UnitModel::CommandRan);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.act(model_), "ok\n");
    ASSERT_FALSE(ran.isEmpty());
    EXPECT_EQ(ran.takeLast().at(0).toString(), c.command);
    EXPECT_TRUE(c.done(Unit(1002)));
    EXPECT_EQ(Cell(1, c.column), c.shown);  // shown at once, without waiting for the timer
  }
  // Rows 0 and 2 are untouched by row 1's actions: unit 1001 stays on and unit 1003 keeps battery
  // 200.
  EXPECT_TRUE(Unit(1001).on);
  EXPECT_EQ(Unit(1003).battery, 200);
}

TEST_F(UnitModelTest, KeyPressesQueueAtTheCentralUnitAndVotesCountOnlyWhenArmed) {
  // Press takes a row, not a serial: row 0 queues unit 1001 and row 2 queues unit 1003, in the
  // order pressed.
  EXPECT_EQ(model_.Press(0, KeyKind::kSpeak), "ok\n");
  EXPECT_EQ(model_.Press(2, KeyKind::kReply), "ok\n");
  const auto queue = sim_.WithCentralUnit([](CentralUnit& u) { return u.KeyQueue(); });
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0].unit, 1001u);
  EXPECT_EQ(queue[0].kind, KeyKind::kSpeak);
  EXPECT_EQ(queue[1].unit, 1003u);
  EXPECT_EQ(queue[1].kind, KeyKind::kReply);
  EXPECT_EQ(Cell(0, UnitModel::kRequest), QStr(18017));
  EXPECT_EQ(Cell(2, UnitModel::kRequest), QStr(18018));

  // Not armed: the vote key is not counted, and the model says why.
  EXPECT_EQ(model_.Vote(1, 3).rfind("error:", 0), 0u);
  // The refused vote leaves voteCode at 0.
  EXPECT_EQ(Unit(1002).voteCode, 0);
  sim_.WithCentralUnit([](CentralUnit& u) {
    // These are the same type-16 (arm, simple vote) and type-48 (vote keys on) frames that the
    // panel test sends over the link, handed straight to the central unit.
    seriallink::LinkMessage arm{1002, 16, 1, {1}};
    seriallink::LinkMessage keysOn{0, 48, 0, {}};
    u.Handle(arm, Clock::now());
    u.Handle(keysOn, Clock::now());
  });
  EXPECT_EQ(model_.Vote(1, 2), "ok\n");
  EXPECT_EQ(Unit(1002).voteCode, 2);
  EXPECT_EQ(Cell(1, UnitModel::kVote), QStr(18020));
  EXPECT_EQ(Cell(1, UnitModel::kArmed), QStr(18022));
}

// The timer's refresh tells the views of the rows whose state moved, and of nothing else.
TEST_F(UnitModelTest, RefreshSignalsOnlyChangedRows) {
  // A first Refresh with nothing changed emits no dataChanged at all.
  QSignalSpy changed(&model_, &QAbstractItemModel::dataChanged);
  QSignalSpy reset(&model_, &QAbstractItemModel::modelReset);
  model_.Refresh();
  EXPECT_EQ(changed.count(), 0);
  sim_.WithCentralUnit([](CentralUnit& u) { u.PressKey(1003, KeyKind::kSpeak); });  // a delegate
  model_.Refresh();
  // A key press on unit 1003 gives exactly one dataChanged, for row 2 only. A second Refresh
  // without changes adds none.
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().column(), 0);  // the row's colour changes too
  EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 2);
  model_.Refresh();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(reset.count(), 0);
  // Adding a unit changes the row count, so the model resets and rereads its rows instead of
  // signalling row by row.
  EXPECT_EQ(model_.Run("add 2001"), "ok\n");  // units came: the rows are read again
  EXPECT_EQ(reset.count(), 1);
  EXPECT_EQ(model_.rowCount(), 4);
  EXPECT_EQ(model_.UnitAt(3), 2001u);
}

}  // namespace
}  // namespace cusim::panel
