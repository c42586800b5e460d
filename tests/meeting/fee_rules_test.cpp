#include <gtest/gtest.h>

#include "meeting/fee_rules.h"

namespace {

using namespace fees;

const FeeTexts kTexts{"Tunti", "Jakso"};

FeeCache Cache() {
  return {{1, "Jakso", {{60, 50.0f}, {1439, 120.0f}}},  // by the period
          {2, "Tunti", {{0, 30.0f}}},                    // by the hour
          {3, "Tunti", {{0, 20.0f}, {60, 40.0f}}}};
}

TEST(Fee, TableOfCases) {
  struct Case {
    std::int64_t feeId;
    int minutes;
    int meeting;
    std::optional<std::uint32_t> fee;
  };
  const Case cases[] = {
      {1, 180, 180, 120},  // present all the meeting: the whole-meeting row
      {1, 90, 180, 50},    // reached the 01:00 row
      {1, 30, 180, 0},     // reached no row
      {1, 1439, 180, 120}, // the 23:59 row is also reached by time
      {2, 90, 180, 45},    // 90 * 30 / 60
      {2, 100, 180, 50},
      {3, 59, 180, 19},    // 59 * 20 / 60 = 19.67, truncated
      {3, 90, 180, 60},    // the 01:00 row's amount per hour
      {9, 90, 180, std::nullopt},  // no such fee type
  };
  for (const Case& c : cases)
    EXPECT_EQ(Fee(Cache(), c.feeId, c.minutes, c.meeting, kTexts), c.fee) << c.feeId << " " << c.minutes;
}

TEST(Fee, RowsCountByTimeWhateverOrderTheyWereTypedIn) {
  // The same rows typed in opposite orders, and a type whose rows were typed shuffled.
  const FeeCache cache = {{1, "Jakso", {{60, 50.0f}, {1439, 120.0f}}},
                          {2, "Jakso", {{1439, 120.0f}, {60, 50.0f}}},
                          {3, "Tunti", {{120, 40.0f}, {0, 20.0f}, {60, 30.0f}}}};
  struct Case {
    std::int64_t feeId;
    int minutes;
    std::uint32_t fee;
  };
  const Case cases[] = {
      {1, 89, 50}, {2, 89, 50},      // 1 h 29 min reaches the 01:00 row in both
      {1, 30, 0}, {2, 30, 0},        // below every row
      {1, 180, 120}, {2, 180, 120},  // the whole meeting
      {3, 30, 10},                   // 00:00 row: 30 * 20 / 60
      {3, 90, 45},                   // 01:00 row: 90 * 30 / 60
      {3, 150, 100},                 // 02:00 row: 150 * 40 / 60
  };
  for (const Case& c : cases) EXPECT_EQ(Fee(cache, c.feeId, c.minutes, 180, kTexts), c.fee) << c.feeId << " " << c.minutes;
}

TEST(Fee, AStopTimeFitsOnlyAfterEveryLogEntry) {
  struct Case {
    const char* start;
    std::vector<std::string> entries;
    const char* stop;
    int duration;
    bool pastMidnight;
    std::optional<std::string> beforeEntry;
  };
  const Case cases[] = {
      {"15:38:00", {"15:38:00"}, "16:08:00", 30, false, std::nullopt},
      {"15:38:00", {"15:38:00"}, "14:38:00", 1380, true, std::nullopt},  // asks: 23 h
      {"23:50:00", {"23:50:00", "00:05:00"}, "00:20:00", 30, true, std::nullopt},
      // An arrival after the typed stop: its attendance would be negative.
      {"15:20:00", {"15:20:00", "15:31:00"}, "15:25:00", 5, false, "15:31:00"},
      {"23:50:00", {"23:50:00", "00:25:00"}, "00:20:00", 30, true, "00:25:00"},
      {"15:20:00", {"15:20:00", "15:31:40"}, "15:31:00", 11, false, "15:31:40"},  // 15:32 by the minute
      {"15:20:00", {"15:20:00", "15:31:20"}, "15:31:00", 11, false, std::nullopt},
      {"15:20:00", {"15:20:00"}, "15:20:00", 0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    const StopFit fit = FitStop(c.start, c.entries, c.stop);
    EXPECT_EQ(fit.duration, c.duration) << c.start << " " << c.stop;
    EXPECT_EQ(fit.pastMidnight, c.pastMidnight) << c.start << " " << c.stop;
    EXPECT_EQ(fit.beforeEntry, c.beforeEntry) << c.start << " " << c.stop;
  }
}

TEST(Fee, MinutesRoundAtThirtySecondsAndWrapAtMidnight) {
  EXPECT_EQ(MinutesOfDay("09:00:29"), 540);
  EXPECT_EQ(MinutesOfDay("09:00:30"), 541);
  EXPECT_EQ(MinutesOfDay("23:59:59"), 1440);
  EXPECT_FALSE(MinutesOfDay("soon").has_value());
  EXPECT_EQ(Span(23 * 60 + 50, 20), 30);
  const auto periods = Periods({{4, "23:50:00"}, {4, "00:20:00"}, {5, "01:00:00"}});
  ASSERT_EQ(periods.size(), 1u);  // the last arrival has no departure yet
  EXPECT_EQ(periods[0].minutes, 30);
}

TEST(Fee, IndividualAndChainedBands) {
  // Two periods of 40 and 50 minutes, and one of no length.
  const std::vector<LogEntry> log = {{3, "10:00:00"}, {3, "10:40:00"}, {7, "11:00:00"},
                                     {7, "11:50:00"}, {7, "12:00:00"}, {7, "12:00:10"}};
  const FeeCells individual = FeeBand(0, log, Cache(), 2, 180, kTexts);
  EXPECT_EQ(individual.seats, "3\r\n7");
  EXPECT_EQ(individual.times, "00:40\r\n00:50");
  EXPECT_EQ(individual.fees, "20\r\n25");
  const FeeCells chained = FeeBand(1, log, Cache(), 2, 180, kTexts);
  EXPECT_EQ(chained.seats, "7");
  EXPECT_EQ(chained.times, "01:30");
  EXPECT_EQ(chained.fees, "45");
  EXPECT_EQ(FeeBand(1, log, Cache(), 99, 180, kTexts).fees, "----");
  const FeeCells none = FeeBand(2, log, Cache(), 2, 180, kTexts);
  EXPECT_TRUE(none.seats.empty() && none.times.empty() && none.fees.empty());
}

}  // namespace
