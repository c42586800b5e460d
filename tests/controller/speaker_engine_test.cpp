/*
 * Drives the speaker engine through the test rig and checks what it sends, which channel each unit
 * holds and which notices it raises. Press, Ticks, On and Off feed key presses, time and
 * central-unit reports into the rig, and Run lets the engine take its passes. Sent(n) collects the
 * frames whose first payload byte is n, and OnChannel reads who holds a channel. Settings are
 * changed before the presses they are meant to affect. Ticks run at 100 ms each, so forty ticks
 * make the four seconds after which an unconfirmed opening is given up.
 */
#include <gtest/gtest.h>

#include "engine_rig.h"

namespace {

using namespace controller;
using testlink::Frame;
using testlink::RecordedNotice;

using testrig::kChairman;
using testrig::kPriority;

// ::testing::Test also declares a member named Run, so the using-declaration makes the unqualified
// Run calls in the tests resolve to the rig's.
class Engine : public ::testing::Test, protected testrig::EngineRig {
 protected:
  using testrig::EngineRig::Run;
};

// Four presses meet three channels: the first three units are opened in press order on channels 1
// to 3 and 104 keeps waiting, while Table().order lists the channel numbers oldest first.
TEST_F(Engine, AutomaticListFillsFreeChannelsInOrder) {
  for (std::uint32_t u : {101u, 102u, 103u, 104u}) Press(u);
  EXPECT_EQ(engine.SpeakerList().size(), 4u);
  Run(3);
  EXPECT_EQ(Sent(8), (std::vector<Frame>{{101, {8, 1, 0}}, {102, {8, 2, 0}}, {103, {8, 3, 0}}}));
  ASSERT_EQ(engine.SpeakerList().size(), 1u);
  EXPECT_EQ(engine.SpeakerList().front().unit, 104u);
  EXPECT_EQ(engine.Table().order, (std::vector<std::uint16_t>{1, 2, 3}));
  EXPECT_EQ(notices.Count(Notice::ChannelChanged), 3);
  // The second speaker finishes: the next in line gets his channel.
  Off(2);
  // Channel 2 is freed and goes to 104, so it moves to the back of order ({1, 3, 2}) as the
  // newest. The snapshot is left empty because nobody is waiting.
  Run(3);
  EXPECT_EQ(OnChannel(2), 104u);
  EXPECT_EQ(engine.Table().order, (std::vector<std::uint16_t>{1, 3, 2}));
  const auto snapshot = engine.SpeakerSnapshot().Current();
  EXPECT_TRUE(snapshot->empty());
}

// TakeKeyPress reads the settings on every call, so each change below governs the very next press.
TEST_F(Engine, KeyPressRules) {
  settings.meetingState = 0;
  EXPECT_FALSE(engine.TakeKeyPress(101, 0));  // no meeting running
  settings.meetingState = 1;
  settings.speakerListLocked = true;
  EXPECT_FALSE(engine.TakeKeyPress(101, 0));
  // A locked list still takes the chairman. His second press returns true but adds no second row.
  EXPECT_TRUE(engine.TakeKeyPress(kChairman, 0));
  EXPECT_TRUE(engine.TakeKeyPress(kChairman, 0));  // already listed: taken, no new entry
  EXPECT_EQ(engine.SpeakerList().size(), 1u);
  settings.speakerListLocked = false;
  settings.speakerListSize = 2;
  // With a size of 2, the chairman and 101 fill the list, so 102 is refused.
  EXPECT_TRUE(engine.TakeKeyPress(101, 0));
  EXPECT_FALSE(engine.TakeKeyPress(102, 0));  // full
  EXPECT_EQ(notices.Count(Notice::SpeakerListGrown), 4);
  // The second argument marks a reply key. It is refused while replyFunction is 1 and accepted
  // once it is 0, yet the speaker snapshot still holds only the two rows.
  settings.replyFunction = 1;
  EXPECT_FALSE(engine.TakeKeyPress(103, 1));
  settings.replyFunction = 0;
  EXPECT_TRUE(engine.TakeKeyPress(103, 1));
  // The snapshot rows follow list order, with the chairman's row first and 101 after him.
  const auto rows = engine.SpeakerSnapshot().Current();
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].name, "Puheenjohtaja");
  EXPECT_EQ((*rows)[1].name, "Delegate 101");
  settings.voteDashOpen = true;
  EXPECT_FALSE(engine.TakeKeyPress(104, 0));
}

// Both lists are locked. For each key kind, 0 and 1, only the chairman and the priority unit get
// in, so each list ends with exactly two entries.
TEST_F(Engine, LockedListsAdmitOnlyTheChairmanAndThePriorityUnit) {
  settings.speakerListLocked = true;
  settings.replyListLocked = true;
  for (const std::uint8_t reply : {std::uint8_t{0}, std::uint8_t{1}}) {
    EXPECT_FALSE(engine.TakeKeyPress(101, reply)) << int{reply};
    EXPECT_TRUE(engine.TakeKeyPress(kChairman, reply)) << int{reply};
    EXPECT_TRUE(engine.TakeKeyPress(kPriority, reply)) << int{reply};
  }
  EXPECT_EQ(engine.SpeakerList().size(), 2u);
  EXPECT_EQ(engine.ReplyList().size(), 2u);
}

// With speakerListControl 1 nothing opens by itself, and each opening is started by
// TalkFromSpeakerList on a row.
TEST_F(Engine, ManualTalkFromARowAndRefusalWhenNoChannelIsFree) {
  settings.speakerListControl = 1;
  for (std::uint32_t u : {101u, 102u, 103u, 104u, 105u}) Press(u);
  Run(2);
  EXPECT_TRUE(Sent(8).empty());  // the manual list waits for the operator
  // Rows are counted after each removal. Row 3 of [101..105] gives 103 channel 1, row 1 of
  // [101,102,104,105] gives 101 channel 2, and row 1 of [102,104,105] gives 102 channel 3.
  for (int row : {3, 1, 1}) {
    ASSERT_TRUE(engine.TalkFromSpeakerList(row, false));
    // A second request is refused until Run has served the pending one.
    EXPECT_FALSE(engine.TalkFromSpeakerList(1, false));  // the slot is still pending
    Run(2);
  }
  EXPECT_EQ(OnChannel(1), 103u);
  EXPECT_EQ(OnChannel(2), 101u);
  EXPECT_EQ(OnChannel(3), 102u);
  // All three channels are busy, so this request is refused with one SpeakerTalkRefused notice and
  // 104 and 105 stay listed.
  engine.TalkFromSpeakerList(1, false);
  Run();
  EXPECT_EQ(notices.Count(Notice::SpeakerTalkRefused), 1);
  EXPECT_EQ(engine.SpeakerList().size(), 2u);
}

// Mode 2 keeps channel 3 out of the delegates' reach, so the three delegates end on channels 1 and
// 2 and the third waits.
TEST_F(Engine, OwnChannelModeKeepsChannelThreeForTheChairman) {
  engine.Table().mode = 2;
  for (std::uint32_t u : {101u, 102u, 103u}) Press(u);
  Run(3);
  EXPECT_EQ(OnChannel(1), 101u);
  EXPECT_EQ(OnChannel(2), 102u);
  EXPECT_EQ(OnChannel(3), 0u);
  // The chairman gets the reserved channel 3 without anyone being switched off, so Sent(1) stays
  // empty.
  Press(kChairman);
  Run(3);
  EXPECT_EQ(OnChannel(3), kChairman);
  EXPECT_EQ(Sent(8).back(), (Frame{kChairman, {8, 3, 0}}));
  EXPECT_TRUE(Sent(1).empty());
}

// In the default mode the chairman takes the oldest channel. One pass switches 101 off, and three
// more passes open the chairman there.
TEST_F(Engine, ChairmanTakesTheOldestChannel) {
  for (std::uint32_t u : {101u, 102u, 103u}) Press(u);
  Run(3);
  Press(kChairman);
  Run();
  EXPECT_EQ(Sent(1), (std::vector<Frame>{{101, {1, 1, 1}}}));
  Run(3);
  EXPECT_EQ(OnChannel(1), kChairman);
  EXPECT_EQ(Sent(8).back(), (Frame{kChairman, {8, 1, 0}}));
  // When the chairman finishes, the taken speaker does not come back.
  Off(1);
  // 101 has already left the list, so channel 1 stays free after the chairman.
  Run(3);
  EXPECT_EQ(OnChannel(1), 0u);
}

// Mode 1 switches 101 off with a different last byte from the default mode and reopens him when
// the chairman finishes.
TEST_F(Engine, ChairmanBorrowsAndPutsTheSpeakerBack) {
  engine.Table().mode = 1;
  for (std::uint32_t u : {101u, 102u, 103u}) Press(u);
  Run(3);
  Press(kChairman);
  Run(3);
  EXPECT_EQ(Sent(1), (std::vector<Frame>{{101, {1, 1, 0}}}));
  EXPECT_EQ(OnChannel(1), kChairman);
  Off(1);  // the chairman finishes
  Run(3);
  // 101 comes back on channel 1, and that channel keeps its place at the front of order.
  EXPECT_EQ(Sent(8).back(), (Frame{101, {8, 1, 0}}));
  EXPECT_EQ(OnChannel(1), 101u);
  EXPECT_EQ(engine.Table().order.front(), 1);  // still the oldest
}

// The priority unit also displaces 101 from the oldest channel. Its opening carries 1 in the last
// byte, where delegates get 0.
TEST_F(Engine, PriorityUnitPreemptsWithItsFlag) {
  for (std::uint32_t u : {101u, 102u, 103u}) Press(u);
  Run(3);
  Press(kPriority);
  Run(3);
  EXPECT_EQ(Sent(1), (std::vector<Frame>{{101, {1, 1, 1}}}));
  EXPECT_EQ(Sent(8).back(), (Frame{kPriority, {8, 1, 1}}));
}

// Units in deaf never confirm their opening. 101 holds channel 1 through 39 ticks and loses it on
// the 40th. Because 101 left the list when he was taken, row 1 is then 102.
TEST_F(Engine, UnconfirmedOpenFreesTheChannelAfterFourSeconds) {
  deaf.insert(101);
  Press(101);
  Press(102);
  settings.speakerListControl = 1;
  engine.TalkFromSpeakerList(1, false);
  Run();
  EXPECT_EQ(OnChannel(1), 101u);
  Ticks(39);
  Run();
  EXPECT_EQ(OnChannel(1), 101u);
  Ticks(1);
  Run();
  EXPECT_EQ(OnChannel(1), 0u);
  engine.TalkFromSpeakerList(1, false);
  Run(2);
  EXPECT_EQ(OnChannel(1), 102u);
}

// An opening given up after 4 s that the central unit still carries out (late, or sent just
// before the link fell silent) leaves no live microphone the console does not show: it is
// switched off again, the channel stays shown free and takes the next speaker.
TEST_F(Engine, AGivenUpOpeningThatComesThroughAfterAllIsSwitchedOffAgain) {
  // With a single channel, the given-up opening leaves channel 1 free.
  engine.Table().count = 1;
  deaf.insert(101);
  Press(101);
  Run();
  Ticks(40);
  Run();
  ASSERT_EQ(OnChannel(1), 0u);
  const std::size_t before = link.sent.size();
  // The central unit now reports 101's microphone on after the engine has given it up.
  On(1, 101);
  Run();
  // The engine answers with exactly one switch-off frame to 101, and the rig's mic state returns
  // to 0.
  EXPECT_EQ(SentSince(before, 1), (std::vector<Frame>{{101, {1, 1, 1}}}));
  EXPECT_EQ(mic[0], 0u);
  EXPECT_EQ(OnChannel(1), 0u);
  // No ChannelChanged notice in the whole run may name 101.
  for (const RecordedNotice& n : notices.notices)
    EXPECT_FALSE(n.notice == Notice::ChannelChanged && n.second == 101) << "the window was shown 101 speaking";
  Press(102);
  Run(2);
  EXPECT_EQ(OnChannel(1), 102u);
  EXPECT_EQ(mic[0], 102u);
  // That switch-off is still the only one, so 102's opening on the same channel is left alone.
  EXPECT_EQ(SentSince(before, 1).size(), 1u);  // nothing more is switched off
}

// Both rounds share the engine, and notices are cleared at the start of each. The Off at the end
// of the second round frees channel 1 for no one after it.
TEST_F(Engine, ForewarningOnceAndTimeUp) {
  settings.useWarningSound = true;
  settings.forewarning = 100;
  for (bool interrupt : {true, false}) {
    SCOPED_TRACE(interrupt);
    settings.interruptSpeaker = interrupt;
    notices.notices.clear();
    Press(105);  // 60 s limit
    Run(3);
    ASSERT_EQ(OnChannel(1), 105u);
    // Ticks: after 500 there is no warning, the 501st brings exactly one, and 99 more (600 in all,
    // the 60 s limit) reach time up.
    Ticks(500);
    Run();
    EXPECT_EQ(notices.Count(Notice::WarningSound), 0);
    Ticks(1);
    Run(3);
    EXPECT_EQ(notices.Count(Notice::WarningSound), 1);
    Ticks(99);
    Run(3);
    // With interruptSpeaker the limit switches 105 off and raises no ChannelTimeUp. Without it the
    // unit keeps talking, gets one time-up notice, and the warning is not repeated.
    if (interrupt) {
      EXPECT_EQ(Sent(1).back(), (Frame{105, {1, 1, 1}}));
      EXPECT_EQ(OnChannel(1), 0u);
      EXPECT_EQ(notices.Count(Notice::ChannelTimeUp), 0);
    } else {
      EXPECT_EQ(notices.Count(Notice::ChannelTimeUp), 1);
      EXPECT_EQ(OnChannel(1), 105u);
      EXPECT_EQ(notices.Count(Notice::WarningSound), 1);
      Off(1);
      Run();
    }
  }
}

// Off reports channel 1 with unit 0, and order loses that channel.
TEST_F(Engine, DelegateSwitchingOffFreesTheChannel) {
  Press(101);
  Run(3);
  Off(1);
  Run();
  EXPECT_EQ(OnChannel(1), 0u);
  EXPECT_EQ(notices.notices.back(), (RecordedNotice{Notice::ChannelChanged, 1, 0}));
  EXPECT_TRUE(engine.Table().order.empty());
}

// Notices are not cleared between rounds, so ReplyListChanged counts 1 after the first round and 2
// after the second. Only limitReplyTime gives the reply channel its limit of 300.
TEST_F(Engine, ReplyListWithAndWithoutTheReplyTimeLimit) {
  for (bool limit : {false, true}) {
    settings.limitReplyTime = limit;
    Press(106, 1);
    engine.TalkFromReplyList(1, false);
    Run(3);
    EXPECT_EQ(engine.Table().Channel(1).limit, limit ? 300 : 0);
    EXPECT_EQ(notices.Count(Notice::ReplyListChanged), limit ? 2 : 1);
    Off(1);
    Run();
  }
}

// Passing true sends the row to the platform. 105 gets a type 9 frame, and the platform is
// reported as channel 4, running out after 600 ticks. A second FreePlatform finds it empty and
// returns false.
TEST_F(Engine, TalkToThePlatform) {
  Press(105);
  settings.speakerListControl = 1;
  engine.TalkFromSpeakerList(1, true);
  Run();
  EXPECT_EQ(engine.PlatformUnit(), 105u);
  EXPECT_EQ(Sent(9), (std::vector<Frame>{{105, {9}}}));
  EXPECT_EQ(notices.Count(Notice::ChannelChanged), 1);
  Ticks(600);
  Run();
  EXPECT_EQ(notices.notices.back(), (RecordedNotice{Notice::ChannelTimeUp, 4, 0}));
  EXPECT_TRUE(engine.FreePlatform());
  Run();
  EXPECT_EQ(notices.notices.back(), (RecordedNotice{Notice::ChannelChanged, 4, 0}));
  EXPECT_FALSE(engine.FreePlatform());
}

// Each op sets a range request and serves it at once. From [101..105], op 0 on rows 3 and 4 lifts
// them to the top. Op 2 moves row 1 down one place and op 1 moves row 3 up one. Op 3 sends rows 1
// and 2 to the bottom, and op 4 removes rows 2 and 3 (102 and 105), sending each of them a type 9
// frame.
TEST_F(Engine, RangeOperations) {
  settings.speakerListControl = 1;
  for (std::uint32_t u : {101u, 102u, 103u, 104u, 105u}) Press(u);
  const auto units = [&] { return SpeakerUnits(); };
  auto op = [&](int operation, std::vector<int> rows) {
    engine.SpeakerRange().operation = operation;
    engine.SpeakerRange().rows = rows;
    engine.SpeakerRange().pending = true;
    engine.ServeRangeOperation(false);
  };
  op(0, {3, 4});
  EXPECT_EQ(units(), (std::vector<std::uint32_t>{103, 104, 101, 102, 105}));
  op(2, {1});
  EXPECT_EQ(units(), (std::vector<std::uint32_t>{104, 103, 101, 102, 105}));
  op(1, {1, 3});
  EXPECT_EQ(units(), (std::vector<std::uint32_t>{104, 101, 103, 102, 105}));
  op(3, {1, 2});
  EXPECT_EQ(units(), (std::vector<std::uint32_t>{103, 102, 105, 104, 101}));
  op(4, {2, 3});
  EXPECT_EQ(units(), (std::vector<std::uint32_t>{103, 104, 101}));
  EXPECT_EQ(Sent(9), (std::vector<Frame>{{102, {9}}, {105, {9}}}));
  EXPECT_EQ(notices.notices.back(), (RecordedNotice{Notice::SpeakerListChanged, 3, 0}));
}

// 105 leaves after 100 of his 600 ticks.
TEST_F(Engine, AChannelLeftByALimitedSpeakerCarriesNoLimitOn) {
  settings.forewarning = 100;
  settings.useWarningSound = true;
  Press(105);  // 60 s
  Run(3);
  Ticks(100);
  Off(1);
  Run();
  // The window hears the channel is free before anybody else is shown on it.
  EXPECT_EQ(notices.notices.back(), (RecordedNotice{Notice::ChannelChanged, 1, 0}));
  // The chairman on the same channel starts with limit 0, so 700 ticks bring neither a warning nor
  // a switch-off.
  Press(kChairman);
  Run(3);
  ASSERT_EQ(OnChannel(1), kChairman);
  EXPECT_EQ(engine.Table().Channel(1).limit, 0);
  Ticks(700);
  Run(2);
  EXPECT_EQ(notices.Count(Notice::WarningSound), 0);
  EXPECT_EQ(OnChannel(1), kChairman);
}

// count is cut to 1 after 101 holds channel 1, so 102 waits until 101 switches off.
TEST_F(Engine, ReleaseIsShownEvenWhenTheNextSpeakerIsAssignedInTheSamePass) {
  Press(101);
  Run(3);
  Press(102);
  engine.Table().count = 1;
  Run();
  notices.notices.clear();
  Off(1);
  Run(3);
  const auto changes = [&] {
    std::vector<std::int32_t> units;
    for (const auto& n : notices.notices)
      if (n.notice == Notice::ChannelChanged) units.push_back(n.second);
    return units;
  }();
  // The release (0) is notified before 102's assignment, even though both come from the same pass.
  EXPECT_EQ(changes, (std::vector<std::int32_t>{0, 102}));
}

// CloseChannel takes a zero-based channel index and the unit expected on it, and refuses when
// another unit holds the channel.
TEST_F(Engine, ACloseMeantForOneSpeakerNeverReachesTheNext) {
  engine.Table().count = 1;
  Press(101);
  Press(102);
  Run(3);
  ASSERT_EQ(OnChannel(1), 101u);
  EXPECT_FALSE(engine.CloseChannel(0, 999));  // somebody else holds the channel
  EXPECT_TRUE(engine.CloseChannel(0, 101));
  Off(1);  // he switches off himself in the same moment
  Run(4);
  ASSERT_EQ(OnChannel(1), 102u);
  Run(3);
  EXPECT_EQ(OnChannel(1), 102u);
  // No switch-off frame is ever addressed to 102, so the close aimed at 101 does not carry over to
  // him.
  for (const auto& f : Sent(1)) EXPECT_NE(f.address, 102u);
}

// The responder gives no answer to type 8 frames and answers Reply(2) to everything else.
TEST_F(Engine, FailedOpenLosesTheChannelAndLatchesTheError) {
  link.responder = [](const Frame& f) -> std::optional<LinkMessage> {
    if (f.data[0] == 8) return std::nullopt;
    return testlink::Reply(2);
  };
  Press(101);
  Run();
  EXPECT_EQ(OnChannel(1), 0u);
  EXPECT_EQ(link.latch, kMessageTypeError);
  EXPECT_GE(link.flushes, 1);
  // The central unit carried the open out although its answer was lost: switched off again.
  ASSERT_EQ(mic[0], 101u);
  Run();
  EXPECT_EQ(Sent(1), (std::vector<Frame>{{101, {1, 1, 1}}}));
  EXPECT_EQ(mic[0], 0u);
  EXPECT_EQ(OnChannel(1), 0u);
}

}  // namespace
