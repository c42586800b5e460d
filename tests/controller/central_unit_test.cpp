/*
 * Tests the connect handshake and the restore chain against a FakeLink whose responder plays a
 * central unit. Unit builds that responder: it answers each request type with a fixed reply and
 * stays silent for one chosen type, so a test can cut the handshake anywhere. MapSettings keeps
 * operator settings in a map, so after a connect a test can read which defaults were written. The
 * tests pin the firmware thresholds, the request order of each firmware branch, the early end on a
 * missing reply, the computed defaults and the restore order.
 */
#include <gtest/gtest.h>

#include <map>

#include "controller/central_unit.h"
#include "fake_link.h"

namespace {

using namespace controller;
using testlink::FakeLink;
using testlink::Reply;

struct MapSettings : OperatorSettings {
  std::map<std::string, int> values;
  // emplace inserts the default only when the name is absent, so a value preset by the test wins
  // and any other read leaves the default stored. For example, GlobalEQLowLevel reads back as 247
  // after the connect. ReadBool stores the flag as 0 or 1.
  int ReadInteger(const std::string& name, int def) override { return values.emplace(name, def).first->second; }
  bool ReadBool(const std::string& name, bool def) override { return values.emplace(name, def).first->second != 0; }
};

// A central unit with the given firmware that answers every request of the handshake.
FakeLink::Responder Unit(std::uint16_t cu, std::uint16_t du, std::uint8_t failAtType = 0) {
  return [=](const testlink::Frame& f) -> std::optional<LinkMessage> {
    const std::uint8_t type = f.data[0];
    // With the default of 0, every request the tests expect gets an answer, since none of them has
    // type 0.
    if (type == failAtType) return std::nullopt;
    switch (type) {
      case 5: return Reply(5, {static_cast<std::uint8_t>(cu >> 8), static_cast<std::uint8_t>(cu), 0, 0,
                               static_cast<std::uint8_t>(du >> 8), static_cast<std::uint8_t>(du), 0x12, 0x34, 0x56});
      case 22: return Reply(22, {3, 12, 30, 4, 40, 10});
      case 24: return Reply(24, {50, 0, 100});
      case 28: case 30: case 32: case 34: case 77: return Reply(type, {type, 1, 64});
      case 43: case 44: return Reply(type, {150, 170, 200, 100});
      case 45: return Reply(45, {5, 30, 0});
      case 50: return Reply(50, {2});
      case 76: return Reply(76, {7, 9});
      default: return Reply(2);
    }
  };
}

TEST(Connect, FirmwareThresholds) {
  struct Case {
    std::uint16_t cu, du;
    std::uint8_t state;
  };
  // Both versions must reach the threshold. 199/124 and 200/123 each fall one short of 200/124 and
  // so report the firmware too old.
  for (const Case& c : {Case{199, 124, kFirmwareTooOld}, Case{200, 123, kFirmwareTooOld}, Case{200, 124, kConnected}}) {
    FakeLink link;
    link.responder = Unit(c.cu, c.du);
    central_unit_information info;
    MapSettings settings;
    EXPECT_EQ(ConnectCentralUnit(link, info, settings, true), c.state) << c.cu << "/" << c.du;
    // The opening frame {40, 1, 1} to address 0 goes out whatever the outcome, and the serial
    // number is read even when the firmware is too old.
    EXPECT_EQ(link.sent.front(), (testlink::Frame{0, {40, 1, 1}}));
    EXPECT_EQ(info.serialNumber, 0x123456u);
  }
  EXPECT_EQ(ConnectMessage(kFirmwareTooOld),
            "Keskusyksikön ohjelma pitää päivittää versioon 2.00 \r\nja kojeiden ohjelmisto versioon 1.24");
  EXPECT_EQ(ConnectMessage(kNotConnected), "Ei yhteyttä keskusyksikköön!");
}

TEST(Connect, RequestsFollowTheFirmwareBranch) {
  // Either branch ends with the vote keys off (49).
  const std::vector<std::uint8_t> before206 = {40, 5, 22, 24, 28, 30, 32, 34, 43, 44, 45, 50, 49};
  // From version 206, 77 takes the place of 30 and 76 is added before the closing 49.
  std::vector<std::uint8_t> from206 = {40, 5, 22, 24, 28, 77, 32, 34, 43, 44, 45, 50, 76, 49};
  for (const auto& [version, expected] : std::map<std::uint16_t, std::vector<std::uint8_t>>{{205, before206}, {206, from206}}) {
    FakeLink link;
    link.responder = Unit(version, 130);
    central_unit_information info;
    MapSettings settings;
    ASSERT_EQ(ConnectCentralUnit(link, info, settings, false), kConnected);
    EXPECT_EQ(link.Types(), expected) << version;
    // Which changed flag is set follows the branch, while the tone, line-to-line, speaker and
    // loose-talk flags are set in both.
    EXPECT_EQ(info.roomTypeChanged, version < 206);
    EXPECT_EQ(info.compChanged, version >= 206);
    EXPECT_TRUE(info.toneChanged && info.lineToLine.changed && info.speaker.changed && info.looseTalkChanged);
  }
}

TEST(Connect, MissingReplyEndsTheHandshake) {
  // 40 fails the first request, 28 one in the middle, and 76 one that only the 206 branch sends.
  for (std::uint8_t failAt : {std::uint8_t{40}, std::uint8_t{28}, std::uint8_t{76}}) {
    FakeLink link;
    link.responder = Unit(206, 130, failAt);
    central_unit_information info;
    MapSettings settings;
    EXPECT_EQ(ConnectCentralUnit(link, info, settings, false), kNotConnected) << int(failAt);
    // Nothing is sent after the unanswered request, so it is the last type on the link.
    EXPECT_EQ(link.Types().back(), failAt);
  }
}

TEST(Connect, OperatorDefaultsComputedFromReplies) {
  EXPECT_EQ(ToneDefault(12, 30), static_cast<std::uint8_t>(-9));  // negative difference, as a byte
  EXPECT_EQ(ToneDefault(40, 10), 15);
  EXPECT_EQ(ToneDefault(11, 0), 5);                               // truncated toward zero
  EXPECT_EQ(ToneDefault(0, 11), static_cast<std::uint8_t>(-5));
  EXPECT_EQ(VolumeDefault(100), 16);
  EXPECT_EQ(VolumeDefault(99), 15);
  EXPECT_EQ(VolumeDefault(255), 40);

  FakeLink link;
  link.responder = Unit(206, 130);
  central_unit_information info;
  MapSettings settings;
  // Preset values survive the connect because ReadInteger does not overwrite them. So line-in goes
  // out as 20, while tele-in, being disabled, falls back to the upper bound 64 from its reply.
  settings.values["GlobalLineInLevel"] = 20;
  settings.values["GlobalTeleInEnabled"] = 0;
  ASSERT_EQ(ConnectCentralUnit(link, info, settings, false), kConnected);
  EXPECT_EQ(settings.values.at("GlobalEQLowLevel"), 247);  // written with the default
  EXPECT_EQ(settings.values.at("GlobalVolumeLevel"), 16);
  EXPECT_EQ(settings.values.at("DelegateSpeakerBaseLevel"), 160);
  EXPECT_EQ(settings.values.at("MicCompLevel_3Mics"), 9);
  // Set messages from the mirror: a level when enabled, else the upper bound.
  EXPECT_EQ(SetMessage(info, MirrorGroup::LineIn), (std::vector<std::uint8_t>{29, 20}));
  EXPECT_EQ(SetMessage(info, MirrorGroup::TeleIn), (std::vector<std::uint8_t>{33, 64}));
  EXPECT_EQ(SetMessage(info, MirrorGroup::LineToLine), (std::vector<std::uint8_t>{78, 64}));
  EXPECT_EQ(SetMessage(info, MirrorGroup::Speaker), (std::vector<std::uint8_t>{11, 160, 177, 1}));
}

TEST(Restore, ChainOrderAndEarlyEnd) {
  for (int version : {205, 206}) {
    FakeLink link;
    link.responder = Unit(static_cast<std::uint16_t>(version), 130);
    central_unit_information info;
    MapSettings settings;
    ConnectCentralUnit(link, info, settings, false);
    // Clearing the record leaves only the frames sent by the restore.
    link.sent.clear();
    RestoreCentralUnit(link, info, true);
    const std::vector<std::uint8_t> expected =
        version < 206 ? std::vector<std::uint8_t>{23, 25, 29, 31, 33, 35, 51, 11, 12, 14, 40}
                      : std::vector<std::uint8_t>{23, 25, 29, 78, 33, 35, 75, 11, 12, 14, 40};
    EXPECT_EQ(link.Types(), expected);
    EXPECT_EQ(link.sent.front().data, (std::vector<std::uint8_t>{23, 3, 4}));
    EXPECT_EQ(link.sent.back().data, (std::vector<std::uint8_t>{40, 0}));
  }
  // Default-constructed info with no connect before it: the chain runs on an empty mirror.
  central_unit_information info;
  for (std::uint8_t failAt : {std::uint8_t{23}, std::uint8_t{33}, std::uint8_t{14}}) {
    FakeLink link;
    link.responder = Unit(206, 130, failAt);
    RestoreCentralUnit(link, info, true);
    // The failing request is second to last. The restore stops there but still sends the closing
    // 40.
    EXPECT_EQ(link.Types()[link.sent.size() - 2], failAt);
    EXPECT_EQ(link.Types().back(), 40);
  }
  FakeLink off;
  // With false, only the closing 40 goes out.
  RestoreCentralUnit(off, info, false);
  EXPECT_EQ(off.Types(), (std::vector<std::uint8_t>{40}));
}

}  // namespace
