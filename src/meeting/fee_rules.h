#pragma once
// Attendance periods from the delegate log and the fee each participant earns.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fees {

// One fee row: an attendance time in whole minutes and the amount it earns.
struct feedata {
  int minutes = 0;
  float amount = 0;
};

// One fee type with its method text and its rows (in any order: the fee takes them by time).
struct feecache {
  std::int64_t feeTypeId = 0;
  std::string method;
  std::vector<feedata> rows;
};
using FeeCache = std::vector<feecache>;

// Minutes of the day of a "hh:mm:ss" text: hours * 60 + minutes, plus one when the
// seconds are 30 or more. nullopt for a text that is not a time.
std::optional<int> MinutesOfDay(const std::string& timeText);

// Minutes from start to stop, across midnight when stop is earlier.
int Span(int startMinutes, int stopMinutes);

// How a stop time fits a meeting that started at startText and whose log holds entries
// at entryTimes: the duration it gives, whether it crosses midnight, and the latest entry
// when it comes before that entry (an attendance would end before it began).
struct StopFit {
  int duration = 0;
  bool pastMidnight = false;
  std::optional<std::string> beforeEntry;
};
StopFit FitStop(const std::string& startText, const std::vector<std::string>& entryTimes,
                const std::string& stopText);

struct LogEntry {
  std::int64_t seatNumber = 0;
  std::string eventTime;
};

struct Period {
  std::int64_t seat = 0;  // the seat of the arrival
  std::string arrival, departure;
  int minutes = 0;
};

// The log of one delegate taken two by two: arrival, departure. An arrival without a
// departure makes no period.
std::vector<Period> Periods(const std::vector<LogEntry>& log);

struct FeeTexts {
  std::string hour, period;  // the method texts of "by the hour" and "by the period"
};

// The fee for an attendance of minutes; nullopt when no fee type has the id. The type's rows
// are walked by their time: the last row not above the minutes gives the amount.
std::optional<std::uint32_t> Fee(const FeeCache& cache, std::int64_t feeId, int minutes, int meetingMinutes,
                                 const FeeTexts& texts);

// The three multi-line cells of one participant's fee band.
struct FeeCells {
  std::string seats, times, fees;
};

// method: 0 individual, 1 chained, anything else no rows.
FeeCells FeeBand(int method, const std::vector<LogEntry>& log, const FeeCache& cache, std::int64_t feeId,
                 int meetingMinutes, const FeeTexts& texts);

// "hh:mm" of a number of minutes.
std::string HoursMinutes(int minutes);

}  // namespace fees
