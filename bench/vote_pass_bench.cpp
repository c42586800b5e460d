// One full reading pass of a vote over 500 present voters, every one of whom has voted, with
// the controller's own threads and its polls running as in a real vote:
//   - paced at 9600 baud: the pass's time divided by the wire time of its 500 readings
//     (7 bytes out, 8 back: 15.6 ms each), printed as `vote pass: <ratio>`;
//   - unpaced: the console's own cost per reading, `vote pass unpaced: <ms> ms`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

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

struct Pass {
  double ms = 0;          // from the first reading's arrival to the 500th reading's answer
  double readingsMs = 0;  // the wire time of the readings' bytes, both ways
  double othersMs = 0;    // the wire time of every other message in the pass (polls, settings)
};

double WireMs(std::size_t bytes, unsigned baud) { return baud == 0 ? 0.0 : static_cast<double>(bytes) * 10.0 * 1000.0 / baud; }

std::optional<Pass> RunPass(unsigned baud) {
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
  }
  seats.Publish(std::move(list));
  Ignore notices;
  ConferenceController controller(linkPort, notices, seats, mirror, {false, false, false});
  controller.SetVoteDashOpen(true);
  controller.SetVoteTime(1800);
  controller.StartPolling();
  controller.Resume();
  controller.StartTicking();
  // Armed as the dashboard arms them, then every voter votes.
  controller.Vote().PrepareVoteUnits(true);
  while (controller.Vote().GetVoteJobState() != kVoteIdle) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (std::uint32_t i = 0; i < kVoters; ++i)
    sim.WithCentralUnit([&](cusim::CentralUnit& u) { u.SetVoteCode(kFirstUnit + i, static_cast<std::uint8_t>(1 + i % 3)); });
  const std::size_t from = sim.TranscriptSize();
  controller.Vote().StartVote();

  // Waits for the 500th answer to a reading, looking only at the entries that are new since
  // the last wake: the watcher shares the cores with the pass it measures.
  std::optional<cusim::TimePoint> first, last;
  std::uint32_t answers = 0;
  for (std::size_t seen = from; !last;) {
    if (!sim.WaitForTranscript(seen + 1, std::chrono::seconds(30))) break;
    const auto entries = sim.Transcript(seen);
    seen += entries.size();
    for (const auto& e : entries) {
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
  Pass pass;
  pass.ms = std::chrono::duration<double, std::milli>(*last - *first).count();
  for (const auto& e : sim.Transcript(from)) {
    if (e.time < *first || e.time > *last) continue;
    const std::size_t bytes = e.bytes.empty() ? 0 : e.bytes.size();
    (e.type == 17 ? pass.readingsMs : pass.othersMs) += WireMs(bytes, baud);
  }
  return pass;
}

}  // namespace

int main() {
  const double wireMs = kVoters * (7 + 8) * 10.0 / 9600.0 * 1000.0;
  const auto paced = RunPass(9600);
  const auto unpaced = RunPass(0);
  if (!paced || !unpaced) {
    std::fprintf(stderr, "the pass did not complete\n");
    return 1;
  }
  // The line's use over the pass: every byte's wire time, readings and the rest apart; the
  // remainder is time the line carried nothing (turnarounds on either side).
  const double idle = std::max(0.0, paced->ms - paced->readingsMs - paced->othersMs);
  std::printf("voters: %u, pass at 9600 baud: %.0f ms, wire time of its readings: %.0f ms\n", kVoters, paced->ms,
              wireMs);
  std::printf("vote pass shares: readings %.1f %%, polls and settings %.1f %%, idle %.1f %%\n",
              100.0 * paced->readingsMs / paced->ms, 100.0 * paced->othersMs / paced->ms, 100.0 * idle / paced->ms);
  std::printf("vote pass line busy: %.1f %%\n", 100.0 * (paced->readingsMs + paced->othersMs) / paced->ms);
  std::printf("vote pass unpaced: %.4f ms\n", unpaced->ms / kVoters);
  std::printf("vote pass: %.3f\n", paced->ms / wireMs);
  return 0;
}
