#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "controller/conference_controller.h"
#include "controller/queued_notices.h"
#include "cusim/sim_fixture.h"

namespace {

using namespace controller;

struct Settings : OperatorSettings {
  int ReadInteger(const std::string&, int def) override { return def; }
  bool ReadBool(const std::string&, bool def) override { return def; }
};

class OverSimulator : public cusim::SimulatorFixture {
 protected:
  std::vector<std::uint8_t> ConsoleTypes(std::size_t from = 0) const {
    std::vector<std::uint8_t> out;
    for (const auto& e : sim_->Transcript(from))
      if (e.direction == cusim::Direction::kFromConsole) out.push_back(e.type);
    return out;
  }
  void Firmware(std::uint16_t cu, std::uint16_t du) {
    sim_->WithCentralUnit([&](cusim::CentralUnit& unit) { unit.SetFirmware(cu, du); });
  }
  SercommPort port_{link_};
  central_unit_information mirror_;
  Settings settings_;
};

TEST_F(OverSimulator, ConnectAndRestoreOnBothSidesOf206) {
  for (std::uint16_t version : {std::uint16_t{205}, std::uint16_t{206}}) {
    SCOPED_TRACE(version);
    Firmware(version, 130);
    const auto start = sim_->TranscriptSize();
    ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
    RestoreCentralUnit(port_, mirror_, true);
    const std::vector<std::uint8_t> expected =
        version < 206 ? std::vector<std::uint8_t>{40, 5, 22, 24, 28, 30, 32, 34, 43, 44, 45, 50,
                                                  23, 25, 29, 31, 33, 35, 51, 11, 12, 14, 40}
                      : std::vector<std::uint8_t>{40, 5, 22, 24, 28, 77, 32, 34, 43, 44, 45, 50, 76,
                                                  23, 25, 29, 78, 33, 35, 75, 11, 12, 14, 40};
    EXPECT_EQ(ConsoleTypes(start), expected);
    EXPECT_EQ(sim_->Transcript().back().type, 2);
  }
}

TEST_F(OverSimulator, OldFirmwareIsRefused) {
  Firmware(199, 130);
  EXPECT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kFirmwareTooOld);
  Firmware(200, 123);
  EXPECT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kFirmwareTooOld);
  Firmware(200, 124);
  EXPECT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
}

TEST_F(OverSimulator, SilentCentralUnitIsNotConnected) {
  sim_->SetAnswering(false);
  EXPECT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kNotConnected);
  EXPECT_EQ(ConsoleTypes(), (std::vector<std::uint8_t>{40}));
}

// A reply that never comes ends the chain where it is missing; restore still lets go with 40 [0].
TEST_F(OverSimulator, MissingReplyEndsConnectAndRestore) {
  Firmware(206, 130);
  const std::vector<std::uint8_t> connect{40, 5, 22, 24, 28, 77, 32, 34, 43, 44, 45, 50, 76};
  for (const std::uint8_t missing : {std::uint8_t{40}, std::uint8_t{28}, std::uint8_t{76}}) {
    SCOPED_TRACE(int{missing});
    const auto at = static_cast<unsigned>(std::find(connect.begin(), connect.end(), missing) - connect.begin());
    sim_->DropAnswers(1, at);
    const auto start = sim_->TranscriptSize();
    EXPECT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kNotConnected);
    EXPECT_EQ(ConsoleTypes(start), std::vector<std::uint8_t>(connect.begin(), connect.begin() + at + 1));
  }
  const std::vector<std::uint8_t> restore{23, 25, 29, 78, 33, 35, 75, 11, 12, 14};
  for (const std::uint8_t missing : {std::uint8_t{23}, std::uint8_t{33}, std::uint8_t{14}}) {
    SCOPED_TRACE(int{missing});
    ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
    const auto at = static_cast<unsigned>(std::find(restore.begin(), restore.end(), missing) - restore.begin());
    sim_->DropAnswers(1, at);
    const auto start = sim_->TranscriptSize();
    RestoreCentralUnit(port_, mirror_, true);
    std::vector<std::uint8_t> expected(restore.begin(), restore.begin() + at + 1);
    expected.push_back(40);
    EXPECT_EQ(ConsoleTypes(start), expected);
    EXPECT_EQ(sim_->Transcript().back().type, 2);  // the let-go is answered
  }
}

struct Recorder : NoticeSink {
  std::atomic<int> channelChanges{0};
  void Post(Notice n, std::int32_t, std::int32_t) override {
    if (n == Notice::ChannelChanged) ++channelChanges;
  }
};

// Three delegates ask to speak on two channels; when one finishes, the third speaks.
TEST_F(OverSimulator, SpeakersGetChannelsInTurn) {
  ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
  Recorder notices;
  seats::SeatSnapshot seats;
  ConferenceController controller(port_, notices, seats, mirror_, {false, false, false});
  controller.SetConcurrentSpeakers(1);
  controller.SetMeetingState(1);
  controller.Resume();
  controller.StartPolling();
  std::atomic<bool> ticking{true};
  std::thread ticker([&] {  // the 100 ms tick, ten times as fast
    while (ticking) {
      controller.Tick();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const auto micChannel = [&](std::uint32_t unit) {
    return sim_->WithCentralUnit([&](cusim::CentralUnit& u) { return u.FindUnit(unit)->micChannel; });
  };
  const auto waitFor = [&](auto condition) {
    for (int i = 0; i < 500 && !condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
  };
  // The changed settings first cancel every request; the delegates press after that.
  EXPECT_TRUE(waitFor([&] {
    const auto types = ConsoleTypes();
    return std::find(types.begin(), types.end(), 41) != types.end();
  }));
  sim_->WithCentralUnit([](cusim::CentralUnit& u) {
    for (std::uint32_t unit : {1001u, 1002u, 1003u}) u.PressKey(unit, cusim::KeyKind::kSpeak);
  });
  // Both speakers are on once the console has seen their microphones on.
  EXPECT_TRUE(waitFor([&] { return notices.channelChanges >= 2; }));
  EXPECT_EQ(micChannel(1001), 1);
  EXPECT_EQ(micChannel(1002), 2);
  EXPECT_EQ(micChannel(1003), 0);
  sim_->WithCentralUnit([](cusim::CentralUnit& u) { u.SwitchMicOff(1001); });
  EXPECT_TRUE(waitFor([&] { return micChannel(1003) == 1 && notices.channelChanges >= 4; }));
  controller.StopPolling();
  ticking = false;
  ticker.join();
  controller.Terminate();
}

}  // namespace
