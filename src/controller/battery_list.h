#pragma once
// The battery levels of the delegate units whose keys were pressed, one row per unit
// in the order they were first seen, with the texts the battery window shows.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/published.h"

namespace controller {

struct BatteryRow {
  std::uint32_t unit = 0;
  std::uint8_t level = 0;  // below 187 counts as low
  std::string name;        // the seated delegate, the chairman's or priority unit, or the unit number
  std::string seat;        // the seat number, or "-" for a unit without a seat
  std::string verdict;     // good or low
  std::string time;        // "hh:mm:ss" of the last report
};

class BatteryList {
 public:
  using Rows = std::vector<BatteryRow>;
  static constexpr std::uint8_t kLowLevel = 187;

  // Name and seat texts of a unit seen for the first time.
  struct Description {
    std::string name, seat;
  };

  // Controller thread: records a level reported at `time`; a new unit is appended with the
  // texts `describe` gives it. Returns the row index.
  int Update(std::uint32_t unit, std::uint8_t level, const std::string& time,
             const std::function<Description(std::uint32_t)>& describe);
  // Controller thread: empties the list.
  void Reset();
  // Any thread: the list reads empty at once; the controller thread empties its own rows
  // before it records the next level.
  void RequestReset();
  // Any thread: the newest complete copy.
  std::shared_ptr<const Rows> Current() const { return published_.Current(); }
  bool GetBatteryRow(int index, BatteryRow& row) const;

 private:
  Rows rows_;
  std::atomic<bool> resetRequested_{false};
  Published<Rows> published_;
};

// The verdict text of a level.
const std::string& BatteryVerdict(std::uint8_t level);

}  // namespace controller
