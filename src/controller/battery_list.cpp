#include "controller/battery_list.h"

namespace controller {

int BatteryList::Update(std::uint32_t unit, std::uint8_t level) {
  int index = 0;
  for (; index < static_cast<int>(rows_.size()); ++index)
    if (rows_[static_cast<std::size_t>(index)].unit == unit) break;
  if (index == static_cast<int>(rows_.size())) rows_.push_back({unit, level});
  rows_[static_cast<std::size_t>(index)].level = level;
  published_.Publish(rows_);
  return index;
}

void BatteryList::Reset() {
  rows_.clear();
  published_.Publish({});
}

bool BatteryList::GetBatteryRow(int index, BatteryRow& row) const {
  const auto rows = Current();
  if (index < 0 || index >= static_cast<int>(rows->size())) return false;
  row = (*rows)[static_cast<std::size_t>(index)];
  return true;
}

}  // namespace controller
