// Votes counted right over the simulator: only presses after the start count, a retried
// voter is read again wherever the pass stands, codes that are no vote are bad readings,
// and a cancel gives the window back at once and leaves the keys off.
#include "vote_sim_fixture.h"

namespace {

using namespace votesim;

constexpr int kVoters = 12;

class VoteCounting : public VoteOverSimulator {
 protected:
  void EveryoneVotesYes() {
    for (std::uint32_t unit = 1001; unit < 1001 + kVoters; ++unit) Vote(unit, 3);
  }
  int ReadingsOf(std::uint32_t unit, std::size_t from) const {
    int n = 0;
    for (const auto& e : Sent(17, from)) n += e.address == unit ? 1 : 0;
    return n;
  }
};

// A voter whose reading failed is retried with the pass behind him, ahead of him, or fails
// twice: he is read again and counted exactly once, and the vote ends only then.
TEST_F(VoteCounting, RetriedVoterIsReadAgainWhereverThePassStands) {
  struct Case {
    const char* name;
    // Five places a pass over twelve voters: after 2 passes the pass stands at 10 (behind
    // voter 2), after 5 at 1 in the second round (ahead of him).
    int passesBeforeRetry;
    bool failsTwice;
  };
  for (const Case& c : {Case{"behind the pass", 2, false}, Case{"ahead of the pass", 5, false},
                        Case{"failing twice", 2, true}}) {
    SCOPED_TRACE(c.name);
    Voters(std::vector<float>(kVoters, 1.0f));
    EveryoneVotesYes();
    constexpr std::uint32_t kFailing = 1003;  // present voter 2
    sim_->WithCentralUnit([](cusim::CentralUnit& u) { u.SetReadingFault(kFailing, cusim::ReadingFault::kFails); });
    ASSERT_TRUE(controller_.SetVoteTime(0));  // straight to the final reading
    const auto start = sim_->TranscriptSize();
    ASSERT_TRUE(controller_.Vote().StartVote());
    for (int i = 0; i < c.passesBeforeRetry; ++i) controller_.RunPass();
    ASSERT_EQ(controller_.Vote().GetVoteTally().badReadings, 1);
    if (!c.failsTwice)
      sim_->WithCentralUnit([](cusim::CentralUnit& u) { u.SetReadingFault(kFailing, cusim::ReadingFault::kNone); });
    controller_.RetryReading(2);
    for (int i = 0; i < 6; ++i) controller_.RunPass();
    if (c.failsTwice) {
      EXPECT_EQ(controller_.Vote().GetVoteJobState(), kVoteRunning);
      EXPECT_EQ(controller_.Vote().GetVoteTally().badReadings, 1);
      sim_->WithCentralUnit([](cusim::CentralUnit& u) { u.SetReadingFault(kFailing, cusim::ReadingFault::kNone); });
      controller_.RetryReading(2);
    }
    RunUntilIdle();
    const VoteTally tally = controller_.Vote().GetVoteTally();
    EXPECT_EQ(tally.outcome, kVoteDone);
    EXPECT_EQ(tally.yesCount, static_cast<std::uint32_t>(kVoters));
    EXPECT_EQ(tally.badReadings, 0);
    EXPECT_GE(ReadingsOf(kFailing, start), c.failsTwice ? 3 : 2);
  }
}

// Codes above yes are no vote: 4 (the unit's own failure) and 200 (a faulty unit) alike.
TEST_F(VoteCounting, CodesAboveYesAreBadReadings) {
  for (const std::uint8_t code : {std::uint8_t{4}, std::uint8_t{5}, std::uint8_t{200}}) {
    SCOPED_TRACE(int{code});
    Voters(std::vector<float>(3, 1.0f));
    Vote(1001, 3);
    Vote(1002, code);
    Vote(1003, 1);
    ASSERT_TRUE(controller_.SetVoteTime(0));
    ASSERT_TRUE(controller_.Vote().StartVote());
    for (int i = 0; i < 5; ++i) controller_.RunPass();
    const VoteTally tally = controller_.Vote().GetVoteTally();
    EXPECT_EQ(tally.badReadings, 1);
    EXPECT_EQ(tally.votesMade, 2u);
    EXPECT_EQ(controller_.Vote().GetVoteJobState(), kVoteRunning);  // held until settled
    EXPECT_TRUE(controller_.Vote().CancelVote([this] { controller_.RunPass(); }));
  }
}

// Presses made before a start never count in it: a cancel switches the keys off, and a start
// whose units were not armed since the keys were last on arms them before the keys go on.
TEST_F(VoteCounting, OnlyPressesAfterTheStartCount) {
  Voters(std::vector<float>(kVoters, 1.0f));
  ASSERT_TRUE(controller_.SetVoteTime(30));
  ASSERT_TRUE(controller_.Vote().StartVote());
  controller_.RunPass();
  for (std::uint32_t unit = 1001; unit < 1001 + kVoters; ++unit) ASSERT_TRUE(Press(unit, 3));
  const auto cancelled = sim_->TranscriptSize();
  int pumps = 0;
  // The handler of the cancel's notice arms again at once: the cancel still returns then.
  EXPECT_TRUE(controller_.Vote().CancelVote([&] {
    ++pumps;
    controller_.RunPass();
    if (controller_.Vote().GetVoteJobState() == kVoteIdle) controller_.Vote().PrepareVoteUnits(false);
  }));
  EXPECT_LE(pumps, 3);
  EXPECT_EQ(Sent(49, cancelled).size(), 1u);
  EXPECT_FALSE(Press(1001, 1));  // the keys are off while the dashboard waits
  controller_.Vote().ResetVoteJob();  // the arming stops before it went round

  // Started again before the arming went round: the units still holding the cancelled
  // vote's yes are armed first, then the keys go on.
  const auto started = sim_->TranscriptSize();
  ASSERT_TRUE(controller_.SetVoteTime(0));
  ASSERT_TRUE(controller_.Vote().StartVote());
  RunUntilIdle();
  const VoteTally tally = controller_.Vote().GetVoteTally();
  EXPECT_EQ(tally.outcome, kVoteDone);
  EXPECT_EQ(tally.yesCount, 0u);
  EXPECT_EQ(tally.notVoted, kVoters);
  EXPECT_GE(Sent(16, started).size(), 1u);

  // The connect and the quit leave the keys off too (a crash mid-vote left them on).
  const auto reconnect = sim_->TranscriptSize();
  controller_.Terminate();
  QuitCentralUnit(port_, mirror_, kConnected, false, false, true);
  EXPECT_EQ(Sent(49, reconnect).size(), 1u);
  const auto connect = sim_->TranscriptSize();
  ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
  EXPECT_EQ(Sent(49, connect).size(), 1u);
}

// A vote started with every unit armed since the keys were last on goes straight to the
// keys: the start sends type 48 first, as before.
TEST_F(VoteCounting, ArmedUnitsAreNotArmedAgainAtTheStart) {
  Voters(std::vector<float>(kVoters, 1.0f));
  const auto start = sim_->TranscriptSize();
  ASSERT_TRUE(controller_.SetVoteTime(10));
  ASSERT_TRUE(controller_.Vote().StartVote());
  controller_.RunPass();
  EXPECT_TRUE(Sent(16, start).empty());
  EXPECT_EQ(Sent(48, start).size(), 1u);
  EXPECT_TRUE(controller_.Vote().CancelVote([this] { controller_.RunPass(); }));
}

}  // namespace
