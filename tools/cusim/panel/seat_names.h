#pragma once
// Who sits at which simulated unit: seat numbers and delegates' names read from a database
// set's seating and delegate tables, for the panel's unit grid. No Qt header.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace cusim::panel {

struct SeatLabel {
  std::int64_t seat = 0;
  std::string name;  // first name, space, last name; empty when nobody sits there
};

using SeatLabels = std::map<std::uint32_t, SeatLabel>;  // by unit serial number

// Reads the set in `folder` without opening its tables for writing (see
// TableStore::ReadClosed). Empty, with *problem set, when the set is open in the console or
// its tables cannot be read.
SeatLabels ReadSeatLabels(const std::filesystem::path& folder, std::string* problem);

}  // namespace cusim::panel
