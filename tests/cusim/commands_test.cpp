// The simulator's text commands against a simulator that is not running (no threads).
#include <gtest/gtest.h>

#include "cusim/commands.h"

namespace cusim {
namespace {

// Commas separate items and a dash gives an inclusive range. 16777215 is accepted, 16777216 is
// not.
TEST(Commands, ParseUnitListsAndVersions) {
  EXPECT_EQ(ParseUnitList("1001-1003,2001"), (std::vector<std::uint32_t>{1001, 1002, 1003, 2001}));
  EXPECT_EQ(ParseUnitList("16777215"), (std::vector<std::uint32_t>{16777215}));
  // The bad lines are an empty string, zero, one past the top, a reversed range, an empty item,
  // letters, an open range and trailing letters.
  for (const char* bad : {"", "0", "16777216", "5-3", "1,,2", "x", "1-", "12a"}) {
    EXPECT_FALSE(ParseUnitList(bad)) << bad;
  }
  // The fraction gives the last two digits, so "1.3" becomes 130. A plain number is taken as it
  // is.
  EXPECT_EQ(ParseVersion("2.06"), 206);
  EXPECT_EQ(ParseVersion("2.05"), 205);
  EXPECT_EQ(ParseVersion("1.3"), 130);
  EXPECT_EQ(ParseVersion("124"), 124);
  EXPECT_FALSE(ParseVersion("2.06x"));
  EXPECT_FALSE(ParseVersion("-1"));
}

TEST(Commands, ChangeTheDeviceAndTheFaults) {
  SimulatorOptions options;
  options.units = {1001, 1002};
  Simulator sim(options);
  struct Case {
    const char* line;
    const char* replyStart;
  };
  // All the lines run in order against one simulator, so the checks below see the sum of their
  // effects.
  const Case cases[] = {
      {"press 1001 reply", "ok"}, {"press 1002", "ok"},
      {"press 4242", "error"},    {"vote 1001 yes", "error"},
      {"setvote 1002 4", "ok"},   {"off 1002", "ok"},
      {"battery 1001 150", "ok"}, {"firmware 2.05 1.24", "ok"},
      {"firmware x 1", "error"},  {"drop 9 after", "error"},
      {"drop 1 later 2", "error"}, {"drop 2 after 5", "ok"},
      {"wrongtype 1", "ok"},      {"corrupt 3", "ok"},
      {"delay 1 3000", "ok"},     {"silent", "ok"},
      {"baud 9600", "ok"},        {"buffer 0", "ok"},
      {"add 3000 120", "ok"},     {"add 3000", "error"},
      {"battery all 170", "ok"},  {"battery all", "error"},
      {"battery 1001 150", "ok"},
      {"micdelay 50", "ok"},      {"demo maybe", "error"},
      {"testcall 1001 late 3000", "ok"}, {"testcall 1001 slow", "error"},
      {"testcall 4242 silent", "error"},
      {"frobnicate", "error"},    {"", ""},
  };
  for (const Case& c : cases) {
    // rfind(prefix, 0) == 0 tests that the reply starts with the prefix. The empty case matches
    // any reply.
    EXPECT_EQ(RunCommand(sim, c.line).rfind(c.replyStart, 0), 0u) << c.line;
  }
  // Only the two presses for known units are queued, in command order, with the reply press first.
  sim.WithCentralUnit([](CentralUnit& u) {
    ASSERT_EQ(u.KeyQueue().size(), 2u);
    EXPECT_EQ(u.KeyQueue()[0].unit, 1001u);
    EXPECT_EQ(u.KeyQueue()[0].kind, KeyKind::kReply);
    EXPECT_EQ(u.KeyQueue()[1].kind, KeyKind::kSpeak);
    EXPECT_EQ(u.FindUnit(1002)->voteCode, 4);
    EXPECT_FALSE(u.FindUnit(1002)->on);
    // The later "battery 1001 150" overrides "battery all 170" for 1001. 1002, which is off, and
    // the added 3000 keep 170.
    EXPECT_EQ(u.FindUnit(1001)->battery, 150);
    EXPECT_EQ(u.FindUnit(1001)->testCallFault, TestCallFault::kLate);
    EXPECT_EQ(u.FindUnit(1001)->testCallDelay, std::chrono::milliseconds(3000));
    EXPECT_EQ(u.CuVersion(), 205);
    EXPECT_EQ(u.DuVersion(), 124);
    EXPECT_EQ(u.CommandBufferFree(), 0);
    EXPECT_EQ(u.FindUnit(3000)->battery, 170);
    EXPECT_EQ(u.FindUnit(1002)->battery, 170);
  });
  // The drop, wrongtype, corrupt and delay commands set these counters, and "silent" clears
  // answering.
  const Faults f = sim.CurrentFaults();
  EXPECT_EQ(f.drop, 2u);
  EXPECT_EQ(f.dropAfter, 5u);
  EXPECT_EQ(f.wrongType, 1u);
  EXPECT_EQ(f.corrupt, 3u);
  EXPECT_EQ(f.delay, 1u);
  EXPECT_EQ(f.delayBy, std::chrono::milliseconds(3000));
  EXPECT_FALSE(f.answering);
  EXPECT_EQ(sim.Baud(), 9600u);

  // status reports the silence, and clear turns answering back on.
  EXPECT_NE(RunCommand(sim, "status").find("NOT ANSWERING"), std::string::npos);
  EXPECT_EQ(RunCommand(sim, "clear"), "ok\n");
  EXPECT_TRUE(sim.CurrentFaults().answering);
  EXPECT_NE(RunCommand(sim, "help").find("press <unit>"), std::string::npos);
  bool quit = false;
  // quit reports through the optional flag pointer.
  RunCommand(sim, "quit", &quit);
  EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace cusim
