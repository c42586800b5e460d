/*
 * Checks how the meeting log is read back and how it survives a killed process. The first test
 * writes several small logs and lets FindLoggedMeeting rebuild the meeting from them: its start
 * time, its latest event time, who is still seated, and whether it ended. The second test runs a
 * child process that repeatedly empties the log and logs a 300-seat start until it is killed. It
 * then reopens the same set and counts the arrivals left behind.
 */
#include "meeting/meeting_log.h"

#include <gtest/gtest.h>

#include "database/participant_data_fixture.h"

namespace {

using meeting::SeatedDelegate;
using Record = db::ParticipantData::LogRecord;

TEST_F(DataModuleTest, TheLogTellsWhetherItsMeetingWasEnded) {
  struct Case {
    const char* what;
    std::vector<Record> log;
    bool found;
    std::string start, last;
    std::vector<SeatedDelegate> stillPresent;
  };
  // In "one left, one changed seats", delegate 6 departs seat 2 and arrives at seat 7 at the same
  // moment. Only {6, 7} is still present, and the latest event time, 09:50:00, becomes lastText.
  const Case cases[] = {
      {"empty log", {}, false, "", "", {}},
      {"started",
       {{5, 1, "Arrived", "09:00:00"}, {6, 2, "Arrived", "09:00:00"}},
       true, "09:00:00", "09:00:00", {{5, 1}, {6, 2}}},
      {"one left, one changed seats",
       {{5, 1, "Arrived", "09:00:00"}, {6, 2, "Arrived", "09:00:00"}, {5, 1, "Departed", "09:40:00"},
        {6, 2, "Departed", "09:50:00"}, {6, 7, "Arrived", "09:50:00"}},
       true, "09:00:00", "09:50:00", {{6, 7}}},
      {"ended",
       {{5, 1, "Arrived", "09:00:00"}, {5, 1, "Departed", "10:30:00"}},
       true, "09:00:00", "10:30:00", {}},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty log, so rows from an earlier case cannot count as arrivals
    // here.
    dm_->EmptyDelegateLog();
    dm_->AppendLog(c.log);
    const auto found = meeting::FindLoggedMeeting(*dm_);
    ASSERT_EQ(found.has_value(), c.found) << c.what;
    if (!found) continue;
    EXPECT_EQ(found->startText, c.start) << c.what;
    EXPECT_EQ(found->lastText, c.last) << c.what;
    EXPECT_EQ(found->stillPresent, c.stillPresent) << c.what;
    EXPECT_EQ(found->Ended(), c.stillPresent.empty()) << c.what;
  }
}

// The program killed while it starts meetings over and over: each start is one
// transaction, so the log holds every arrival of a start or none.
TEST(MeetingLogCrash, AKilledStartIsAllOrNothing) {
  // A whole start leaves exactly this many arrivals, so any other nonzero count would expose a
  // partial write.
  constexpr int kSeats = 300;
  const auto folder = std::filesystem::path(testsupport::IsolateEnvironment()) / "sets" / "killed-start";
  std::filesystem::remove_all(folder);
  db::schema::CreateSetTables(folder);
  std::vector<SeatedDelegate> seats;
  for (int i = 1; i <= kSeats; ++i) seats.push_back({i, i});
  // The loop never ends by itself; only the kill ends it, and the returned count must reach the 20
  // rounds asked for.
  const int rounds = KillAfterRounds(20, [&](const auto& report) {
    FakeHost host;
    db::ParticipantData dm(host);
    dm.DataModuleCreate(folder);
    for (int round = 0;; ++round) {
      dm.EmptyDelegateLog();
      meeting::LogMeetingStart(dm, seats, "09:00:00");
      report(round);
    }
  });
  ASSERT_EQ(rounds, 20);

  // A fresh data module on the same folder reads only what the killed process committed.
  FakeHost host;
  db::ParticipantData dm(host);
  dm.DataModuleCreate(folder);
  ASSERT_TRUE(dm.DelegateLogTable.Active());
  const int logged = static_cast<int>(dm.ReadLog().size());
  EXPECT_TRUE(logged == 0 || logged == kSeats) << logged << " arrivals";
}

}  // namespace
