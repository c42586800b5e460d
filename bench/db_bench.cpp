// Creates a set of 5,000 delegates and 500 seats in a temporary folder, then measures
// opening it and posting a seat through the seat rules.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "database/seat_flags.h"
#include "common/string_table.h"
#include "database/participant_data.h"
#include "database/participant_schema.h"
#include "bench_set.h"

namespace {

// Converts a clock interval to fractional milliseconds, so sub-millisecond post times keep their
// digits.
double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main() {
  // The process id keeps concurrent runs in separate folders. Any leftover from an earlier run
  // with the same id is removed before the tables are created.
  const auto folder = std::filesystem::temp_directory_path() / ("db-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  db::schema::CreateSetTables(folder);
  benchset::Fill(folder);

  // A second ParticipantData opens the filled folder. Only DataModuleCreate and the move to the
  // first seat are timed as the open.
  benchset::QuietHost host;
  db::ParticipantData dm(host);
  const auto t0 = std::chrono::steady_clock::now();
  dm.DataModuleCreate(folder);
  dm.SeatingTable.First();
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("open set: %.1f ms\n", Ms(t1 - t0));

  const std::string present = db::SeatFlagYes(), absent = db::SeatFlagNo();
  const auto p0 = std::chrono::steady_clock::now();
  // Rows alternate: even rows are marked absent and odd rows present. With seat rules active, each
  // post goes through them.
  for (int i = 0; i < 500; ++i) {
    dm.SeatingTable.MoveTo(i);
    dm.SeatingTable.Set("Present", i % 2 ? present : absent);
    // A rejected post ends the run with code 1 before any post time is printed.
    if (!dm.SeatingTable.Post()) return 1;
  }
  const auto p1 = std::chrono::steady_clock::now();
  // This is the mean of one post, the total of 500 divided by 500.
  std::printf("seat post with rules: %.3f ms\n", Ms(p1 - p0) / 500);
  dm.CloseTables();
  std::filesystem::remove_all(folder);
  return 0;
}
