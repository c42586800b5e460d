// One full reading pass of a vote over 500 present voters, every one of whom has voted, with
// the controller's own threads and its polls running as in a real vote:
//   - paced at 9600 baud: the pass's time divided by the wire time of its 500 readings
//     (7 bytes out, 8 back: 15.6 ms each), printed as `vote pass: <ratio>`;
//   - unpaced: the console's own cost per reading, `vote pass unpaced: <ms> ms`.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "controller/conference_controller.h"
#include "controller/queued_notices.h"
#include "cusim/simulator.h"
#include "link/serial_link.h"
#include "platform/serial_port.h"

namespace {

using namespace controller;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kVoters = 500;
constexpr std::uint32_t kFirstUnit = 1001;

struct Defaults : OperatorSettings {
  int ReadInteger(const std::string&, int def) override { return def; }
  bool ReadBool(const std::string&, bool def) override { return def; }
};

struct Ignore : NoticeSink {
  void Post(Notice, std::int32_t, std::int32_t) override {}
};

// The time of one pass: from the first reading's arrival to the 500th reading's answer.
std::optional<double> PassMs(unsigned baud) {
  cusim::SimulatorOptions options;
  options.units.clear();
  for (std::uint32_t i = 0; i < kVoters; ++i) options.units.push_back(kFirstUnit + i);
  options.micOnDelay = std::chrono::milliseconds(0);
  cusim::Simulator sim(options);
  serialport::SerialPort port;
  seriallink::SerialLink link;
  if (!sim.Open() || !sim.Start() || !port.Open(sim.ConsolePath())) return std::nullopt;
  link.Resume(port.Fd());
  link.SetLinkOpen(true);
  SerialLinkPort linkPort(link);
  central_unit_information mirror;
  Defaults defaults;
  sim.SetBaud(baud);
  if (ConnectCentralUnit(linkPort, mirror, defaults, false) != kConnected) return std::nullopt;

  seats::SeatSnapshot seats;
  seats::SeatList list;
  for (std::uint32_t i = 0; i < kVoters; ++i) {
    seats::seatinfo seat;
    seat.unitId = kFirstUnit + i;
    seat.voteWeight = 1;
    list.seats.push_back(seat);
    list.presentVoters.push_back({static_cast<int>(i), static_cast<int>(i)});
    sim.WithCentralUnit([&](cusim::CentralUnit& u) { u.SetVoteCode(seat.unitId, static_cast<std::uint8_t>(1 + i % 3)); });
  }
  seats.Publish(std::move(list));
  Ignore notices;
  ConferenceController controller(linkPort, notices, seats, mirror, {false, false, false});
  controller.SetVoteDashOpen(true);
  controller.SetVoteTime(1800);
  controller.StartPolling();
  controller.Resume();
  controller.StartTicking();
  const std::size_t from = sim.TranscriptSize();
  controller.Vote().StartVote();

  // Waits for the 500th answer to a reading.
  std::optional<cusim::TimePoint> first, last;
  for (std::size_t seen = from; !last;) {
    if (!sim.WaitForTranscript(seen + 1, std::chrono::seconds(30))) break;
    const auto entries = sim.Transcript(seen);
    seen += entries.size();
    std::uint32_t answers = 0;
    for (const auto& e : sim.Transcript(from)) {
      if (e.type != 17) continue;
      if (e.direction == cusim::Direction::kFromConsole && !first) first = e.time;
      if (e.direction == cusim::Direction::kToConsole && ++answers == kVoters) last = e.time;
    }
  }
  controller.Vote().CancelVote({});
  controller.Terminate();
  link.SetLinkOpen(false);
  link.Suspend();
  if (!first || !last) return std::nullopt;
  return std::chrono::duration<double, std::milli>(*last - *first).count();
}

}  // namespace

int main() {
  const double wireMs = kVoters * (7 + 8) * 10.0 / 9600.0 * 1000.0;
  const auto paced = PassMs(9600);
  const auto unpaced = PassMs(0);
  if (!paced || !unpaced) {
    std::fprintf(stderr, "the pass did not complete\n");
    return 1;
  }
  std::printf("voters: %u, pass at 9600 baud: %.0f ms, wire time of its readings: %.0f ms\n", kVoters, *paced,
              wireMs);
  std::printf("vote pass unpaced: %.4f ms\n", *unpaced / kVoters);
  std::printf("vote pass: %.3f\n", *paced / wireMs);
  return 0;
}
