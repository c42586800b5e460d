/*
 * Fills an existing set folder with 5,000 delegates and 500 seated delegates through
 * ParticipantData. Callers create the set tables first and reopen the folder afterwards to
 * measure. QuietHost answers every host callback with fixed values and ends the process with exit
 * code 1 on any message, so a benchmark never stops at a question. Its MeetingState is 0 unless a
 * subclass overrides it.
 */
#pragma once
// Fills a database set with 5,000 delegates and 500 seats for the benchmarks.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/participant_data.h"

namespace benchset {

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

inline void Fill(const std::filesystem::path& folder) {
  QuietHost host;
  db::ParticipantData dm(host);
  dm.DataModuleCreate(folder);
  // First names are unique. Last names repeat every 700 delegates and organisations every 12, so
  // for example delegate 1405 gets Suku5 and Ryhmä 1.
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
  // Each seat is posted twice: first with its number alone, then with its links. Seat s gets
  // DelegateID s, OrdinaryDelegateID s and unit 100000 + s, so seat 7 is linked to 7 and unit
  // 100007.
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

}  // namespace benchset
