// Speaking times counted from the speaker engine's own notices, on a fake clock, with the
// speeches kept in a real speech table: each way a microphone closes, two channels, an agenda
// item changed during a speech, a lost link and a restart with a speech open; and who the
// meeting's quota warns about.
#include "meeting/speaking_time.h"

#include <gtest/gtest.h>

#include <memory>

#include "../controller/engine_rig.h"
#include "meeting/speech_notices.h"
#include "meeting/speech_table.h"
#include "support/isolated_env.h"

namespace {

using controller::Notice;
using meeting::SpeakingTotals;
using meeting::SpeechRole;
using testrig::kChairman;

constexpr std::int64_t kMeeting = 1'700'000'000'000;  // a meeting's start, ms since the epoch
// 23:59:30 UTC on the meeting's day: speeches from here run across midnight.
constexpr std::int64_t kBeforeMidnight = (kMeeting / 86'400'000 + 1) * 86'400'000 - 30'000;

// Units 101..110 sit at seats 1..10 as delegates 1..10, except that delegate 7 has two
// seats (units 107 and 108).
std::int64_t DelegateOf(std::uint32_t unit) { return unit == 108 ? 7 : unit - 100; }

class Hall : protected testrig::EngineRig {
 public:
  explicit Hall(const std::filesystem::path& folder, std::int64_t startMs) : folder_(folder), now_(startMs) {
    seats::SeatList list = *seats.Current();
    for (auto& s : list.seats) s.delegateId = static_cast<std::int32_t>(DelegateOf(s.unitId));
    for (std::size_t i = 0; i < list.seats.size(); ++i) list.firstSeatOfUnit[list.seats[i].unitId] = static_cast<int>(i);
    seats.Publish(std::move(list));
    settings.interruptSpeaker = true;  // unit 105 has a 60 s limit
    table_.Attach(folder_);
    Start();
    counter_->BeginMeeting(kMeeting, "1 Budget");
  }

  // The delegate at unit presses his request key (reply: his reply key), and the engine
  // gives him a channel.
  void Speak(std::uint32_t unit) { Press(unit), Run(3), Pump(); }
  void Reply(std::uint32_t unit) {
    Press(unit, 1);
    engine.TalkFromReplyList(1, false);
    Run(3), Pump();
  }
  // Time passes with the engine running: a tick and a pass every 100 ms.
  void Wait(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
      now_ += 100;
      Ticks(1), Run(1), Pump();
      counter_->KeepAlive();
      for (const auto& who : quota_.NewlyOver(kMeeting, meeting::AddUp(counter_->Speeches(), now_), quotaMs))
        warned.push_back(who.first);
    }
  }
  void Channels(std::uint16_t count) { engine.Table().count = count; }
  void DelegateOff(int channel) { Off(channel), Run(2), Pump(); }
  void OperatorCloses(int channel) { engine.CloseChannel(channel - 1), Run(3), Pump(); }
  void Agenda(const std::string& item) { counter_->SetAgendaItem(item); }
  // The central unit falls silent; the console finds out after a wait of lateSeconds.
  void LinkLost(int lateSeconds) {
    now_ += lateSeconds * 1000;
    silentFor_ = lateSeconds * 1000;
    reader_->OnNotice(Notice::CentralUnitAnswers, 0, 0);
  }
  void LinkBack() { reader_->OnNotice(Notice::CentralUnitAnswers, 1, 0); }
  // The controller tells a channel's occupant again.
  void Announce(int channel, std::uint32_t unit) { reader_->OnNotice(Notice::ChannelChanged, channel, static_cast<std::int32_t>(unit)); }
  // The console ends without closing anything, and starts again on the same set.
  void Crash(int downSeconds) {
    reader_.reset(), counter_.reset();
    table_.Detach();
    now_ += downSeconds * 1000;
    table_.Attach(folder_);
    Start();
    counter_->BeginMeeting(kMeeting, "1 Budget");
  }
  void End() { counter_->EndMeeting(); }

  // The quota's warnings as the window's tick finds them, each delegate once per meeting.
  std::int64_t quotaMs = 0;
  std::vector<std::int64_t> warned;

  std::map<std::int64_t, SpeakingTotals> Seconds(const std::string* item = nullptr) const {
    std::map<std::int64_t, SpeakingTotals> out;
    for (const auto& [key, totals] : meeting::AddUp(table_.MeetingSpeeches(kMeeting), now_, item)) {
      SpeakingTotals& s = out[key.first != 0 ? key.first : key.second];
      // To the nearest second: a channel opens a pass or two after the key press.
      for (std::size_t r = 0; r < 3; ++r) s.ms[r] = (totals.ms[r] + 500) / 1000;
    }
    return out;
  }

 private:
  void Start() {
    counter_ = std::make_unique<meeting::SpeakingTimeCounter>(table_, [this] { return now_; });
    reader_ = std::make_unique<meeting::SpeechNoticeReader>(*counter_, seats, [this] { return silentFor_; });
  }
  void Pump() {
    for (; pumped_ < notices.notices.size(); ++pumped_) {
      const auto& n = notices.notices[pumped_];
      reader_->OnNotice(n.notice, n.first, n.second);
    }
  }

  std::filesystem::path folder_;
  std::int64_t now_;
  std::int64_t silentFor_ = 0;
  std::size_t pumped_ = 0;
  meeting::SpeechTable table_;
  std::unique_ptr<meeting::SpeakingTimeCounter> counter_;
  std::unique_ptr<meeting::SpeechNoticeReader> reader_;
  meeting::QuotaWatch quota_;
};

SpeakingTotals Spoke(std::int64_t speaker, std::int64_t reply = 0, std::int64_t chairman = 0) {
  return {{speaker, reply, chairman}};
}

TEST(SpeakingTime, ScenariosThroughTheEnginesNotices) {
  struct Case {
    const char* what;
    std::function<void(Hall&)> run;
    std::map<std::int64_t, SpeakingTotals> meeting;                 // seconds by delegate (or unit)
    std::map<std::int64_t, SpeakingTotals> secondItem = {};         // on "2 Roads"
    std::int64_t start = kMeeting;
    std::int64_t quotaSeconds = 0;          // 0: no quota
    std::vector<std::int64_t> warned = {};  // delegates told over the quota, in order
  };
  const Case cases[] = {
      {"the delegate switches his microphone off",
       [](Hall& h) { h.Speak(101), h.Wait(42), h.DelegateOff(1), h.Wait(10); },
       {{1, Spoke(42)}}},
      {"the operator closes the channel",
       [](Hall& h) { h.Speak(101), h.Wait(15), h.OperatorCloses(1), h.Wait(10); },
       {{1, Spoke(15)}}},
      {"the time limit closes it (60 s)",
       [](Hall& h) { h.Speak(105), h.Wait(90); },
       {{5, Spoke(60)}}, {}, kMeeting, 45, {5}},
      {"the channel taken for the chairman",
       [](Hall& h) {
         h.Channels(1);
         h.Speak(101), h.Wait(20), h.Speak(kChairman), h.Wait(30);
       },
       {{1, Spoke(20)}, {kChairman, Spoke(0, 0, 30)}}, {}, kMeeting, 15, {1}},  // chairing is no share
      {"a reply beside a speaker, each on his own channel",
       [](Hall& h) { h.Speak(101), h.Wait(10), h.Reply(102), h.Wait(20), h.DelegateOff(2), h.Wait(5); },
       {{1, Spoke(35)}, {2, Spoke(0, 20)}}, {}, kMeeting, 15, {1, 2}},  // a reply is his share
      {"one delegate on two channels at once speaks once",
       [](Hall& h) { h.Speak(107), h.Wait(10), h.Speak(108), h.Wait(20), h.DelegateOff(1), h.Wait(5), h.DelegateOff(2); },
       {{7, Spoke(35)}}, {}, kMeeting, 34, {7}},
      {"two channels count once against the quota",
       [](Hall& h) { h.Speak(107), h.Speak(108), h.Wait(20), h.DelegateOff(1), h.DelegateOff(2), h.Wait(5); },
       {{7, Spoke(20)}}, {}, kMeeting, 30},
      {"over the quota, told once though he speaks on and again",
       [](Hall& h) { h.Speak(101), h.Wait(30), h.DelegateOff(1), h.Speak(101), h.Wait(10), h.DelegateOff(1); },
       {{1, Spoke(40)}}, {}, kMeeting, 20, {1}},
      {"an agenda item changed during a speech splits it",
       [](Hall& h) { h.Speak(101), h.Wait(20), h.Agenda("2 Roads"), h.Wait(40), h.DelegateOff(1); },
       {{1, Spoke(60)}},
       {{1, Spoke(40)}}},
      {"a link lost: closed when it was lost, and not again when the channel frees",
       [](Hall& h) { h.Speak(101), h.Wait(30), h.LinkLost(2), h.Wait(10), h.DelegateOff(1); },
       {{1, Spoke(30)}}},
      {"the link back with the microphone still open: counted again from then, once",
       [](Hall& h) {
         h.Speak(101), h.Speak(102), h.Wait(30), h.LinkLost(2), h.Wait(10), h.DelegateOff(2), h.LinkBack(), h.Wait(20);
         h.Announce(1, 101), h.Wait(5), h.DelegateOff(1);  // the channel told again counts once
       },
       {{1, Spoke(55)}, {2, Spoke(30)}}},
      {"a restart with a speech open ends it at its last sign of life",
       [](Hall& h) { h.Speak(101), h.Wait(70), h.Crash(300), h.Wait(10); },
       {{1, Spoke(60)}}},
      {"across midnight",
       [](Hall& h) { h.Speak(101), h.Wait(50), h.DelegateOff(1); },
       {{1, Spoke(50)}}, {}, kBeforeMidnight},
      {"the meeting's end closes the open speeches",
       [](Hall& h) { h.Speak(101), h.Speak(102), h.Wait(25), h.End(), h.Wait(10); },
       {{1, Spoke(25)}, {2, Spoke(25)}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const auto folder = std::filesystem::path(testsupport::IsolateEnvironment()) / ("speeches" + std::to_string(n++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Hall hall(folder, c.start);
    hall.quotaMs = c.quotaSeconds * 1000;
    c.run(hall);
    EXPECT_EQ(hall.warned, c.warned) << c.what;
    EXPECT_EQ(hall.Seconds(), c.meeting) << c.what;
    const std::string second = "2 Roads";
    EXPECT_EQ(hall.Seconds(&second), c.secondItem) << c.what;
  }
}

}  // namespace
