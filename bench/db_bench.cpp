// Creates a set of 5,000 delegates and 500 seats in a temporary folder, then measures
// opening it and posting a seat through the seat rules.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "common/string_table.h"
#include "database/dm1.h"
#include "database/participant_schema.h"

namespace {

struct QuietHost : db::DataModuleHost {
  db::SeatEditNotes notes;
  db::MsgAnswer ShowMessage(const std::string& text, db::MsgIcon, db::MsgButtons) override {
    std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
    std::exit(1);
  }
  int MeetingState() const override { return 0; }
  std::string TimeOfDayText() const override { return "12:00:00"; }
  db::SeatEditNotes& SeatNotes() override { return notes; }
  void LookupListChanged(const std::string&, const std::vector<std::string>&, bool) override {}
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Fill(const std::filesystem::path& folder) {
  QuietHost host;
  db::TDM1 dm(host);
  dm.DataModuleCreate(folder);
  dm.DelegateTable.Store().Batch([&] {
    for (int i = 0; i < 5000; ++i) {
      dm.DelegateTable.Insert();
      dm.DelegateTable.Set("FirstName", "Etu" + std::to_string(i));
      dm.DelegateTable.Set("LastName", "Suku" + std::to_string(i % 700));
      dm.DelegateTable.Set("Organisation", "Ryhmä " + std::to_string(i % 12));
      dm.DelegateTable.Set("VoteWeight", 1.0);
      dm.DelegateTable.Post();
    }
  });
  dm.SeatingTable.Store().Batch([&] {
    for (int s = 1; s <= 500; ++s) {
      dm.SeatingTable.Insert();
      dm.SeatingTable.Set("SeatNumber", std::int64_t{s});
      dm.SeatingTable.Post();
      dm.SeatingTable.Set("DelegateID", std::int64_t{s});
      dm.SeatingTable.Set("OrdinaryDelegateID", std::int64_t{s});
      dm.SeatingTable.Set("DelegateUnitID", std::int64_t{100000 + s});
      dm.SeatingTable.Post();
    }
  });
}

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / ("db-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  db::schema::CreateSetTables(folder);
  Fill(folder);

  QuietHost host;
  db::TDM1 dm(host);
  const auto t0 = std::chrono::steady_clock::now();
  dm.DataModuleCreate(folder);
  dm.SeatingTable.First();
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("open set: %.1f ms\n", Ms(t1 - t0));

  const std::string present = strings::Str(11200), absent = strings::Str(11201);
  const auto p0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 500; ++i) {
    dm.SeatingTable.MoveTo(i);
    dm.SeatingTable.Set("Present", i % 2 ? present : absent);
    if (!dm.SeatingTable.Post()) return 1;
  }
  const auto p1 = std::chrono::steady_clock::now();
  std::printf("seat post with rules: %.3f ms\n", Ms(p1 - p0) / 500);
  dm.CloseTables();
  std::filesystem::remove_all(folder);
  return 0;
}
