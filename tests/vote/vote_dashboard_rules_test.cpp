// The vote dashboard's rules and the vote journal: the controls of each phase, the
// stored result texts, the automatic export's name, and what the journal keeps of a vote.
#include <gtest/gtest.h>

#include <filesystem>

#include "vote/vote_journal.h"
#include "support/isolated_env.h"
#include "vote/vote_dashboard_rules.h"

namespace {

using vote::DashPhase;

// Each row pairs a phase and a bad-reading count with the seven expected flags; "handle" is
// expected only when Running or FinalReading has bad readings, and "settings" only in Preparing,
// Waiting and ArmingFailed.
TEST(VoteDashControls, EachPhaseAllowsItsControls) {
  struct Case {
    DashPhase phase;
    int bad;
    bool settings, start, done, cancel, reset, results, handle;
  } cases[] = {
      {DashPhase::Preparing, 0, true, true, false, false, false, false, false},
      {DashPhase::Waiting, 0, true, true, false, false, false, false, false},
      {DashPhase::Running, 0, false, false, true, true, false, false, false},
      {DashPhase::Running, 2, false, false, true, true, false, false, true},
      {DashPhase::FinalReading, 0, false, false, false, true, false, false, false},
      {DashPhase::FinalReading, 1, false, false, false, true, false, false, true},
      {DashPhase::Done, 3, false, false, false, false, true, true, false},
      {DashPhase::ArmingFailed, 0, true, false, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    const vote::DashControls got = vote::ControlsFor(c.phase, c.bad);
    // The trace packs the phase times ten plus the count, which keeps the cases apart while counts
    // stay below ten.
    SCOPED_TRACE(static_cast<int>(c.phase) * 10 + c.bad);
    EXPECT_EQ(got.settings, c.settings);
    EXPECT_EQ(got.start, c.start);
    EXPECT_EQ(got.done, c.done);
    EXPECT_EQ(got.cancel, c.cancel);
    EXPECT_EQ(got.reset, c.reset);
    EXPECT_EQ(got.results, c.results);
    EXPECT_EQ(got.handle, c.handle);
  }
}

TEST(VoteDashResults, StoredTextFollowsPresenceCodeTypeAndManualEntry) {
  // The cases pick these texts by position: codes 0, 2 and 3 give the text at that index, a closed
  // vote with a cast choice gives the fifth, and an absent seat gives the last.
  const std::vector<std::string> texts = {"Ei ole äänestänyt", "Ei", "Tyhjää", "Kyllä", "Suljettu", "Poissa"};
  struct Case {
    std::uint8_t present, code, manual;
    int type;
    bool nonVotingAbsent, emphasize;
    const char* stored;
  } cases[] = {
      {1, 3, 0, 0, false, true, "Kyllä"},
      {1, 3, 1, 0, false, true, "KYLLÄ"},
      {1, 3, 1, 0, false, false, "Kyllä"},
      {1, 2, 0, 0, false, true, "Tyhjää"},
      {1, 0, 0, 0, false, true, "Ei ole äänestänyt"},
      {1, 0, 0, 0, true, true, "Poissa"},
      {0, 3, 0, 0, false, true, "Poissa"},
      {1, 1, 0, 1, false, true, "Suljettu"},  // a closed vote's choice is never stored
      {1, 0, 0, 1, false, true, "Ei ole äänestänyt"},
  };
  // Each case starts from a fresh seat, so no code or manual flag carries over from the case
  // before.
  for (const Case& c : cases) {
    seats::seatinfo seat;
    seat.presentAndVoting = c.present;
    seat.voteCode.Set(c.code);
    seat.manualVote.Set(c.manual);
    EXPECT_EQ(vote::StoredResultText(seat, c.type, c.nonVotingAbsent, c.emphasize, texts), c.stored) << c.stored;
  }
}

TEST(VoteDashResults, AbsentCountsNonVotersOnlyWhenTheyCountAsAbsent) {
  // With two absent and three non-voters, the shown count is 2 when non-voters are not counted as
  // absent and 2 + 3 = 5 when they are.
  EXPECT_EQ(vote::AbsentShown(2, 3, false), 2);
  EXPECT_EQ(vote::AbsentShown(2, 3, true), 5);
}

TEST(VoteDashExport, FileNameReplacesEveryForbiddenCharacter) {
  // A trailing slash on the folder is not doubled, "/" in the matter becomes "_", and the flag
  // chooses Full or Short before the serial.
  EXPECT_EQ(vote::ExportFileName("Budget 2/3", false, 4, "/tmp/out/"), "/tmp/out/Budget 2_3 - Short_4.rtf");
  // An empty matter falls back to a fixed title.
  EXPECT_EQ(vote::ExportFileName("", true, 1, "/tmp/out"), "/tmp/out/Zazuded Aradoza - Full_1.rtf");
  EXPECT_EQ(vote::ExportFileName("a\\b:c*d?e<f>g|h", false, 2, ""), "a_b_c_d_e_f_g_h - Short_2.rtf");
  // A long matter gives its first whole words only, whatever its length, and a name any file
  // system takes; a newline in it is no part of a name.
  std::string matter = "Päätös äänestysjärjestyksestä\n";
  while (matter.size() < 300) matter += "kunnanvaltuuston kokouksessa ";
  const std::string name = vote::ExportFileName(matter, true, 7, "");
  EXPECT_EQ(name, "Päätös äänestysjärjestyksestä - Full_7.rtf");
  EXPECT_LT(name.size(), 100u);
  // A 300-character word with no break is cut to 40 characters, and " - Short_3.rtf" adds 14.
  EXPECT_EQ(vote::ExportFileName(std::string(300, 'x'), false, 3, "").size(), 40u + 14u);
}

class VoteJournalTest : public ::testing::Test {
 protected:
  // Each test gets its own emptied folder inside the isolated environment, so journals from
  // earlier tests are never reopened.
  std::filesystem::path folder_ = std::filesystem::path(testsupport::IsolateEnvironment()) / "journal";
  void SetUp() override {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }

  // Three seats with delegate ids 10 to 12 and weight 1.5; only the first two are present, which
  // matches the absent count of 1.
  static seats::SeatList Voters() {
    seats::SeatList list;
    for (int i = 0; i < 3; ++i) {
      seats::seatinfo seat;
      seat.delegateId = 10 + i;
      seat.seatNumber = i + 1;
      seat.name = "Voter " + std::to_string(i);
      seat.presentAndVoting = i < 2 ? 1 : 0;
      seat.voteWeight = 1.5f;
      list.seats.push_back(seat);
      list.voters.push_back(i);
    }
    list.absentVoterCount = 1;
    return list;
  }
};

// The journal is left by scope while the vote is still not Done, which is how a reopened journal
// comes to find it interrupted.
TEST_F(VoteJournalTest, AVoteIsKeptWithItsCodesAndARunningOneIsFoundInterrupted) {
  seats::SeatList list = Voters();
  db::JournalVote running;
  running.matter = "Talousarvio";
  {
    db::VoteJournal journal(folder_);
    journal.Begin(running);
    list.seats[0].voteCode.Set(3);
    list.seats[1].voteCode.Set(1);
    list.seats[1].manualVote.Set(1);
    controller::VoteTally tally;
    tally.votesMade = 2;
    tally.yesCount = 1;
    tally.noCount = 1;
    tally.yesWeight = tally.noWeight = 1.5f;
    tally.totalWeight = 3;
    vote::FillJournalVote(running, list, tally, false);
    journal.Save(running);  // the program ends here
  }
  db::VoteJournal reopened(folder_);
  const auto interrupted = reopened.TakeInterrupted();
  ASSERT_EQ(interrupted.size(), 1u);
  const db::JournalVote& v = interrupted[0];
  EXPECT_EQ(v.matter, "Talousarvio");
  EXPECT_EQ(v.state, db::JournalState::Interrupted);
  EXPECT_EQ(v.yes, 1);
  EXPECT_EQ(v.absent, 1);
  EXPECT_DOUBLE_EQ(v.totalWeight, 3.0);
  ASSERT_EQ(v.voters.size(), 3u);
  EXPECT_EQ(v.voters[0].code, 3);
  EXPECT_TRUE(v.voters[1].manual);
  EXPECT_FALSE(v.voters[2].present);
  // TakeInterrupted reports an interrupted vote once, but Votes still lists it with the
  // Interrupted state.
  EXPECT_TRUE(reopened.TakeInterrupted().empty());  // told once
  EXPECT_EQ(reopened.Votes()[0].state, db::JournalState::Interrupted);
}

// Type 1 is a closed vote: its totals are stored but no voter rows, even though a seat has a vote
// code set.
TEST_F(VoteJournalTest, AClosedVoteKeepsItsTotalsOnly) {
  seats::SeatList list = Voters();
  list.seats[0].voteCode.Set(3);
  db::JournalVote closed;
  closed.type = 1;
  db::VoteJournal journal(folder_);
  journal.Begin(closed);
  controller::VoteTally tally;
  tally.yesCount = 1;
  vote::FillJournalVote(closed, list, tally, false);
  closed.state = db::JournalState::Done;
  journal.Save(closed);
  const auto votes = journal.Votes();
  ASSERT_EQ(votes.size(), 1u);
  EXPECT_EQ(votes[0].yes, 1);
  EXPECT_TRUE(votes[0].voters.empty());
}

}  // namespace
