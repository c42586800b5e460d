/*
 * Turns one typed console line into an action on the simulator and a text reply. Words splits the
 * line; Number, ParseVersion, ParseUnitList and VoteCode check and convert the arguments;
 * RunCommand then compares the first word with each command in turn. Commands that read or change
 * the central unit go through the simulator's WithCentralUnit with a lambda, while fault, pacing,
 * demo and transcript commands call the simulator directly. Each non-empty reply ends in a
 * newline: "ok", an "error: ..." line, or the listing asked for.
 */
#include "cusim/commands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

#include "link/frame.h"

namespace cusim {
namespace {

// Splits on spaces, tabs, CR and LF. Runs of these count as one, and leading or trailing ones are
// skipped: "  press  1001 " gives "press" and "1001". The views point into `line` and must not
// outlive it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t start = line.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) break;
    // find_first_of returns npos for the last word, and min turns that into the line's end.
    const std::size_t end = std::min(line.find_first_of(" \t\r\n", start), line.size());
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// Plain decimal only, and the whole text must be digits: "", "12x", "-1" and "+5" all fail, as
// does any value above `max` or too large for unsigned long. Number("256", 255) gives nullopt.
std::optional<unsigned long> Number(std::string_view text, unsigned long max) {
  unsigned long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::uint16_t> ParseVersion(std::string_view text) {
  // Without a dot the text is already in hundredths, up to 9999: "206" gives 206.
  if (text.find('.') == std::string_view::npos) {
    const auto value = Number(text, 9999);
    return value ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(*value)) : std::nullopt;
  }
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > 99.99) {
    return std::nullopt;
  }
  // With a dot the value is scaled to hundredths and rounded: "2.05" gives 205 and "1.3" gives
  // 130. The 99.99 limit keeps the result within 9999.
  return static_cast<std::uint16_t>(std::lround(value * 100));
}

// Comma-separated serials and inclusive ranges: "1001-1003,2000" gives 1001, 1002, 1003, 2000.
// Duplicates are kept in the order given. A trailing comma is allowed, but an empty item elsewhere
// fails.
std::optional<std::vector<std::uint32_t>> ParseUnitList(std::string_view text) {
  std::vector<std::uint32_t> serials;
  while (!text.empty()) {
    const std::size_t comma = std::min(text.find(','), text.size());
    const std::string_view item = text.substr(0, comma);
    text = comma < text.size() ? text.substr(comma + 1) : std::string_view();
    const std::size_t dash = item.find('-');
    const auto first = Number(item.substr(0, dash), seriallink::kMaxAddress);
    const auto last =
        dash == std::string_view::npos ? first : Number(item.substr(dash + 1), seriallink::kMaxAddress);
    // Serial 0, a reversed range, or a range spanning more than 100000 fails the whole list, so a
    // single item yields at most 100001 serials.
    if (!first || !last || *first == 0 || *last < *first || *last - *first > 100'000) {
      return std::nullopt;
    }
    for (unsigned long serial = *first; serial <= *last; ++serial) {
      serials.push_back(static_cast<std::uint32_t>(serial));
    }
  }
  if (serials.empty()) return std::nullopt;
  return serials;
}

namespace {

// The words give the codes a unit reports (1 no, 2 abstain, 3 yes); a digit from 0 to 3 is also
// taken as it stands.
std::optional<std::uint8_t> VoteCode(std::string_view word) {
  if (word == "yes") return 3;
  if (word == "no") return 1;
  if (word == "abstain") return 2;
  const auto value = Number(word, 3);
  return value ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(*value)) : std::nullopt;
}

std::string Error(const std::string& text) { return "error: " + text + "\n"; }

std::string Done(bool ok, const std::string& why) { return ok ? "ok\n" : Error(why); }

}  // namespace

// The list is text only; RunCommand also takes "exit" for "quit".
const char* CommandHelp() {
  return "Commands (a unit is its serial number, e.g. 1001):\n"
         "  status                       the central unit, its settings, its queue and every unit\n"
         "  press <unit> [speak|reply]   the unit's request key (speak) or reply key\n"
         "  vote <unit> yes|no|abstain   a vote key; counts only while the vote keys are active\n"
         "                               (after type 48, before 49) and the unit is armed (16)\n"
         "  setvote <unit> <code>        sets the vote code the unit reports, 0..255, at any time\n"
         "  micoff <unit>                the delegate switches his microphone off\n"
         "  on <unit>|all                switches a unit (or all) on\n"
         "  off <unit>|all               switches a unit (or all) off: it answers nothing\n"
         "  battery <unit>|all <level>   battery level byte, 0..255 (below 187 is low); in the\n"
         "                               demo the batteries run down slowly\n"
         "  add <unit> [battery]         a new unit; remove <unit> takes one away\n"
         "  firmware <cu> <du>           firmware versions, e.g. firmware 2.05 1.30\n"
         "  micdelay <ms>                time from type 8 to the microphone being on\n"
         "  buffer <free> [capacity]     command buffer space; 'buffer 0' reports it full\n"
         "  drain <places>               the buffer drains this many places a second (0: never)\n"
         "  reading <unit> ok|silent|late|bad  how the unit answers a vote reading\n"
         "  testcall <unit> ok|silent|late [ms]  how the unit answers a unit-test call: at once,\n"
         "                               never, or late (default 5000 ms)\n"
         "  drop <n> [after <m>]         do not send the next n answers (after m more are sent)\n"
         "  wrongtype <n>                answer the next n with a wrong type\n"
         "  corrupt <n>                  corrupt one byte of the next n answers\n"
         "  short <n>                    send the next n answers one payload byte short\n"
         "  delay <n> [ms]               send the next n answers late (default 2500 ms)\n"
         "  silent                       stop answering; 'answer' answers again\n"
         "  clear                        clear every fault\n"
         "  baud <rate>|off              pace bytes at this baud rate, or not at all\n"
         "  demo on|off                  delegates ask to speak, finish and vote on their own\n"
         "  demo rollcall                every demo delegate whose unit is on presses a key once\n"
         "                               within 4 s, for a roll call\n"
         "  transcript [n]               the last n frames both ways (default 20)\n"
         "  help                         this list\n"
         "  quit                         ends the simulator\n";
}

// `quit` may be null; it is set only by quit or exit. An empty or blank line returns an empty
// string.
std::string RunCommand(Simulator& sim, std::string_view line, bool* quit) {
  const std::vector<std::string_view> w = Words(line);
  if (w.empty()) return "";
  const std::string_view cmd = w[0];
  // A missing argument reads as an empty view, which every parser rejects, so it leads to the
  // command's usage error.
  const auto arg = [&w](std::size_t i) { return i < w.size() ? w[i] : std::string_view(); };
  const auto unitArg = [&]() -> std::optional<std::uint32_t> {
    // Serial 0 passes here; whether it is refused is left to the method called.
    const auto serial = Number(arg(1), seriallink::kMaxAddress);
    if (!serial) return std::nullopt;
    return static_cast<std::uint32_t>(*serial);
  };
  const auto count = [&]() { return Number(arg(1), 1'000'000); };

  if (cmd == "help") return CommandHelp();
  if (cmd == "quit" || cmd == "exit") {
    if (quit != nullptr) *quit = true;
    return "bye\n";
  }
  if (cmd == "status") {
    const Faults f = sim.CurrentFaults();
    std::ostringstream out;
    out << sim.WithCentralUnit([](CentralUnit& u) { return u.Status(); });
    // After the central unit's own dump, one line gives the fault counters, whether answers are
    // sent, the pacing and the demo state.
    out << "faults: drop " << f.drop << ", wrong type " << f.wrongType << ", corrupt " << f.corrupt << ", short " << f.truncate
        << ", late " << f.delay << " (by " << f.delayBy.count() << " ms)"
        << (f.answering ? "" : ", NOT ANSWERING") << "; pacing "
        << (sim.Baud() == 0 ? std::string("off") : std::to_string(sim.Baud()) + " baud")
        << "; demo " << (sim.Demo() ? "on" : "off") << "\n";
    return out.str();
  }
  if (cmd == "press") {
    const auto unit = unitArg();
    // Without a second word the key is the request (speak) key.
    const std::string_view kind = arg(2).empty() ? "speak" : arg(2);
    if (!unit || (kind != "speak" && kind != "reply"))
      return Error("usage: press <unit> [speak|reply]");
    const KeyKind k = kind == "reply" ? KeyKind::kReply : KeyKind::kSpeak;
    return Done(sim.WithCentralUnit([&](CentralUnit& u) { return u.PressKey(*unit, k); }),
                "unit unknown or off");
  }
  if (cmd == "vote") {
    const auto unit = unitArg();
    const auto code = VoteCode(arg(2));
    if (!unit || !code) return Error("usage: vote <unit> yes|no|abstain");
    return Done(sim.WithCentralUnit([&](CentralUnit& u) { return u.PressVoteKey(*unit, *code); }),
                "not counted: unit unknown, off or not armed, or the vote keys are not active");
  }
  if (cmd == "setvote") {
    const auto unit = unitArg();
    // Unlike `vote`, any byte is taken, and it is set whether or not the keys are active.
    const auto code = Number(arg(2), 255);
    if (!unit || !code) return Error("usage: setvote <unit> <code 0..255>");
    return Done(sim.WithCentralUnit([&](CentralUnit& u) {
      return u.SetVoteCode(*unit, static_cast<std::uint8_t>(*code));
    }),
                "unit unknown");
  }
  if (cmd == "micoff") {
    const auto unit = unitArg();
    if (!unit) return Error("usage: micoff <unit>");
    return Done(sim.WithCentralUnit([&](CentralUnit& u) { return u.SwitchMicOff(*unit); }),
                "unit unknown");
  }
  if (cmd == "on" || cmd == "off") {
    const bool on = cmd == "on";
    // "all" is checked before the serial, so it never reaches unitArg.
    if (arg(1) == "all") {
      sim.WithCentralUnit([on](CentralUnit& u) { u.SetAllUnitsOn(on); });
      return "ok\n";
    }
    const auto unit = unitArg();
    if (!unit) return Error("usage: on|off <unit>|all");
    return Done(sim.WithCentralUnit([&](CentralUnit& u) { return u.SetUnitOn(*unit, on); }),
                "unit unknown");
  }
  if (cmd == "battery") {
    const auto level = Number(arg(2), 255);
    // With "all" but a bad level this falls through to the serial parse, which fails on "all" and
    // gives the usage error.
    if (arg(1) == "all" && level) {
      sim.WithCentralUnit([&](CentralUnit& u) {
        for (const auto& [serial, unit] : u.Units()) u.SetBattery(serial, static_cast<std::uint8_t>(*level));
      });
      return "ok\n";
    }
    const auto unit = unitArg();
    if (!unit || !level) return Error("usage: battery <unit>|all <level 0..255>");
    return Done(sim.WithCentralUnit([&](CentralUnit& u) {
      return u.SetBattery(*unit, static_cast<std::uint8_t>(*level));
    }),
                "unit unknown");
  }
  if (cmd == "add") {
    const auto unit = unitArg();
    // Without a level the unit gets 200, above the 187 that counts as low.
    const auto level = arg(2).empty() ? std::optional<unsigned long>(200) : Number(arg(2), 255);
    if (!unit || !level) return Error("usage: add <unit> [battery]");
    return Done(sim.WithCentralUnit([&](CentralUnit& u) {
      return u.AddUnit(*unit, static_cast<std::uint8_t>(*level));
    }),
                "unit exists already, or 0");
  }
  if (cmd == "remove") {
    const auto unit = unitArg();
    if (!unit) return Error("usage: remove <unit>");
    return Done(sim.WithCentralUnit([&](CentralUnit& u) { return u.RemoveUnit(*unit); }),
                "unit unknown");
  }
  if (cmd == "firmware") {
    const auto cu = ParseVersion(arg(1));
    const auto du = ParseVersion(arg(2));
    if (!cu || !du) return Error("usage: firmware <cu> <du>, e.g. firmware 2.05 1.30");
    sim.WithCentralUnit([&](CentralUnit& u) { u.SetFirmware(*cu, *du); });
    return "ok\n";
  }
  if (cmd == "micdelay") {
    const auto ms = count();
    if (!ms) return Error("usage: micdelay <ms>");
    // The ms limit comes from `count`, up to 1,000,000; 0 makes type 8 switch the microphone on at
    // once.
    sim.WithCentralUnit([&](CentralUnit& u) { u.SetMicOnDelay(std::chrono::milliseconds(*ms)); });
    return "ok\n";
  }
  if (cmd == "drain") {
    const auto rate = Number(arg(1), 1'000'000);
    if (!rate) return Error("usage: drain <places a second>");
    sim.WithCentralUnit([&](CentralUnit& u) { u.SetBufferDrainRate(static_cast<unsigned>(*rate)); });
    return "ok\n";
  }
  if (cmd == "reading") {
    const auto unit = unitArg();
    // "bad" selects the reading that reports code 4.
    static const std::pair<std::string_view, ReadingFault> kFaults[] = {
        {"ok", ReadingFault::kNone}, {"silent", ReadingFault::kSilent}, {"late", ReadingFault::kLate},
        {"bad", ReadingFault::kFails}};
    const auto fault = std::find_if(std::begin(kFaults), std::end(kFaults),
                                    [&](const auto& f) { return f.first == arg(2); });
    if (!unit || fault == std::end(kFaults)) return Error("usage: reading <unit> ok|silent|late|bad");
    return Done(sim.WithCentralUnit([&](CentralUnit& u) { return u.SetReadingFault(*unit, fault->second); }),
                "unit unknown");
  }
  if (cmd == "testcall") {
    const auto unit = unitArg();
    static const std::pair<std::string_view, TestCallFault> kFaults[] = {
        {"ok", TestCallFault::kNone}, {"silent", TestCallFault::kSilent}, {"late", TestCallFault::kLate}};
    const auto fault = std::find_if(std::begin(kFaults), std::end(kFaults),
                                    [&](const auto& f) { return f.first == arg(2); });
    // Without ms the delay is kLateTestAnswer; the value is also stored for "ok" and "silent",
    // where it is not used.
    const auto ms = arg(3).empty() ? std::optional<unsigned long>(kLateTestAnswer.count()) : Number(arg(3), 600'000);
    if (!unit || fault == std::end(kFaults) || !ms) return Error("usage: testcall <unit> ok|silent|late [ms]");
    return Done(sim.WithCentralUnit([&](CentralUnit& u) {
                  return u.SetTestCallFault(*unit, fault->second, std::chrono::milliseconds(*ms));
                }),
                "unit unknown");
  }
  if (cmd == "buffer") {
    const auto freeSpace = Number(arg(1), 0xFFFF);
    if (!freeSpace) return Error("usage: buffer <free> [capacity]");
    sim.WithCentralUnit([&](CentralUnit& u) {
      // Without a second word the capacity stays as it is; a second word that does not parse also
      // keeps the current capacity, and the command still answers ok.
      const auto capacity = arg(2).empty() ? std::optional<unsigned long>(u.CommandBufferCapacity())
                                           : Number(arg(2), 0xFFFF);
      u.SetCommandBuffer(static_cast<std::uint16_t>(*freeSpace),
                         static_cast<std::uint16_t>(capacity.value_or(u.CommandBufferCapacity())));
    });
    return "ok\n";
  }
  if (cmd == "drop" || cmd == "wrongtype" || cmd == "corrupt" || cmd == "short" || cmd == "delay") {
    const auto n = count();
    if (!n) return Error("usage: " + std::string(cmd) + " <n>");
    const auto times = static_cast<unsigned>(*n);
    if (cmd == "drop") {
      // "drop n" drops at once; "drop n after m" lets m more answers through first; any other
      // second word is a usage error.
      const auto after = arg(2).empty()     ? std::optional<unsigned long>(0)
                         : arg(2) == "after" ? Number(arg(3), 1'000'000)
                                             : std::nullopt;
      if (!after) return Error("usage: drop <n> [after <m>]");
      sim.DropAnswers(times, static_cast<unsigned>(*after));
    }
    if (cmd == "wrongtype") sim.WrongTypeAnswers(times);
    if (cmd == "corrupt") sim.CorruptAnswers(times);
    if (cmd == "short") sim.ShortAnswers(times);
    if (cmd == "delay") {
      // Without ms the answers are held back by kLateAnswer; at most 600000 ms is taken.
      const auto ms = arg(2).empty() ? std::optional<unsigned long>(kLateAnswer.count())
                                     : Number(arg(2), 600'000);
      if (!ms) return Error("usage: delay <n> [ms]");
      sim.DelayAnswers(times, std::chrono::milliseconds(*ms));
    }
    return "ok\n";
  }
  if (cmd == "silent" || cmd == "answer") {
    sim.SetAnswering(cmd == "answer");
    return "ok\n";
  }
  if (cmd == "clear") {
    sim.ClearFaults();
    return "ok\n";
  }
  if (cmd == "baud") {
    if (arg(1) == "off") {
      sim.SetBaud(0);
      return "ok\n";
    }
    const auto baud = Number(arg(1), 4'000'000);
    // 0 is refused as a number; only "off" turns pacing off.
    if (!baud || *baud == 0) return Error("usage: baud <rate>|off");
    sim.SetBaud(static_cast<unsigned>(*baud));
    return "ok\n";
  }
  if (cmd == "demo") {
    // A roll call is refused while the demo is off.
    if (arg(1) == "rollcall") return sim.DemoRollCall() ? "ok\n" : Error("demo is off");
    if (arg(1) != "on" && arg(1) != "off") return Error("usage: demo on|off|rollcall");
    sim.SetDemo(arg(1) == "on");
    return "ok\n";
  }
  if (cmd == "transcript") {
    const auto n = arg(1).empty() ? std::optional<unsigned long>(20) : count();
    if (!n) return Error("usage: transcript [n]");
    const std::size_t size = sim.TranscriptSize();
    // The last n of the transcript: with 50 frames and n 20, listing starts at entry 30; with
    // fewer than n frames, at 0.
    const std::size_t from = size > *n ? size - *n : 0;
    std::string out;
    for (const TranscriptEntry& e : sim.Transcript(from))
      out += FormatEntry(e, sim.Origin()) + "\n";
    return out.empty() ? "no frames yet\n" : out;
  }
  return Error("unknown command '" + std::string(cmd) + "' (help lists them)");
}

}  // namespace cusim
