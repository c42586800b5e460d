// make-demo-set <database root>: gives a demo profile a set of 60 delegates seated at
// seats 1-60 on the delegate units 1001-1060 that the simulator knows by default.
// A set that already has delegates is left as it is. --help prints the usage; any other
// option is refused with it.

#include <cstdio>
#include <string>
#include <string_view>

#include "common/string_table.h"
#include "database/dm1.h"
#include "database/set_list.h"

namespace {

struct Host : db::DataModuleHost {
  db::SeatEditNotes notes;
  db::MsgAnswer ShowMessage(const std::string& text, db::MsgIcon, db::MsgButtons) override {
    std::fprintf(stderr, "make-demo-set: %s\n", text.c_str());
    return db::MsgAnswer::Ok;
  }
  int MeetingState() const override { return 0; }
  std::string TimeOfDayText() const override { return "00:00:00"; }
  db::SeatEditNotes& SeatNotes() override { return notes; }
  void LookupListChanged(const std::string&, const std::vector<std::string>&, bool) override {}
};

const char* const kFirst[] = {"Aino", "Eero", "Helmi", "Ilkka", "Kaisa", "Lauri", "Maija", "Olli", "Riikka", "Timo"};
const char* const kLast[] = {"Aaltonen", "Heikkinen", "Järvinen", "Koskinen", "Laine",
                             "Mäkelä", "Nieminen", "Salminen"};
const char* const kGroups[] = {"Sininen ryhmä", "Vihreä ryhmä", "Punainen ryhmä", "Keltainen ryhmä"};
const char* const kFunctions[] = {"Jäsen", "Jäsen", "Jäsen", "Varapuheenjohtaja"};

void Usage(std::FILE* out) {
  std::fprintf(out,
               "usage: make-demo-set <database root>\n"
               "Gives the database set of the root 60 demo delegates seated on the simulator's units.\n"
               "  --help  this text\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    Usage(stdout);
    return 0;
  }
  // A root starting with '-' is an option this program does not know (give ./-x for such a folder).
  if (argc != 2 || argv[1][0] == '-') {
    if (argc >= 2 && argv[1][0] == '-') std::fprintf(stderr, "make-demo-set: unknown option %s\n", argv[1]);
    Usage(stderr);
    return 2;
  }
  try {
    const auto sets = db::PrepareDatabaseSets(argv[1], 0, strings::Str(15000));
    Host host;
    db::TDM1 dm(host);
    dm.SetNewSeatPresent(strings::Str(11200));
    dm.SetNewSeatVoting(strings::Str(11200));
    dm.DataModuleCreate(sets.currentFolder);
    if (!dm.DelegateTable.Active()) {
      std::fprintf(stderr, "make-demo-set: the tables of %s do not open\n", sets.currentFolder.c_str());
      return 1;
    }
    if (dm.DelegateCount() > 0) return 0;
    for (const char* group : kGroups) {
      dm.OrganisationTable.Insert();
      dm.OrganisationTable.Set("OrganisationName", std::string(group));
      dm.OrganisationTable.Post();
    }
    for (const char* function : {"Jäsen", "Varapuheenjohtaja"}) {
      dm.FunctionTable.Insert();
      dm.FunctionTable.Set("FunctionName", std::string(function));
      dm.FunctionTable.Post();
    }
    for (const char* time : {"00:01:00", "00:02:00", "00:03:00", "00:05:00"}) {
      dm.SpeakingTimeTable.Insert();
      dm.SpeakingTimeTable.SetText("SpeakingTimeData", time);
      dm.SpeakingTimeTable.Post();
    }
    dm.DelegateTable.Store().Batch([&] {
      for (int i = 0; i < 60; ++i) {
        auto& d = dm.DelegateTable;
        d.Insert();
        d.Set("FirstName", std::string(kFirst[i % 10]));
        d.Set("LastName", std::string(kLast[(i / 10 + i) % 8]));
        d.Set("Organisation", std::string(kGroups[i % 4]));
        d.Set("Function", std::string(kFunctions[i % 4]));
        d.Set("VoteWeight", 1.0);
        d.SetText("SpeakingTime", "00:02:00");
        d.SetText("ReplyTime", "00:01:00");
        d.Post();
      }
    });
    dm.SeatingTable.Store().Batch([&] {
      for (std::int64_t seat = 1; seat <= 60; ++seat) {
        auto& s = dm.SeatingTable;
        s.Insert();
        s.Set("SeatNumber", seat);
        s.Post();
        s.Set("OrdinaryDelegateID", seat);
        s.Set("DelegateID", seat);
        s.Set("DelegateUnitID", std::int64_t{1000} + seat);
        s.Post();
      }
    });
    std::printf("make-demo-set: 60 delegates seated in %s\n", sets.currentFolder.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-demo-set: %s\n", e.what());
    return 1;
  }
  return 0;
}
