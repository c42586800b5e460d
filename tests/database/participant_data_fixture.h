#pragma once
// A data module on a fresh set in a temporary folder, with a host that records every
// message and answers questions from a preset list.

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

#include "common/string_table.h"
#include "database/participant_data.h"
#include "database/participant_schema.h"
#include "support/isolated_env.h"

struct FakeHost : db::DataModuleHost {
  struct Shown {
    std::string text;
    db::MsgIcon icon;
  };
  std::vector<Shown> shown;
  std::deque<db::MsgAnswer> answers;
  int meetingState = 0;
  db::SeatEditNotes notes;
  std::map<std::string, std::vector<std::string>> lists;
  std::string organisation;

  db::MsgAnswer ShowMessage(const std::string& text, db::MsgIcon icon, db::MsgButtons) override {
    shown.push_back({text, icon});
    if (answers.empty()) return db::MsgAnswer::Ok;
    const auto a = answers.front();
    answers.pop_front();
    return a;
  }
  int MeetingState() const override { return meetingState; }
  std::string TimeOfDayText() const override { return "14:05:09"; }
  db::SeatEditNotes& SeatNotes() override { return notes; }
  void LookupListChanged(const std::string& field, const std::vector<std::string>& items, bool) override {
    lists[field] = items;
  }
  std::string FilterOrganisation() const override { return organisation; }
};

class DataModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(testsupport::IsolateEnvironment()) / "sets" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    db::schema::CreateSetTables(folder_);
    dm_ = std::make_unique<db::ParticipantData>(host_);
    dm_->DataModuleCreate(folder_);
    ASSERT_TRUE(dm_->DelegateTable.Active());
    dm_->SetNewSeatPresent(strings::Str(11201));
    dm_->SetNewSeatVoting(strings::Str(11200));
  }

  std::int64_t AddDelegate(const std::string& first, const std::string& last, const std::string& org = "") {
    auto& t = dm_->DelegateTable;
    t.Insert();
    t.Set("FirstName", first);
    t.Set("LastName", last);
    if (!org.empty()) t.Set("Organisation", org);
    EXPECT_TRUE(t.Post());
    return t.AsInteger("DelegateID");
  }

  // A seat saved with its number alone, then given the rest in a second post.
  void AddSeat(std::int64_t number, std::int64_t unit = 0, std::int64_t ordinary = 0, std::int64_t delegate = 0) {
    auto& t = dm_->SeatingTable;
    t.Insert();
    t.Set("SeatNumber", number);
    ASSERT_TRUE(t.Post());
    if (unit || ordinary || delegate) {
      if (unit) t.Set("DelegateUnitID", unit);
      if (ordinary) t.Set("OrdinaryDelegateID", ordinary);
      if (delegate) t.Set("DelegateID", delegate);
      ASSERT_TRUE(t.Post());
    }
  }

  void GoToSeat(std::int64_t number) {
    auto& t = dm_->SeatingTable;
    for (t.First(); !t.Eof(); t.Next())
      if (t.AsInteger("SeatNumber") == number) return;
    FAIL() << "no seat " << number;
  }

  std::vector<std::int64_t> SeatNumbers() {
    std::vector<std::int64_t> out;
    for (int i = 0; i < dm_->SeatingTable.RecordCount(); ++i)
      out.push_back(std::get<std::int64_t>(dm_->SeatingTable.ValueAt(i, "SeatNumber")));
    return out;
  }

  FakeHost host_;
  std::filesystem::path folder_;
  std::unique_ptr<db::ParticipantData> dm_;
};

// Runs body in a child process, which tells each finished round through report(round) and
// waits once body returns; the child is killed (SIGKILL) as soon as it has told `rounds`.
// The last round told, -1 for none.
inline int KillAfterRounds(int rounds, const std::function<void(const std::function<void(int)>& report)>& body) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    close(fds[0]);
    body([&](int round) {
      if (write(fds[1], &round, sizeof round) != sizeof round) _exit(1);
    });
    for (;;) pause();
  }
  close(fds[1]);
  int told = -1, value = 0;
  while (told < rounds && read(fds[0], &value, sizeof value) == sizeof value) told = value;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(fds[0]);
  return told;
}
