#pragma once
// The speaker engine with a central unit whose microphones follow the console's
// commands, seated delegates 101..110 and the chairman and priority units set.

#include <array>
#include <set>
#include <string>
#include <vector>

#include "controller/speaker_engine.h"
#include "fake_link.h"

namespace testrig {

constexpr std::uint32_t kChairman = 900, kPriority = 901;

struct EngineRig {
  EngineRig() {
    seats::SeatList list;
    for (std::uint32_t unit = 101; unit <= 110; ++unit) {
      seats::seatinfo s;
      s.unitId = unit;
      s.seatNumber = static_cast<std::int32_t>(unit - 100);
      s.name = "Delegate " + std::to_string(unit);
      s.speakingTime = unit == 105 ? 600 : 0;  // 60 s
      s.replyTime = 300;
      list.seats.push_back(s);
    }
    seats.Publish(std::move(list));
    settings.meetingState = 1;
    engine.Table().count = 3;
    engine.Table().chairmanUnit = kChairman;
    engine.Table().priorityUnit = kPriority;
  }

  // Passes of the engine; after each, the central unit switches microphones as told
  // and reports them in the channel status.
  void Run(int passes = 1) {
    for (int i = 0; i < passes; ++i) {
      engine.Pass();
      for (; applied < link.sent.size(); ++applied) {
        const testlink::Frame& f = link.sent[applied];
        if (f.data[0] == 8 && !deaf.count(f.address)) mic[f.data[1] - 1] = f.address;
        if (f.data[0] == 1 && f.address != 0) mic[f.data[1] - 1] = 0;
      }
      ReportMicrophones();
    }
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) engine.CountDown();
  }
  // The delegate on channel k switches his microphone off.
  void Off(int k) {
    mic[static_cast<std::size_t>(k - 1)] = 0;
    ReportMicrophones();
  }
  // The central unit reports unit's microphone on channel k on (a late confirmation).
  void On(int k, std::uint32_t unit) {
    mic[static_cast<std::size_t>(k - 1)] = unit;
    ReportMicrophones();
  }
  void Press(std::uint32_t unit, std::uint8_t reply = 0) { engine.TakeKeyPress(unit, reply); }
  std::vector<testlink::Frame> Sent(std::uint8_t type) const { return link.OfType(type); }
  // The frames of one type sent since frame number from.
  std::vector<testlink::Frame> SentSince(std::size_t from, std::uint8_t type) const {
    std::vector<testlink::Frame> out;
    for (std::size_t i = from; i < link.sent.size(); ++i)
      if (link.sent[i].data[0] == type) out.push_back(link.sent[i]);
    return out;
  }
  std::uint32_t OnChannel(int k) { return engine.Table().Channel(k).unit; }
  std::vector<std::uint32_t> SpeakerUnits() const {
    std::vector<std::uint32_t> out;
    for (const auto& s : engine.SpeakerList()) out.push_back(s.unit);
    return out;
  }

  testlink::FakeLink link;
  testlink::NoticeRecorder notices;
  seats::SeatSnapshot seats;
  controller::EngineSettings settings;
  controller::SpeakerEngine engine{link, notices, seats, settings};
  std::array<std::uint32_t, 3> mic{};
  std::set<std::uint32_t> deaf;  // units that never switch their microphone on
  std::size_t applied = 0;

 private:
  void ReportMicrophones() {
    for (int k = 1; k <= 3; ++k)
      engine.SetChannelBusy(k, mic[static_cast<std::size_t>(k - 1)] != 0);
  }
};

}  // namespace testrig
