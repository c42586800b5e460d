#include <gtest/gtest.h>

#include "engine_rig.h"

namespace {

using testlink::Frame;
using testrig::kChairman;
using testrig::kPriority;

// The channel a privileged unit holds in the table, 0 for none.
std::uint16_t ClaimOf(const controller::ChannelTable& table, std::uint32_t unit) {
  return unit == kChairman ? table.chairmanChannel : table.priorityChannel;
}

// A chairman or priority unit who already speaks presses his key again: nobody else's
// microphone is touched and he keeps his channel.
TEST(PrivilegedChannel, ASecondPressWhileSpeakingTouchesNobody) {
  for (const std::uint8_t mode : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
    for (const std::uint32_t unit : {kChairman, kPriority}) {
      SCOPED_TRACE(::testing::Message() << "mode " << int{mode} << " unit " << unit);
      testrig::EngineRig rig;
      rig.engine.Table().mode = mode;
      rig.engine.Table().count = mode == 2 ? 3 : 2;
      rig.Press(101);
      rig.Run(3);
      rig.Press(unit);
      rig.Run(3);
      const int channel = mode == 2 && unit == kChairman ? 3 : 2;
      ASSERT_EQ(rig.OnChannel(channel), unit);
      rig.Press(102);  // waits for a channel (or takes the free one)
      rig.Run(3);
      const std::uint32_t waiting =
          rig.engine.SpeakerList().empty() ? 0 : rig.engine.SpeakerList().front().unit;
      const std::size_t before = rig.link.sent.size();
      rig.Press(unit);
      rig.Run(4);
      EXPECT_TRUE(rig.SentSince(before, 1).empty());
      EXPECT_TRUE(rig.SentSince(before, 8).empty());
      EXPECT_EQ(rig.OnChannel(1), 101u);
      EXPECT_EQ(rig.OnChannel(channel), unit);
      EXPECT_EQ(ClaimOf(rig.engine.Table(), unit), channel);
      // The press is served; the delegate waiting before still waits.
      EXPECT_EQ(rig.SpeakerUnits(),
                waiting ? std::vector<std::uint32_t>{waiting} : std::vector<std::uint32_t>{});
    }
  }
}

// The microphone of a chairman or priority unit comes on only after the 4 s open limit:
// he stays privileged, never enters the speakers' order, and the other privileged unit,
// coming next, takes the ordinary speaker's channel, not his.
TEST(PrivilegedChannel, ALateConfirmationKeepsTheUnitPrivileged) {
  for (const std::uint8_t mode : {std::uint8_t{0}, std::uint8_t{1}}) {
    for (const std::uint32_t late : {kChairman, kPriority}) {
      SCOPED_TRACE(::testing::Message() << "mode " << int{mode} << " unit " << late);
      const std::uint32_t other = late == kChairman ? kPriority : kChairman;
      testrig::EngineRig rig;
      rig.engine.Table().mode = mode;
      rig.engine.Table().count = 2;
      rig.deaf.insert(late);
      rig.Press(101);
      rig.Run(3);
      rig.Press(late);
      rig.Run(3);
      ASSERT_EQ(rig.OnChannel(2), late);
      rig.Ticks(40);
      rig.Run();
      // The open is repeated on the same channel.
      const std::uint8_t priorityFlag = late == kPriority ? 1 : 0;
      EXPECT_EQ(rig.Sent(8).back(), (Frame{late, {8, 2, priorityFlag}}));
      rig.On(2, late);
      rig.Run(3);
      EXPECT_EQ(rig.OnChannel(2), late);
      EXPECT_EQ(ClaimOf(rig.engine.Table(), late), 2);
      EXPECT_EQ(rig.engine.Table().order, (std::vector<std::uint16_t>{1}));
      rig.Press(other);
      rig.Run(4);
      const std::uint8_t suspend = other == kChairman && mode == 1 ? 0 : 1;
      EXPECT_EQ(rig.Sent(1), (std::vector<Frame>{{101, {1, 1, suspend}}}));
      EXPECT_EQ(rig.OnChannel(1), other);
      EXPECT_EQ(rig.OnChannel(2), late);
    }
  }
}

// Every channel is taken; the two privileged units arrive one after the other. The
// second never cuts off the first: he takes the oldest ordinary speaker's channel.
TEST(PrivilegedChannel, NeitherPrivilegedUnitCutsOffTheOther) {
  struct Case {
    std::uint8_t mode;
    std::uint32_t first, second;
    std::vector<Frame> closes;  // type 1 frames, in order
  };
  const Case cases[] = {
      {0, kChairman, kPriority, {{101, {1, 1, 1}}, {102, {1, 2, 1}}}},
      {1, kChairman, kPriority, {{101, {1, 1, 0}}, {102, {1, 2, 1}}}},
      {2, kChairman, kPriority, {{101, {1, 1, 1}}}},  // the chairman speaks on his own channel
      {0, kPriority, kChairman, {{101, {1, 1, 1}}, {102, {1, 2, 1}}}},
      {1, kPriority, kChairman, {{101, {1, 1, 1}}, {102, {1, 2, 0}}}},
      {2, kPriority, kChairman, {{101, {1, 1, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int{c.mode} << " first " << c.first);
    testrig::EngineRig rig;
    rig.engine.Table().mode = c.mode;
    for (std::uint32_t u : {101u, 102u, 103u}) rig.Press(u);
    rig.Run(3);
    rig.Press(c.first);
    rig.Run(4);
    const int firstChannel =
        rig.engine.Table().chairmanChannel + rig.engine.Table().priorityChannel;
    ASSERT_NE(firstChannel, 0);
    rig.Press(c.second);
    rig.Run(4);
    EXPECT_EQ(rig.Sent(1), c.closes);
    EXPECT_EQ(rig.OnChannel(firstChannel), c.first);
    EXPECT_EQ(ClaimOf(rig.engine.Table(), c.first), firstChannel);
    EXPECT_NE(ClaimOf(rig.engine.Table(), c.second), 0);
    EXPECT_EQ(rig.OnChannel(ClaimOf(rig.engine.Table(), c.second)), c.second);
  }
}

}  // namespace
