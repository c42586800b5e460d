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
  SerialLinkPort port_{link_};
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
        // The handshake ends with the vote keys off (49).
        version < 206 ? std::vector<std::uint8_t>{40, 5, 22, 24, 28, 30, 32, 34, 43, 44, 45, 50, 49,
                                                  23, 25, 29, 31, 33, 35, 51, 11, 12, 14, 40}
                      : std::vector<std::uint8_t>{40, 5, 22, 24, 28, 77, 32, 34, 43, 44, 45, 50, 76, 49,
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

// One answer 2.5 s late at 9600 baud: the exchange it belonged to fails, and every exchange
// after it gets its own answer (the late one is never taken for a later request's).
TEST_F(OverSimulator, OneLateAnswerDoesNotPutTheLinkOutOfStep) {
  sim_->SetBaud(9600);
  ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
  sim_->DelayAnswers(1);
  LinkMessage m;
  EXPECT_FALSE(Request(port_, kCentralUnit, 39, m));
  for (const std::uint8_t type : std::vector<std::uint8_t>{41, 39, 41, 2, 72, 39, 2, 41}) {
    SCOPED_TRACE(int{type});
    if (type == 2) {
      EXPECT_TRUE(SendCommand(port_, kCentralUnit, {9}));
    } else {
      ASSERT_TRUE(Request(port_, kCentralUnit, type, m));
      EXPECT_EQ(m.type, type);
    }
  }
}

// Every request the console makes fails on an answer one byte short of its layout, and the
// next one is answered as usual.
TEST_F(OverSimulator, AnswerOneByteShortFailsEveryRequestType) {
  sim_->SetBaud(9600);
  ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
  for (const std::uint8_t type : std::vector<std::uint8_t>{5, 22, 24, 28, 77, 32, 34, 43, 44, 45, 50, 76, 39, 41, 72}) {
    SCOPED_TRACE(int{type});
    LinkMessage m;
    sim_->ShortAnswers(1);
    EXPECT_FALSE(Request(port_, kCentralUnit, type, m));
    ASSERT_TRUE(Request(port_, kCentralUnit, type, m));
    EXPECT_EQ(m.length, ReplyPayloadLength(type));
  }
}

// A handshake that fails after the take-over still hands the central unit back at quit.
TEST_F(OverSimulator, PartialHandshakeIsHandedBackAtQuit) {
  const std::vector<std::uint8_t> connect{40, 5, 22, 24, 28, 77, 32, 34, 43, 44, 45, 50, 76};
  for (const std::uint8_t missing : {std::uint8_t{5}, std::uint8_t{28}, std::uint8_t{76}}) {
    SCOPED_TRACE(int{missing});
    const auto at = static_cast<unsigned>(std::find(connect.begin(), connect.end(), missing) - connect.begin());
    sim_->DropAnswers(1, at);
    ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kNotConnected);
    const auto start = sim_->TranscriptSize();
    QuitCentralUnit(port_, mirror_, kNotConnected, false, true, false);
    ASSERT_TRUE(sim_->WaitForTranscript(start + 2, std::chrono::milliseconds(2000)));
    const auto quit = sim_->Transcript(start);
    EXPECT_EQ(quit.at(0).type, 40);
    EXPECT_EQ(quit.at(0).payload, std::vector<std::uint8_t>{0});
    EXPECT_EQ(quit.at(1).type, 2);  // it let go
  }
}

// Counts the waits that reach the link.
struct CountingPort : LinkPort {
  explicit CountingPort(LinkPort& inner) : link(inner) {}
  bool SendFrame(std::uint32_t address, const std::uint8_t* data, std::uint8_t count) override {
    return link.SendFrame(address, data, count);
  }
  bool ReceiveMessage(std::uint32_t timeoutMs, std::uint8_t expected, LinkMessage& m) override {
    ++waits;
    return link.ReceiveMessage(timeoutMs, expected, m);
  }
  void FlushReceived() override { link.FlushReceived(); }
  void SetLinkError(std::uint8_t code) override { link.SetLinkError(code); }
  LinkPort& link;
  int waits = 0;
};

// A central unit that stops answering is waited for once at quit; the rest of the goodbye
// goes out without waiting. One known to be silent is not waited for at all.
TEST_F(OverSimulator, QuitWaitsForASilentCentralUnitAtMostOnce) {
  for (const bool knownSilent : {false, true}) {
    SCOPED_TRACE(knownSilent);
    sim_->SetAnswering(true);
    ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
    sim_->SetAnswering(false);
    const auto start = sim_->TranscriptSize();
    CountingPort counting(port_);
    QuitCentralUnit(counting, mirror_, kConnected, true, true, !knownSilent);
    EXPECT_EQ(counting.waits, knownSilent ? 0 : 1);
    ASSERT_TRUE(sim_->WaitForTranscript(start + 7, std::chrono::milliseconds(2000)));
    EXPECT_EQ(ConsoleTypes(start), (std::vector<std::uint8_t>{38, 1, 9, 16, 49, 23, 40}));
  }
}

// With a silent central unit, a stop waits for the exchange in flight only: the rest of the
// pass is skipped, and nothing more is sent.
TEST_F(OverSimulator, StopPollingWaitsForTheExchangeInFlightOnly) {
  ASSERT_EQ(ConnectCentralUnit(port_, mirror_, settings_, false), kConnected);
  Recorder notices;
  seats::SeatSnapshot seats;
  ConferenceController controller(port_, notices, seats, mirror_, {false, false, false});
  sim_->SetAnswering(false);
  const auto start = sim_->TranscriptSize();
  controller.StartPolling();
  for (int i = 0; i < 5; ++i) controller.Tick();  // every poll due
  controller.Resume();
  ASSERT_TRUE(sim_->WaitForTranscript(start + 1, std::chrono::milliseconds(2000)));  // the first exchange is out
  EXPECT_TRUE(controller.StopPolling());
  EXPECT_FALSE(controller.Running());
  EXPECT_EQ(sim_->TranscriptSize(), start + 1);
  EXPECT_FALSE(controller.CentralUnitAnswers());
  controller.Terminate();
}

}  // namespace
