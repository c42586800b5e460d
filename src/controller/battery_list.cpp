/*
 * Keeps one battery row per unit, in the order units first report, and publishes a copy of the
 * rows after each change. A reset asked for from another thread only sets an atomic flag and
 * publishes an empty list; the next Update clears the rows before it records anything.
 */
#include "controller/battery_list.h"

#include "common/string_table.h"

namespace controller {

const std::string& BatteryVerdict(std::uint8_t level) {
  // A level at or above BatteryList::kLowLevel gets one text, any lower level the other.
  return strings::Str(level >= BatteryList::kLowLevel ? 1765 : 1766);
}

int BatteryList::Update(std::uint32_t unit, std::uint8_t level, const std::string& time,
                        const std::function<Description(std::uint32_t)>& describe) {
  if (resetRequested_.exchange(false, std::memory_order_acq_rel)) rows_.clear();
  std::size_t index = 0;
  while (index < rows_.size() && rows_[index].unit != unit) ++index;
  if (index == rows_.size()) {
    // describe is called only for a unit not yet listed; without it the name and seat stay empty.
    Description texts = describe ? describe(unit) : Description{};
    rows_.push_back({unit, level, std::move(texts.name), std::move(texts.seat), {}, {}});
  }
  BatteryRow& row = rows_[index];
  row.level = level;
  row.verdict = BatteryVerdict(level);
  row.time = time;
  // A reset asked for meanwhile wins: the window has emptied its table already.
  if (resetRequested_.load(std::memory_order_acquire)) return -1;
  published_.Publish(rows_);
  return static_cast<int>(index);
}

void BatteryList::Reset() {
  resetRequested_.store(false, std::memory_order_release);
  rows_.clear();
  published_.Publish({});
}

void BatteryList::RequestReset() {
  resetRequested_.store(true, std::memory_order_release);
  published_.Publish({});
}

bool BatteryList::GetBatteryRow(int index, BatteryRow& row) const {
  // Reads the published copy, not rows_; an index outside it returns false and leaves row
  // untouched.
  const auto rows = Current();
  if (index < 0 || index >= static_cast<int>(rows->size())) return false;
  row = (*rows)[static_cast<std::size_t>(index)];
  return true;
}

}  // namespace controller
