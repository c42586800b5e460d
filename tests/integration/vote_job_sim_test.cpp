// The voting job against the simulator over a pseudo-terminal: the controller's passes and
// ticks are run by hand, so every step can be checked; one test runs the controller's own
// threads.
#include "vote_sim_fixture.h"

namespace {

using namespace votesim;

// No arming while the central unit's buffer is half full or fuller; one pass arms each
// voter once.
TEST_F(VoteOverSimulator, ArmingWaitsForTheBufferAndOnePassArmsEachVoterOnce) {
  Voters(std::vector<float>(12, 1.0f));
  sim_->WithCentralUnit([](cusim::CentralUnit& u) {
    u.SetBufferDrainRate(0);
    u.SetCommandBuffer(128, 256);
  });
  const auto start = sim_->TranscriptSize();
  ASSERT_TRUE(controller_.Vote().PrepareVoteUnits(true));
  for (int i = 0; i < 5; ++i) controller_.RunPass();
  EXPECT_TRUE(Sent(16, start).empty());
  EXPECT_EQ(Sent(42, start).size(), 5u);
  sim_->WithCentralUnit([](cusim::CentralUnit& u) { u.SetCommandBuffer(256, 256); });
  RunUntilIdle();
  const auto armed = Sent(16, start);
  ASSERT_EQ(armed.size(), 12u);
  for (std::size_t i = 0; i < armed.size(); ++i) {
    EXPECT_EQ(armed[i].address, 1001 + i);
    EXPECT_EQ(armed[i].payload, std::vector<std::uint8_t>{1});  // simple vote mode
  }
  EXPECT_EQ(controller_.Vote().GetVoteTally().outcome, kVoteDone);
  EXPECT_EQ(notices_.Of(Notice::UnitArmed).back().first, 12);
}

// A vote of 10 s: keys on, the time told once a second, keys off, the final reading, done.
TEST_F(VoteOverSimulator, TenSecondVoteRunsItsTimeThenTheFinalReading) {
  Voters({1, 1, 1});
  Vote(1001, 3);
  Vote(1002, 1);
  ASSERT_TRUE(controller_.SetVoteTime(10));
  const auto start = sim_->TranscriptSize();
  ASSERT_TRUE(controller_.Vote().StartVote());
  controller_.RunPass();
  EXPECT_EQ(Sent(48, start).size(), 1u);
  for (int tick = 0; tick < 100; ++tick) {
    controller_.Tick();
    controller_.RunPass();
    EXPECT_TRUE(Sent(49, start).empty() || controller_.Vote().GetVoteTally().timeLeft == 0);
  }
  controller_.Tick();
  RunUntilIdle();
  EXPECT_EQ(notices_.Of(Notice::VoteTimeChanged).size(), 10u);
  EXPECT_EQ(Sent(49, start).size(), 1u);
  EXPECT_EQ(notices_.Of(Notice::FinalReadingStarted).size(), 1u);
  const VoteTally tally = controller_.Vote().GetVoteTally();
  EXPECT_EQ(tally.outcome, kVoteDone);
  EXPECT_EQ(tally.yesCount, 1u);
  EXPECT_EQ(tally.noCount, 1);
  EXPECT_EQ(tally.notVoted, 1);
  EXPECT_EQ(notices_.Of(Notice::VoteJobFinished).size(), 1u);
}

// At most five readings a pass: twelve voters are read in three passes.
TEST_F(VoteOverSimulator, FiveReadingsAPass) {
  Voters(std::vector<float>(12, 1.0f));
  ASSERT_TRUE(controller_.SetVoteTime(0));  // straight to the final reading
  const auto start = sim_->TranscriptSize();
  ASSERT_TRUE(controller_.Vote().StartVote());
  for (const std::size_t expected : {5u, 10u, 12u}) {
    controller_.RunPass();
    EXPECT_EQ(Sent(17, start).size(), expected);
  }
  EXPECT_EQ(controller_.Vote().GetVoteJobState(), kVoteIdle);
  EXPECT_EQ(controller_.Vote().GetVoteTally().outcome, kVoteDone);
}

// A reading that fails in the final phase holds the vote until the operator acts.
TEST_F(VoteOverSimulator, FailedReadingHoldsTheVoteUntilSettled) {
  enum Settle { kRetry, kManualAndFinish, kCancel };
  for (const Settle settle : {kRetry, kManualAndFinish, kCancel}) {
    SCOPED_TRACE(settle);
    Voters({1, 1, 1});
    Vote(1001, 3);
    Vote(1002, 2);
    Vote(1003, 1);
    sim_->WithCentralUnit([](cusim::CentralUnit& u) { u.SetReadingFault(1003, cusim::ReadingFault::kFails); });
    controller_.SetEmphasizeManualVoteResult(true);
    ASSERT_TRUE(controller_.SetVoteTime(0));
    ASSERT_TRUE(controller_.Vote().StartVote());
    for (int i = 0; i < 5; ++i) controller_.RunPass();
    EXPECT_EQ(controller_.Vote().GetVoteJobState(), kVoteRunning);
    EXPECT_EQ(controller_.Vote().GetVoteTally().badReadings, 1);
    sim_->WithCentralUnit([](cusim::CentralUnit& u) { u.SetReadingFault(1003, cusim::ReadingFault::kNone); });
    std::uint8_t expected = kVoteDone;
    if (settle == kRetry) {
      controller_.RetryReading(2);
    } else if (settle == kManualAndFinish) {
      controller_.SetManualVote(2, 3);
      controller_.RunPass();
      EXPECT_EQ(Result(2), "KYLLÄ");
      EXPECT_TRUE(controller_.Vote().FinishFinalReading([this](std::atomic<bool>&) {
        controller_.RunPass();
        return true;
      }));
    } else {
      EXPECT_TRUE(controller_.Vote().CancelVote([this] { controller_.RunPass(); }));
      expected = kVoteCancelled;
    }
    RunUntilIdle();
    const VoteTally tally = controller_.Vote().GetVoteTally();
    EXPECT_EQ(tally.outcome, expected);
    if (settle == kRetry) {
      EXPECT_EQ(tally.badReadings, 0);
      EXPECT_EQ(tally.noCount, 1);  // read again
      EXPECT_EQ(Result(2), "Ei");
    }
    if (settle == kManualAndFinish) {
      EXPECT_EQ(tally.yesCount, 2u);
    }
  }
}

// Weights in single precision; a closed vote shows "Suljettu" for everyone.
TEST_F(VoteOverSimulator, WeightsAndClosedVoteTexts) {
  Voters({1, 1, 0.5f});
  Vote(1001, 3);
  Vote(1002, 1);
  Vote(1003, 3);
  ASSERT_TRUE(controller_.SetVoteType(1));
  ASSERT_TRUE(controller_.SetVoteTime(0));
  ASSERT_TRUE(controller_.Vote().StartVote());
  RunUntilIdle();
  const VoteTally tally = controller_.Vote().GetVoteTally();
  EXPECT_FLOAT_EQ(tally.totalWeight, 2.5f);
  EXPECT_FLOAT_EQ(tally.yesWeight, 1.5f);
  EXPECT_EQ(tally.yesCount, 2u);
  EXPECT_FLOAT_EQ(tally.noWeight, 1.0f);
  EXPECT_EQ(seats_.weightDecimals.load(), 1);
  for (std::size_t voter = 0; voter < 3; ++voter) EXPECT_EQ(Result(voter), "Suljettu");
}

// One answer that comes too late marks that voter only; the next one is read right, even
// though the late answer arrives while he is being read.
TEST_F(VoteOverSimulator, LateReadingMarksOnlyItsVoter) {
  Voters({1, 1, 1});
  Vote(1001, 3);
  Vote(1002, 3);
  Vote(1003, 1);
  sim_->WithCentralUnit([](cusim::CentralUnit& u) { u.SetReadingFault(1002, cusim::ReadingFault::kLate); });
  ASSERT_TRUE(controller_.SetVoteTime(0));
  ASSERT_TRUE(controller_.Vote().StartVote());
  controller_.RunPass();
  EXPECT_EQ(notices_.Of(Notice::BadReading), (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}}));
  const VoteTally tally = controller_.Vote().GetVoteTally();
  EXPECT_EQ(tally.yesCount, 1u);
  EXPECT_EQ(tally.noCount, 1);
  EXPECT_EQ(Result(2), "Ei");
}

// Without one pass the arming cycles over the voters until it is stopped.
TEST_F(VoteOverSimulator, ArmingCyclesUntilStopped) {
  Voters(std::vector<float>(4, 1.0f));
  controller_.Resume();
  ASSERT_TRUE(controller_.Vote().PrepareVoteUnits(false));
  ASSERT_TRUE(notices_.WaitFor(Notice::UnitArmed, 4));
  ASSERT_TRUE(notices_.WaitFor(Notice::UnitArmed, 4, 2));  // the second round
  EXPECT_TRUE(controller_.Vote().StopPreparing());
  EXPECT_EQ(controller_.Vote().GetVoteJobState(), kVoteIdle);
  EXPECT_EQ(controller_.Vote().GetVoteTally().outcome, kVoteDone);
  EXPECT_GT(Sent(16).size(), 4u);
}

// The whole vote on the controller's own threads (also run under the thread sanitizer).
TEST_F(VoteOverSimulator, VoteOnTheControllersThreads) {
  Voters(std::vector<float>(12, 1.0f));
  ASSERT_TRUE(controller_.SetVoteTime(1));
  controller_.Resume();
  controller_.StartTicking();
  for (std::uint32_t unit = 1001; unit <= 1012; ++unit) Vote(unit, static_cast<std::uint8_t>(1 + unit % 3));
  ASSERT_TRUE(controller_.Vote().StartVote());
  ASSERT_TRUE(notices_.WaitFor(Notice::VoteJobFinished));
  const VoteTally tally = controller_.Vote().GetVoteTally();
  EXPECT_EQ(tally.outcome, kVoteDone);
  EXPECT_EQ(tally.votesMade, 12u);
  EXPECT_EQ(tally.yesCount + static_cast<std::uint32_t>(tally.noCount + tally.abstainCount), 12u);
  ASSERT_TRUE(controller_.Vote().LeaveVoteMode());
}

}  // namespace
