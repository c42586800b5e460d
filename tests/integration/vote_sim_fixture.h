#pragma once
// The voting job against the simulator over a pseudo-terminal: the controller's passes and
// ticks are run by hand, so every step can be checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "controller/conference_controller.h"
#include "controller/queued_notices.h"
#include "cusim/sim_fixture.h"

namespace votesim {

using namespace controller;

struct Settings : OperatorSettings {
  int ReadInteger(const std::string&, int def) override { return def; }
  bool ReadBool(const std::string&, bool def) override { return def; }
};

// Notices from any thread, with a wait for one of them.
struct Notices : NoticeSink {
  void Post(Notice n, std::int32_t first, std::int32_t second) override {
    std::lock_guard lock(mutex);
    posted.push_back({n, first, second});
    grew.notify_all();
  }
  std::vector<std::pair<std::int32_t, std::int32_t>> Of(Notice n) {
    std::lock_guard lock(mutex);
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const auto& p : posted)
      if (p.notice == n) out.push_back({p.first, p.second});
    return out;
  }
  // Waits until `n` with this first argument has been posted `times` times.
  bool WaitFor(Notice n, std::int32_t first = 0, long times = 1) {
    std::unique_lock lock(mutex);
    return grew.wait_for(lock, std::chrono::seconds(30), [&] {
      return std::count_if(posted.begin(), posted.end(),
                           [&](const auto& p) { return p.notice == n && p.first == first; }) >= times;
    });
  }
  struct Posted {
    Notice notice;
    std::int32_t first, second;
  };
  std::mutex mutex;
  std::condition_variable grew;
  std::vector<Posted> posted;
};

class VoteOverSimulator : public cusim::SimulatorFixture {
 protected:
  void SetUp() override {
    cusim::SimulatorOptions options = Options();
    options.units.clear();
    for (std::uint32_t unit = 1001; unit <= 1012; ++unit) options.units.push_back(unit);
    Connect(options);
    ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
    controller_.SetVoteDashOpen(true);
    controller_.StartPolling();
  }
  void TearDown() override { controller_.Terminate(); }

  // Present voters on units 1001.. with these weights.
  void Voters(const std::vector<float>& weights) {
    seats::SeatList list;
    for (std::size_t i = 0; i < weights.size(); ++i) {
      seats::seatinfo seat;
      seat.unitId = 1001 + static_cast<std::uint32_t>(i);
      seat.voteWeight = weights[i];
      seat.presentAndVoting = 1;
      seat.seatNumber = static_cast<std::int32_t>(i + 1);
      list.seats.push_back(seat);
      list.voters.push_back(static_cast<int>(i));
      list.presentVoters.push_back({static_cast<int>(i), static_cast<int>(i)});
    }
    list.seatCount = list.voterCount = list.presentVoterCount = static_cast<int>(weights.size());
    seats_.Publish(std::move(list));
    // Armed as the dashboard arms them before a start: only what is pressed after counts.
    ASSERT_TRUE(controller_.Vote().PrepareVoteUnits(true));
    RunUntilIdle();
  }
  // A delegate's key press while the keys are on.
  bool Press(std::uint32_t unit, std::uint8_t code) {
    bool taken = false;
    sim_->WithCentralUnit([&](cusim::CentralUnit& u) { taken = u.PressVoteKey(unit, code); });
    return taken;
  }
  void Vote(std::uint32_t unit, std::uint8_t code) {
    sim_->WithCentralUnit([&](cusim::CentralUnit& u) { u.SetVoteCode(unit, code); });
  }
  // The frames of one type the console sent since `from`.
  std::vector<cusim::TranscriptEntry> Sent(std::uint8_t type, std::size_t from = 0) const {
    std::vector<cusim::TranscriptEntry> out;
    for (const auto& e : sim_->Transcript(from))
      if (e.direction == cusim::Direction::kFromConsole && e.type == type) out.push_back(e);
    return out;
  }
  // Passes until the job is idle (bounded).
  void RunUntilIdle() {
    for (int i = 0; i < 200 && controller_.Vote().GetVoteJobState() != kVoteIdle; ++i) controller_.RunPass();
  }
  std::string Result(std::size_t voter) const { return controller_.Vote().Results().Current()->at(voter); }

  SerialLinkPort port_{link_};
  central_unit_information mirror_;
  Settings settings_;
  Notices notices_;
  seats::SeatSnapshot seats_;
  ConferenceController controller_{port_, notices_, seats_, mirror_, {false, false, false}};
};

}  // namespace votesim
