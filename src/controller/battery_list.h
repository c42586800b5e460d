#pragma once
// The battery levels of the delegate units whose keys were pressed, one row per unit
// in the order they were first seen.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/published.h"

namespace controller {

struct BatteryRow {
  std::uint32_t unit = 0;
  std::uint8_t level = 0;  // below 187 counts as low
};

class BatteryList {
 public:
  using Rows = std::vector<BatteryRow>;
  static constexpr std::uint8_t kLowLevel = 187;

  // Controller thread: records a level; returns the row index.
  int Update(std::uint32_t unit, std::uint8_t level);
  void Reset();
  // Any thread: the newest complete copy.
  std::shared_ptr<const Rows> Current() const { return published_.Current(); }
  bool GetBatteryRow(int index, BatteryRow& row) const;

 private:
  Rows rows_;
  Published<Rows> published_;
};

}  // namespace controller
