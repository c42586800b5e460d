// The simulated central unit and the demo behaviour, driven with explicit times (no threads).
#include <gtest/gtest.h>

#include "cusim/central_unit.h"
#include "cusim/demo.h"

namespace cusim {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

seriallink::LinkMessage Message(std::uint32_t address, std::uint8_t type,
                                std::vector<std::uint8_t> payload = {}) {
  seriallink::LinkMessage m;
  m.address = address;
  m.type = type;
  m.length = static_cast<std::uint8_t>(payload.size());
  std::copy(payload.begin(), payload.end(), m.payload.begin());
  return m;
}

class CentralUnitTest : public testing::Test {
 protected:
  CentralUnitTest() {
    for (std::uint32_t serial : {1001u, 1002u, 1003u}) unit_.AddUnit(serial);
  }
  std::optional<Answer> Send(std::uint32_t address, std::uint8_t type,
                             std::vector<std::uint8_t> payload = {}) {
    return unit_.Handle(Message(address, type, std::move(payload)), now_).answer;
  }

  CentralUnit unit_;
  TimePoint now_ = TimePoint() + seconds(1000);
};

TEST_F(CentralUnitTest, TheMicrophoneComesOnAfterTheDelayAndTakesTheChannelOver) {
  unit_.SetMicOnDelay(milliseconds(300));
  ASSERT_TRUE(Send(1001, 8, {2, 0}));
  EXPECT_EQ(unit_.ChannelUnit(2), 0u);
  EXPECT_EQ(unit_.Advance(now_ + milliseconds(299)), now_ + milliseconds(300));
  EXPECT_EQ(unit_.ChannelUnit(2), 0u);
  EXPECT_EQ(unit_.Advance(now_ + milliseconds(300)), TimePoint::max());
  EXPECT_EQ(unit_.ChannelUnit(2), 1001u);

  unit_.SetMicOnDelay(milliseconds(0));
  ASSERT_TRUE(Send(1002, 8, {2, 1}));
  EXPECT_EQ(unit_.ChannelUnit(2), 1002u);
  EXPECT_EQ(unit_.FindUnit(1001)->micChannel, 0);
  // Switching off before the delay is over cancels the opening.
  unit_.SetMicOnDelay(milliseconds(300));
  ASSERT_TRUE(Send(1003, 8, {3, 0}));
  ASSERT_TRUE(Send(1003, 1, {3, 1}));
  unit_.Advance(now_ + seconds(1));
  EXPECT_EQ(unit_.ChannelUnit(3), 0u);
}

TEST_F(CentralUnitTest, ATestCallIsAnsweredByAKeyPressAtOnceNeverOrLate) {
  unit_.SetBattery(1002, 150);
  unit_.SetTestCallFault(1002, TestCallFault::kLate, milliseconds(3000));
  unit_.SetTestCallFault(1003, TestCallFault::kSilent);
  // The central unit takes every call; only the key presses differ.
  for (std::uint32_t serial : {1001u, 1002u, 1003u}) ASSERT_EQ(Send(serial, 73, {0})->type, 2) << serial;
  ASSERT_EQ(unit_.KeyQueue().size(), 1u);
  EXPECT_EQ(unit_.KeyQueue()[0].unit, 1001u);
  EXPECT_EQ(unit_.Advance(now_ + milliseconds(2999)), now_ + milliseconds(3000));
  EXPECT_EQ(unit_.KeyQueue().size(), 1u);
  EXPECT_EQ(unit_.Advance(now_ + milliseconds(3000)), TimePoint::max());
  ASSERT_EQ(unit_.KeyQueue().size(), 2u);
  EXPECT_EQ(unit_.KeyQueue()[1].unit, 1002u);
  EXPECT_EQ(unit_.KeyQueue()[1].battery, 150);
  // A late unit switched off meanwhile does not answer after all.
  ASSERT_TRUE(Send(1002, 73, {0}));
  unit_.SetUnitOn(1002, false);
  unit_.Advance(now_ + seconds(10));
  EXPECT_EQ(unit_.KeyQueue().size(), 2u);
}

TEST_F(CentralUnitTest, FirmwareDecidesWhichTypesAreKnown) {
  struct Case {
    std::uint16_t version;
    std::vector<std::uint8_t> known, unknown;
  };
  const Case cases[] = {
      {205, {30, 31, 51, 50, 5, 39}, {75, 76, 77, 78, 2, 0x4F, 100}},
      {206, {75, 76, 77, 78, 50, 5, 39}, {30, 31, 51, 2, 0x4F, 100}},
  };
  for (const Case& c : cases) {
    unit_.SetFirmware(c.version, 130);
    for (std::uint8_t type : c.known)
      EXPECT_TRUE(unit_.Knows(type)) << c.version << " " << int{type};
    for (std::uint8_t type : c.unknown) {
      EXPECT_FALSE(unit_.Knows(type)) << c.version << " " << int{type};
      EXPECT_FALSE(Send(0, type, {0, 0, 0})) << int{type};
    }
  }
}

TEST_F(CentralUnitTest, MessagesWithoutTheirPayloadOrForTheWrongAddressGetNoAnswer) {
  EXPECT_FALSE(Send(1001, 8, {1}));     // channel without the priority byte
  EXPECT_FALSE(Send(1001, 8, {4, 0}));  // no channel 4
  EXPECT_FALSE(Send(0, 23, {5}));
  EXPECT_FALSE(Send(0, 11, {1, 2}));
  EXPECT_FALSE(Send(0, 17));     // a unit message to the central unit
  EXPECT_FALSE(Send(1001, 39));  // a central-unit message to a unit
  EXPECT_FALSE(Send(4242, 17));  // unknown unit
  unit_.SetUnitOn(1002, false);
  const Outcome off = unit_.Handle(Message(1002, 17), now_);
  EXPECT_FALSE(off.answer);
  EXPECT_NE(off.note.find("off"), std::string::npos);
}

TEST_F(CentralUnitTest, VoteKeysCountOnlyWhileActiveAndArmed) {
  EXPECT_FALSE(unit_.PressVoteKey(1001, 3));  // not armed, keys inactive
  ASSERT_TRUE(Send(1001, 16, {2}));
  EXPECT_FALSE(unit_.PressVoteKey(1001, 3));  // keys inactive
  ASSERT_TRUE(Send(0, 48));
  EXPECT_FALSE(unit_.PressVoteKey(1002, 3));  // not armed
  EXPECT_TRUE(unit_.PressVoteKey(1001, 3));
  EXPECT_EQ(Send(1001, 17)->payload, std::vector<std::uint8_t>{3});
  ASSERT_TRUE(Send(0, 49));
  EXPECT_FALSE(unit_.PressVoteKey(1001, 1));
  EXPECT_EQ(Send(1001, 17)->payload, std::vector<std::uint8_t>{3});
  ASSERT_TRUE(Send(0, 16, {0}));
  ASSERT_TRUE(Send(0, 48));
  EXPECT_FALSE(unit_.PressVoteKey(1001, 1));  // disarmed
}

TEST(DemoBehaviour, DelegatesAskFinishAndVoteAtAHumanPace) {
  CentralUnit unit;
  unit.SetMicOnDelay(milliseconds(0));
  for (std::uint32_t serial = 1; serial <= 20; ++serial) unit.AddUnit(serial);
  DemoBehaviour demo(42);
  TimePoint now = TimePoint() + seconds(100);
  const TimePoint start = now;
  unit.Handle(Message(5, 8, {1, 0}), now);
  std::size_t presses = 0;
  TimePoint micOff{};
  while (now < start + seconds(120)) {
    demo.Step(unit, now);
    if (micOff == TimePoint() && unit.ChannelUnit(1) == 0) micOff = now;
    while (!unit.KeyQueue().empty()) {
      unit.Handle(Message(0, 41), now);
      ++presses;
    }
    now += milliseconds(100);
  }
  // One press every 3 to 9 seconds; the speaker finished within 25 seconds.
  EXPECT_GE(presses, 120u / 9);
  EXPECT_LE(presses, 120u / 3 + 1);
  EXPECT_GE(micOff - start, seconds(8));
  EXPECT_LE(micOff - start, seconds(26));

  for (std::uint32_t serial = 1; serial <= 20; ++serial) unit.Handle(Message(serial, 16, {1}), now);
  unit.Handle(Message(0, 48), now);
  const std::size_t queued = unit.KeyQueue().size();
  for (int i = 0; i < 100; ++i, now += milliseconds(100)) demo.Step(unit, now);
  int voted = 0;
  for (const auto& [serial, u] : unit.Units()) voted += u.voteCode != 0 ? 1 : 0;
  EXPECT_GE(voted, 14);                       // one in twenty abstains from voting at all
  EXPECT_EQ(unit.KeyQueue().size(), queued);  // nobody asks to speak during a vote
}

// The demo runs the batteries of the units that are on down a little at a time, never below
// its floor: a unit off keeps its level.
TEST(DemoBehaviour, BatteriesRunDownSlowlyToTheFloor) {
  CentralUnit unit;
  for (std::uint32_t serial = 1; serial <= 3; ++serial) unit.AddUnit(serial, 200);
  unit.SetUnitOn(3, false);
  DemoBehaviour demo(7);
  TimePoint now = TimePoint() + seconds(100);
  const auto drained = [&unit] { return 400 - unit.FindUnit(1)->battery - unit.FindUnit(2)->battery; };
  const TimePoint start = now;
  for (; now <= start + DemoBehaviour::kDrainEvery * 10; now += milliseconds(500)) demo.Step(unit, now);
  EXPECT_GE(drained(), 10);  // ten turns of one to three levels
  EXPECT_LE(drained(), 30);
  for (; now <= start + std::chrono::hours(1); now += seconds(1)) demo.Step(unit, now);
  EXPECT_EQ(unit.FindUnit(1)->battery, DemoBehaviour::kDrainFloor);
  EXPECT_EQ(unit.FindUnit(2)->battery, DemoBehaviour::kDrainFloor);
  EXPECT_EQ(unit.FindUnit(3)->battery, 200);
}

}  // namespace
}  // namespace cusim
