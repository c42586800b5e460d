// make-demo-set <database root>: gives a demo profile a set of 60 delegates seated at
// seats 1-60 on the delegate units 1001-1060 that the simulator knows by default, and a
// seat view "Istuntosali" of those seats in five curved rows, whose id it prints.
// A set that already has delegates, and a view of that name, are left as they are. --help prints the usage; any other
// option is refused with it.

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/string_table.h"
#include "database/participant_data.h"
#include "database/seat_flags.h"
#include "database/set_list.h"
#include "seatviews/seat_view_store.h"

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

constexpr const char* kHallName = "Istuntosali";

// One seat of the hall, its middle at (x, y), turned to face the chairman: a grey square
// while present, a small dark disc in it that shows the vote (green yes; red no and yellow
// abstain in the yes disc's place).
seatviews::ViewSeat HallSeat(double x, double y, int angle) {
  constexpr int kSquare = 30, kDisc = 18;
  const double turn = angle * std::acos(-1.0) / 180;
  const double half = kSquare / 2.0;
  seatviews::SeatObject present;
  present.shape = seatviews::kSquare;
  present.xSize = present.ySize = kSquare;
  // The square turns about its anchor corner: the corner goes where the middle ends up.
  present.xPos = static_cast<int>(std::lround(x - (half * std::cos(turn) - half * std::sin(turn))));
  present.yPos = static_cast<int>(std::lround(y - (half * std::sin(turn) + half * std::cos(turn))));
  present.angle = angle;
  present.onColor = 0x909090;
  present.offColor = 0x303030;
  present.onOutlineColor = present.offOutlineColor = 0x606060;
  present.onOutlineWidth = present.offOutlineWidth = 1;
  seatviews::SeatObject yes;
  yes.shape = seatviews::kCircle;
  yes.xSize = yes.ySize = kDisc;
  yes.xPos = static_cast<int>(std::lround(x - kDisc / 2.0));
  yes.yPos = static_cast<int>(std::lround(y - kDisc / 2.0));
  yes.onColor = 0x00C000;
  yes.offColor = 0x505050;
  seatviews::SeatObject no = yes, abstain = yes;
  no.shape = abstain.shape = static_cast<std::int8_t>(~seatviews::kCircle);
  no.onColor = 0x0000E0;
  abstain.onColor = 0x00E0E0;
  seatviews::ViewSeat seat(nullptr, true);
  int k = 0;
  for (const auto& o : {present, yes, no, abstain}) seat.SetProperties(k++, o);
  seat.SetVisible(true);
  return seat;
}

// The hall view in the root's seat-view tables: seats 1-60 in five rows of twelve, front
// row first, each row from left to right on an arc around the chairman's place.
std::int64_t DrawHall(const std::string& root) {
  Host host;
  seatviews::SeatViewStore views(host);
  seatviews::ViewList list;
  if (!views.DataModuleCreate(root, strings::Str(6220), 0, list)) return 0;
  for (const auto& v : list)
    if (v.ViewName == kHallName) return v.ViewID;
  constexpr int kWidth = 820, kHeight = 440;
  constexpr double kMiddleX = kWidth / 2.0, kMiddleY = 420;
  seatviews::SeatMap seats;
  for (int row = 0; row < 5; ++row) {
    const double radius = 150 + 55 * row;
    for (int i = 0; i < 12; ++i) {
      const double degrees = 195 + i * 150.0 / 11;  // left to right over the top
      const double t = degrees * std::acos(-1.0) / 180;
      const int angle = (static_cast<int>(std::lround(degrees)) - 270 + 360) % 360;
      seats.emplace(static_cast<unsigned>(row * 12 + i + 1),
                    HallSeat(kMiddleX + radius * std::cos(t), kMiddleY + radius * std::sin(t), angle));
    }
  }
  views.LocateView(views.CreateView(kHallName, false));
  views.SaveViewFields(kWidth, kHeight, "", 0x202020);
  views.SaveSeats(seats);
  return views.CurrentViewID();
}

void Usage(std::FILE* out) {
  std::fprintf(out,
               "usage: make-demo-set <database root>\n"
               "Gives the database set of the root 60 demo delegates seated on the simulator's units,\n"
               "and the root a seat view of their seats; prints that view's id.\n"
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
    db::ParticipantData dm(host);
    dm.SetNewSeatPresent(db::SeatFlagYes());
    dm.SetNewSeatVoting(db::SeatFlagYes());
    dm.DataModuleCreate(sets.currentFolder);
    if (!dm.DelegateTable.Active()) {
      std::fprintf(stderr, "make-demo-set: the tables of %s do not open\n", sets.currentFolder.c_str());
      return 1;
    }
    if (const std::int64_t hall = DrawHall(argv[1]))
      std::printf("make-demo-set: seat view %lld %s\n", static_cast<long long>(hall), kHallName);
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
