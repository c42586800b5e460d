/*
 * Turns "hh:mm:ss" texts into minutes of the day and into spans that wrap at midnight, pairs one
 * delegate's log entries into attendance periods, and looks fees up in a cached table of fee
 * types. FeeBand is what the reports call: it runs Periods, then Fee for each period (method 0) or
 * for their total (method 1), and joins the results into multi-line cells.
 */
#include "meeting/fee_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace fees {

std::optional<int> MinutesOfDay(const std::string& text) {
  int h = 0, m = 0, s = 0;
  char tail = 0;
  // %c catches any character after the seconds, so n is 4 only for trailing text; "10:30" gives n
  // of 2 with the seconds left at 0.
  const int n = std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail);
  if (n < 2 || n > 3 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return std::nullopt;
  // "09:15:45" gives 9 * 60 + 15 + 1 = 556.
  return h * 60 + m + (s >= 30 ? 1 : 0);
}

// 22:00 (1320) to 01:30 (90) gives 90 - 1320 + 1440 = 210; equal times give 0.
int Span(int start, int stop) { return stop - start + (stop < start ? 1440 : 0); }

StopFit FitStop(const std::string& startText, const std::vector<std::string>& entryTimes,
                const std::string& stopText) {
  const int start = MinutesOfDay(startText).value_or(0);
  const int stop = MinutesOfDay(stopText).value_or(0);
  StopFit fit;
  fit.duration = Span(start, stop);
  fit.pastMidnight = stop < start;
  // Each entry counts from the start, as the meeting runs: after midnight too.
  int latest = 0;
  for (const std::string& text : entryTimes) {
    const auto at = MinutesOfDay(text);
    if (!at) continue;
    const int since = Span(start, *at);
    // An entry that lies further from the start than the stop lies after it: start 20:00, stop
    // 21:00, entry 21:10 gives 70 > 60. The furthest such entry is kept, and a later one at the
    // same span replaces it.
    if (since > fit.duration && since >= latest) {
      latest = since;
      fit.beforeEntry = text;
    }
  }
  return fit;
}

std::vector<Period> Periods(const std::vector<LogEntry>& log) {
  std::vector<Period> out;
  // A lone last entry, an arrival with no departure, makes no period.
  for (std::size_t i = 0; i + 1 < log.size(); i += 2) {
    Period p;
    p.seat = log[i].seatNumber;
    p.arrival = log[i].eventTime;
    p.departure = log[i + 1].eventTime;
    const auto a = MinutesOfDay(p.arrival), d = MinutesOfDay(p.departure);
    // A period with an unreadable time counts 0 minutes.
    p.minutes = a && d ? Span(*a, *d) : 0;
    out.push_back(p);
  }
  return out;
}

std::optional<std::uint32_t> Fee(const FeeCache& cache, std::int64_t feeId, int minutes, int meetingMinutes,
                                 const FeeTexts& texts) {
  for (const feecache& type : cache) {
    if (type.feeTypeId != feeId) continue;
    // The rows count by their time, whatever order they were typed in.
    std::vector<feedata> rows = type.rows;
    // The stable sort keeps typed order among rows of equal time, so the loop below takes the last
    // of them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const feedata& a, const feedata& b) { return a.minutes < b.minutes; });
    float reached = 0;
    for (const feedata& row : rows) {
      // Rows at 0, 60 and 120 minutes with 90 minutes attended give the 60-minute row; attendance
      // below the first row gives 0.
      if (row.minutes > minutes) break;
      reached = row.amount;
    }
    std::optional<float> whole;
    for (const feedata& row : rows) {
      if (row.minutes == 1439) {
        whole = row.amount;
        break;
      }
    }
    // The 1439-minute row's amount applies only when the attendance lasted exactly the whole
    // meeting.
    const float amount = whole && minutes == meetingMinutes ? *whole : reached;
    // The hour method scales the amount by the minutes: 90 minutes at 20 gives 30. Any other
    // method takes the amount as it is.
    const double fee = type.method == texts.hour ? minutes * static_cast<double>(amount) / 60.0 : amount;
    // The fee is cut toward zero, and zero or negative fees give 0.
    return fee <= 0 ? 0u : static_cast<std::uint32_t>(std::trunc(fee));
  }
  return std::nullopt;
}

std::string HoursMinutes(int minutes) {
  char buf[16];
  // 6000 minutes or more give three-digit hours, which still fit the buffer.
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

namespace {

void AddLine(std::string& cell, const std::string& line) {
  // Lines of a cell are joined by CRLF.
  if (!cell.empty()) cell += "\r\n";
  cell += line;
}

std::string FeeText(const std::optional<std::uint32_t>& fee) { return fee ? std::to_string(*fee) : "----"; }

}  // namespace

FeeCells FeeBand(int method, const std::vector<LogEntry>& log, const FeeCache& cache, std::int64_t feeId,
                 int meetingMinutes, const FeeTexts& texts) {
  FeeCells cells;
  const auto periods = Periods(log);
  if (method == 0) {
    for (const Period& p : periods) {
      // Zero-minute periods get no line of their own.
      if (p.minutes == 0) continue;
      AddLine(cells.seats, std::to_string(p.seat));
      AddLine(cells.times, HoursMinutes(p.minutes));
      AddLine(cells.fees, FeeText(Fee(cache, feeId, p.minutes, meetingMinutes, texts)));
    }
  } else if (method == 1 && !log.empty()) {
    int total = 0;
    for (const Period& p : periods) total += p.minutes;
    // The chained band shows the seat of the delegate's last log entry.
    cells.seats = std::to_string(log.back().seatNumber);
    cells.times = HoursMinutes(total);
    cells.fees = FeeText(Fee(cache, feeId, total, meetingMinutes, texts));
  }
  return cells;
}

}  // namespace fees
