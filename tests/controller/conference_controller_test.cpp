/*
 * Tests ConferenceController by driving Tick and RunPass by hand against a FakeLink whose
 * responder forwards to a KeyQueueUnit. The fixture sets meeting state 1 and two concurrent
 * speakers, then starts polling. RunFor repeats the program's timing of ten passes per tick. The
 * tests cover setter ranges, list emptying, the key poll and its retry, the order of mirror sets,
 * rate-limited unit ranges and the battery list. They also cover a dead link, notices of
 * central-unit silence, and one test runs the controller on its own thread.
 */
#include <gtest/gtest.h>

#include <deque>

#include "controller/conference_controller.h"
#include "fake_link.h"

namespace {

using namespace controller;
using testlink::Frame;
using testlink::Reply;

// A central unit with a queue of key presses that answers every poll.
struct KeyQueueUnit {
  // Each type 41 poll takes one press. It is answered from that unit's address with the key and
  // the current battery level.
  std::deque<std::pair<std::uint32_t, std::uint8_t>> presses;  // unit, reply key
  // False leaves type 41 unanswered, for the retry test.
  bool answer41 = true;
  std::uint8_t battery = 150;
  std::optional<LinkMessage> operator()(const Frame& f) {
    switch (f.data[0]) {
      case 39: return Reply(39, {0, 0, 0, 10, 20, 30, 40});
      case 41: {
        if (!answer41) return std::nullopt;
        // An empty queue answers from address 0 with key 0, so no press is reported.
        if (presses.empty()) return Reply(41, {0, 200}, 0);
        const auto [unit, key] = presses.front();
        presses.pop_front();
        return Reply(41, {key, battery}, unit);
      }
      case 72: return Reply(72, {1, 2, 3, 4});
      default: return Reply(2);
    }
  }
};

class Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda forwards to the member, so a test can change the queue, battery or answer41
    // between runs.
    link.responder = [this](const Frame& f) { return unit(f); };
    controller.SetMeetingState(1);
    controller.SetConcurrentSpeakers(2);
    controller.StartPolling();
  }
  // Ticks and passes as the program runs them: a pass every 10 ms, a tick every 100 ms.
  void RunFor(int ticks) {
    for (int t = 0; t < ticks; ++t) {
      controller.Tick();
      for (int p = 0; p < 10; ++p) controller.RunPass();
    }
  }

  KeyQueueUnit unit;
  testlink::FakeLink link;
  testlink::NoticeRecorder notices;
  seats::SeatSnapshot seats;
  central_unit_information mirror;
  // Members are built in declaration order, so link, notices, seats and mirror all exist before
  // the controller that is given them.
  ConferenceController controller{link, notices, seats, mirror, {false, false, true}};
};

TEST_F(Controller, SettersRefuseOutOfRangeValuesAndKeepTheOld) {
  // A refused value returns false and leaves the old one: 512 keeps 100, 64 keeps 63 and 1801
  // keeps 1800.
  EXPECT_TRUE(controller.SetSpeakerListSize(100));
  EXPECT_FALSE(controller.SetSpeakerListSize(512));
  EXPECT_EQ(controller.GetSpeakerListSize(), 100);
  EXPECT_TRUE(controller.SetReplyListSize(63));
  EXPECT_FALSE(controller.SetReplyListSize(64));
  EXPECT_EQ(controller.GetReplyListSize(), 63);
  EXPECT_TRUE(controller.SetVoteTime(1800));
  EXPECT_FALSE(controller.SetVoteTime(1801));
  EXPECT_EQ(controller.GetVoteTime(), 1800);
  EXPECT_FALSE(controller.SetChairmanMode(3));
  EXPECT_FALSE(controller.SetChairmanUnit(0x1000000));
  EXPECT_TRUE(controller.SetVoteMode(1, true));  // test only: nothing changes
  EXPECT_EQ(controller.GetVoteMode(), 0);
  EXPECT_EQ(controller.GetConcurrentSpeakers(), 2);
  EXPECT_EQ(controller.Engine().Table().count, 3);
  EXPECT_EQ(controller.VoteResultTexts(3), "Kyllä");
  EXPECT_EQ(controller.VoteResultTexts(5), "Poissa");
}

TEST_F(Controller, ChairmanModeChangeEmptiesTheListsVoteTypeDoesNot) {
  std::vector<std::pair<int, int>> panels;
  controller.statusPanelText = [&](int panel, int text) { panels.emplace_back(panel, text); };
  // Key 0 from 101 goes to the speaker list and key 1 from 102 to the reply list. Manual control
  // keeps both listed.
  controller.SetSpeakerListControl(1, false);  // manual: entries stay listed
  controller.RunPass();
  unit.presses = {{101, 0}, {102, 1}};
  RunFor(3);
  ASSERT_EQ(controller.Engine().SpeakerList().size(), 1u);
  ASSERT_EQ(controller.Engine().ReplyList().size(), 1u);

  // Changing the vote type or the list size leaves the lists alone and sends no cancel (type 9).
  controller.SetVoteType(1);
  controller.SetSpeakerListSize(20);
  link.sent.clear();
  controller.RunPass();
  EXPECT_EQ(controller.Engine().SpeakerList().size(), 1u);
  EXPECT_TRUE(link.OfType(9).empty());

  // A chairman mode change empties both lists. The first frames are {1, 0, 1} and then {9} to
  // address 0, and both status panels get new texts.
  controller.SetChairmanMode(1);
  controller.RunPass();
  EXPECT_TRUE(controller.Engine().SpeakerList().empty());
  EXPECT_TRUE(controller.Engine().ReplyList().empty());
  EXPECT_EQ(link.sent.at(0), (Frame{0, {1, 0, 1}}));
  EXPECT_EQ(link.sent.at(1), (Frame{0, {9}}));
  EXPECT_EQ(panels, (std::vector<std::pair<int, int>>{{0, 1801}, {1, 1821}}));
}

TEST_F(Controller, RequestPollRepeatsWhileUnitsAreTakenAndCancelsTheOthers) {
  controller.SetSpeakerListControl(1, false);
  controller.RunPass();
  // With meeting state 0 the press is refused with a type 9 to 101.
  controller.SetMeetingState(0);  // nobody is taken in
  unit.presses = {{101, 0}, {102, 0}};
  RunFor(2);
  EXPECT_EQ(link.OfType(9).back(), (Frame{101, {9}}));
  // After the refusal the poll pauses, so 102 stays queued.
  EXPECT_EQ(unit.presses.size(), 1u);  // the poll paused after the refusal
  controller.SetMeetingState(1);
  // Assigning the queue drops the leftover 102.
  unit.presses = {{103, 0}, {104, 0}, {105, 0}};
  RunFor(2);
  EXPECT_EQ(controller.Engine().SpeakerList().size(), 3u);  // 103, 104, 105 and then the queue was empty
  // One notice is for 101's refused press and three are for 103, 104 and 105.
  EXPECT_EQ(notices.Count(Notice::UnitKeyPressed), 1 + 3);
  BatteryRow row;
  // The refused press of 101 still made the first battery row.
  ASSERT_TRUE(controller.Batteries().GetBatteryRow(0, row));
  EXPECT_EQ(row.unit, 101u);
}

TEST_F(Controller, FailedKeyPollIsAskedAgainTwoTicksLater) {
  unit.answer41 = false;
  RunFor(2);
  const auto asked = link.OfType(41).size();
  ASSERT_GE(asked, 1u);
  // The failed exchange sets the link error through SetLinkError.
  EXPECT_EQ(link.latch, kMessageTypeError);
  controller.Tick();
  controller.RunPass();
  // One tick later nothing new is asked; the second tick asks again.
  EXPECT_EQ(link.OfType(41).size(), asked);
  controller.Tick();
  controller.RunPass();
  EXPECT_EQ(link.OfType(41).size(), asked + 1);
}

TEST_F(Controller, MirrorGroupsGoOutInOrder) {
  // Version 206 takes the branch that sends line-to-line as 78 and compensation as 75.
  mirror.cuVersion = 206;
  mirror.volumeSetting = 33;
  mirror.lineIn.setting = 7;
  mirror.lineIn.enabled = false;
  // With line-in disabled, its set carries the reply's upper bound 64 instead of the setting 7.
  mirror.lineIn.reply = {5, 0, 64};
  mirror.speaker.lowerSetting = 150;
  mirror.speaker.upperSetting = 170;
  for (auto group : {MirrorGroup::Speaker, MirrorGroup::LooseTalk, MirrorGroup::LineIn, MirrorGroup::Volume,
                     MirrorGroup::Compensation, MirrorGroup::LineToLine})
    ChangedFlag(mirror, group) = true;
  RunFor(5);
  std::vector<std::vector<std::uint8_t>> sets;
  for (const auto& f : link.sent)
    if (f.data[0] != 39 && f.data[0] != 41 && f.data[0] != 1 && f.data[0] != 9) sets.push_back(f.data);
  // The controller fixes the order, not the order the flags were set in: volume {25, 33} goes out
  // before line-in although its flag was set after.
  EXPECT_EQ(sets, (std::vector<std::vector<std::uint8_t>>{
                      {11, 150, 170, 1}, {14, 0, 1}, {25, 33}, {29, 64}, {78, 0}, {75, 0, 0}}));
  // Sending a group clears its changed flag.
  EXPECT_FALSE(mirror.volumeChanged);
}

// However often the operator moves a delegate-unit slider, its range goes out at most once a
// half second, and the value it settles on goes out last.
TEST_F(Controller, UnitRangesGoOutAtMostEveryHalfSecond) {
  RunFor(5);
  link.sent.clear();
  // Two passes per value and a tick every fourth value put twenty changes within five ticks, half
  // a second at 100 ms a tick.
  for (int value = 1; value <= 20; ++value) {
    mirror.headphone.upperSetting = static_cast<std::uint8_t>(value);
    mirror.headphone.changed = true;
    controller.RunPass();
    controller.RunPass();
    if (value % 4 == 0) controller.Tick();  // twenty changes within five ticks
  }
  RunFor(5);
  const auto sent = link.OfType(12);
  ASSERT_FALSE(sent.empty());
  // At most two type 12 frames go out, and the last carries the final value 20.
  EXPECT_LE(sent.size(), 2u);
  EXPECT_EQ(sent.back().data.at(2), 20);
  EXPECT_FALSE(mirror.headphone.changed);
}

// Each unit gets one row, named after its seat, as the chairman's unit or by its number, with
// the verdict of its last level; a reset asked for from another thread empties the list at once.
TEST_F(Controller, BatteryListNamesUnitsAndKeepsOneRowEach) {
  seats::SeatList list;
  list.seats.push_back({});
  list.seats.back().name = "Aino Laine";
  list.seats.back().seatNumber = 7;
  list.seats.back().unitId = 101;
  // Maps unit 101 to seat index 0, which is where the row gets its name and seat number.
  list.firstSeatOfUnit[101] = 0;
  seats.Publish(list);
  controller.SetChairmanUnit(102);
  controller.RunPass();
  const struct {
    std::uint32_t unit;
    std::uint8_t level;
    int row, count;
    const char *name, *seat, *verdict;
  } cases[] = {{101, 187, 0, 1, "Aino Laine", "7", "Hyvä"},
               {102, 186, 1, 2, "Puheenjohtaja", "-", "Matala"},
               {103, 255, 2, 3, "00000103", "-", "Hyvä"},
               {101, 20, 0, 3, "Aino Laine", "7", "Matala"}};
  // 187 and 186 fall on either side of the verdict threshold. An unseated, non-chairman unit is
  // named by its number in eight digits. A second press from 101 updates row 0 and keeps the count
  // at 3.
  for (const auto& c : cases) {
    unit.battery = c.level;
    unit.presses = {{c.unit, 0}};
    notices.notices.clear();
    RunFor(2);  // the key poll's turn comes every second tick
    const auto rows = controller.Batteries().Current();
    ASSERT_EQ(static_cast<int>(rows->size()), c.count) << c.unit;
    const BatteryRow& row = rows->at(static_cast<std::size_t>(c.row));
    EXPECT_EQ(row.unit, c.unit);
    EXPECT_EQ(row.level, c.level);
    EXPECT_EQ(row.name, c.name);
    EXPECT_EQ(row.seat, c.seat);
    EXPECT_EQ(row.verdict, c.verdict);
    // The time has eight characters with a colon at index 2.
    EXPECT_EQ(row.time.size(), 8u);
    EXPECT_EQ(row.time[2], ':');
    ASSERT_EQ(notices.Count(Notice::BatteryRowChanged), 1);
    for (const auto& n : notices.notices)
      if (n.notice == Notice::BatteryRowChanged) {
        // The notice carries the changed row index and the row count.
        EXPECT_EQ(std::pair(n.first, n.second), std::pair(c.row, c.count));
      }
  }
  // The reset empties the list at once, so the next press starts again at row 0.
  controller.ResetBatteryList();
  EXPECT_TRUE(controller.Batteries().Current()->empty());
  unit.presses = {{103, 0}};
  RunFor(2);
  ASSERT_EQ(controller.Batteries().Current()->size(), 1u);
  EXPECT_EQ(controller.Batteries().Current()->at(0).unit, 103u);
}

TEST_F(Controller, NoLinkFailsEveryExchangeAtOnce) {
  link.responder = [](const Frame&) { return std::nullopt; };
  RunFor(5);
  EXPECT_EQ(link.latch, kMessageTypeError);
  // Every exchange fails at once, the received queue is flushed each time, and the status poll
  // (39) is still sent.
  EXPECT_GE(link.flushes, 2);
  EXPECT_FALSE(link.OfType(39).empty());
}

TEST_F(Controller, WaitingOperationsWithoutTheThread) {
  controller.StopPolling();  // suspended: returns at once and stops nothing
  EXPECT_TRUE(controller.Running());
  std::uint32_t u = 1;
  std::uint8_t kind = 1;
  EXPECT_FALSE(controller.GetChannelInfo(0, u, kind));  // refused while suspended
  const auto status = controller.GetChannelStatus();
  EXPECT_EQ(status[9], 1);  // channel 3 blocked
  EXPECT_EQ(status[6], 1);  // and so busy
}

TEST(ControllerThread, ServesRequestsAndStopsPollingOnItsThread) {
  KeyQueueUnit unit;
  testlink::FakeLink link;
  link.responder = [&](const Frame& f) { return unit(f); };
  testlink::NoticeRecorder notices;
  seats::SeatSnapshot seats;
  central_unit_information mirror;
  ConferenceController controller{link, notices, seats, mirror, {false, false, false}};
  controller.StopPolling();  // not running: returns at once
  controller.Resume();
  controller.StartPolling();
  // Ticks drive the controller's thread. The channel query and the mute read (the type 72 reply 1,
  // 2, 3, 4) are answered from there.
  for (int i = 0; i < 20; ++i) controller.Tick();
  std::uint32_t u = 7;
  std::uint8_t kind = 7;
  EXPECT_TRUE(controller.GetChannelInfo(1, u, kind));
  EXPECT_EQ(u, 0u);
  EXPECT_EQ(kind, 0);
  std::array<std::uint8_t, 4> mute{};
  EXPECT_TRUE(controller.ReadMuteLevels(mute));
  EXPECT_EQ(mute, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  // Once polling is stopped, Running is false and Terminate leaves the controller suspended.
  controller.StopPolling();
  EXPECT_FALSE(controller.Running());
  controller.Terminate();
  EXPECT_TRUE(controller.Suspended());
}

}  // namespace

namespace {

// The window hears once when the central unit stops answering and once when it answers
// again; a delegate unit that does not answer says nothing of the central unit.
TEST_F(Controller, CentralUnitSilenceAndReturnAreToldOnce) {
  // Collects the first argument of each CentralUnitAnswers notice: 0 when the unit falls silent
  // and 1 when it answers again.
  const auto told = [this] {
    std::vector<std::int32_t> out;
    for (const auto& n : notices.notices)
      if (n.notice == Notice::CentralUnitAnswers) out.push_back(n.first);
    return out;
  };
  unit.presses = {{101, 0}};
  RunFor(5);  // 101 is taken in; the engine opens a microphone for him
  bool silent = false;
  bool unitsSilent = true;
  link.responder = [&](const Frame& f) -> std::optional<LinkMessage> {
    // Address 0 is the central unit. Every other address is a delegate unit, silent by default.
    if (f.address == 0 ? silent : unitsSilent) return std::nullopt;
    return unit(f);
  };
  unit.presses = {{102, 0}};
  RunFor(10);
  // Silent delegate units alone cause no notice.
  EXPECT_TRUE(told().empty());
  silent = true;
  RunFor(10);
  EXPECT_EQ(told(), std::vector<std::int32_t>{0});
  EXPECT_FALSE(controller.CentralUnitAnswers());
  silent = false;
  RunFor(10);
  EXPECT_EQ(told(), (std::vector<std::int32_t>{0, 1}));
  EXPECT_TRUE(controller.CentralUnitAnswers());
}

}  // namespace
