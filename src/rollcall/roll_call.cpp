#include "rollcall/roll_call.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "common/string_table.h"
#include "record/record_entries.h"
#include "record/record_file.h"
#include "record/record_head.h"
#include "record/record_key.h"

namespace rollcall {
namespace {

// The progress window for as long as the object lives.
class Progress {
 public:
  Progress(RollCallHost& host, int title, int maximum) : host_(host) { host_.ProgressStart(strings::Str(title), maximum); }
  ~Progress() { host_.ProgressClose(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

 private:
  RollCallHost& host_;
};

std::int64_t IntegerAt(const db::Table& seats, int position, const char* field) {
  const db::Value value = seats.ValueAt(position, field);
  return db::IsNull(value) ? 0 : std::get<std::int64_t>(value);
}

std::int64_t UnitAt(const db::Table& seats, int position) { return IntegerAt(seats, position, "DelegateUnitID"); }

}  // namespace

RollCall::RollCall(db::ParticipantData& dm, RollCallHost& host, std::string presentText, std::string absentText)
    : dm_(dm), host_(host), presentText_(std::move(presentText)), absentText_(std::move(absentText)) {}

void RollCall::Start(Mode mode) {
  countdown_ = 0;
  mode_ = mode;
  saved_.clear();
  db::Table& seats = dm_.SeatingTable;
  {
    db::SeatRulesOff rules(dm_);
    Progress progress(host_, 12643, seats.RecordCount());
    for (seats.First(); !seats.Eof(); seats.Next()) {
      saved_.push_back({seats.AsInteger("DelegateUnitID"), seats.AsString("Present")});
      seats.Edit();
      if (mode_ == Mode::ConnectUnitId) seats.Set("DelegateUnitID", std::int64_t{0});
      seats.Set("Present", absentText_);
      seats.Post();
      host_.ProgressStep();
    }
  }
  seats.First();
  presentCount_ = 0;
  connected_.clear();
  pending_.clear();
  CallCurrentSeat();
  seats.NotifyChanged();
}

void RollCall::Finish() {
  // Presses already read count, also those still waiting for the display to show their
  // names: finishing marks them without the names.
  if (mode_ == Mode::FreeArrival) {
    const bool names = std::exchange(showNames_, false);
    while (!pending_.empty() && mode_ == Mode::FreeArrival) {
      const std::uint32_t unit = pending_.front();
      pending_.pop_front();
      HandleArrival(unit);
    }
    showNames_ = names;
  }
  AppendToRecord();
  GoIdle();
}

void RollCall::AppendToRecord() {
  const db::Table& seats = dm_.SeatingTable;
  record::RollCallEntry entry;
  entry.time = record::LocalTimeNow();
  entry.mode = static_cast<int>(mode_);
  for (int i = 0; i < seats.RecordCount(); ++i) {
    const db::Value present = seats.ValueAt(i, "Present");
    entry.seats.push_back({static_cast<std::int32_t>(IntegerAt(seats, i, "SeatNumber")), IntegerAt(seats, i, "DelegateID"),
                           UnitAt(seats, i), seats.DisplayAt(i, "DelegateNameLookup"),
                           !db::IsNull(present) && std::get<std::string>(present) == presentText_});
  }
  try {
    const auto result =
        record::AppendAnchored(dm_.DatabaseFolder(), record::RollCallObject(entry), record::InstallationKey());
    if (const std::string notice = record::AppendNotice(result); !notice.empty()) host_.ShowStop(notice);
  } catch (const std::exception& e) {
    host_.ShowStop(strings::Str(18909) + "\n" + e.what());
  }
}

void RollCall::Cancel() {
  db::Table& seats = dm_.SeatingTable;
  {
    db::SeatRulesOff rules(dm_);
    Progress progress(host_, 12644, seats.RecordCount());
    std::size_t i = 0;
    // The seating list holds the same records in the same order as at the start.
    for (seats.First(); !seats.Eof() && i < saved_.size(); seats.Next(), ++i) {
      seats.Edit();
      if (mode_ == Mode::ConnectUnitId) seats.Set("DelegateUnitID", saved_[i].unitId);
      seats.Set("Present", saved_[i].present);
      seats.Post();
      host_.ProgressStep();
    }
  }
  seats.NotifyChanged();
  seats.First();
  GoIdle();
}

void RollCall::GoIdle() {
  presentCount_ = 0;
  host_.SetWelcomeText(std::string());
  mode_ = Mode::Idle;
  pending_.clear();
}

void RollCall::UnitKeyPressed(std::uint32_t unit) {
  if (mode_ != Mode::Idle) pending_.push_back(unit);
}

void RollCall::Tick() {
  // A message waits for the operator in its own event loop, where the next tick comes:
  // the presses stay for the tick that runs after it.
  if (ticking_) return;
  ticking_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{ticking_};
  switch (mode_) {
    case Mode::Idle: return;
    case Mode::ConnectUnitId:
    case Mode::VerifyUnitId:
      while (!pending_.empty()) {
        const std::uint32_t unit = pending_.front();
        pending_.pop_front();
        HandleAtCurrentSeat(unit);
        if (mode_ == Mode::Idle) return;  // a message let the operator end the roll call
      }
      return;
    case Mode::FreeArrival:
      if (countdown_ > 0) {
        --countdown_;
        return;
      }
      if (pending_.empty()) {
        if (showNames_) host_.SetWelcomeText(std::string());
        return;
      }
      while (!pending_.empty() && mode_ == Mode::FreeArrival) {
        const std::uint32_t unit = pending_.front();
        pending_.pop_front();
        if (!HandleArrival(unit)) return;  // the name is shown for a while
      }
      return;
  }
}

void RollCall::HandleAtCurrentSeat(std::uint32_t unit) {
  db::Table& seats = dm_.SeatingTable;
  if (seats.IsEmpty()) return;
  const std::int64_t seatUnit = seats.AsInteger("DelegateUnitID");
  const std::int64_t id = unit;
  if (mode_ == Mode::VerifyUnitId) {
    if (seatUnit != id) {
      host_.ShowStop(strings::Str(12639));
    } else if (!CurrentPresent()) {
      seats.Edit();
      seats.Set("Present", presentText_);
      if (PostSeat()) ++presentCount_;
    }
    return;
  }
  const bool known = std::find(connected_.begin(), connected_.end(), unit) != connected_.end();
  if (known && seatUnit != id) {
    host_.ShowStop(strings::Str(12636));
  } else if (seatUnit != 0 && seatUnit != id) {
    host_.ShowStop(strings::Str(12637));
  } else {
    seats.Edit();
    const bool fresh = seatUnit == 0;
    if (fresh) seats.Set("DelegateUnitID", id);
    seats.Set("Present", presentText_);
    // With the seating rules active: a unit already used on another seat is refused there.
    if (PostSeat() && fresh) {
      connected_.push_back(unit);
      ++presentCount_;
    }
  }
}

bool RollCall::HandleArrival(std::uint32_t unit) {
  db::Table& seats = dm_.SeatingTable;
  const db::Table::Bookmark was = seats.GetBookmark();
  int at = -1;
  for (int i = 0; i < seats.RecordCount() && at < 0; ++i)
    if (UnitAt(seats, i) == static_cast<std::int64_t>(unit)) at = i;
  if (at < 0) {
    host_.ShowStop(strings::Str(12642));
    return true;
  }
  seats.MoveTo(at);
  if (!CurrentPresent()) {
    {
      db::SeatRulesOff rules(dm_);
      seats.Edit();
      seats.Set("Present", presentText_);
      if (PostSeat()) {
        ++presentCount_;
        LogArrival();
      }
    }
    seats.NotifyChanged();
  }
  bool goOn = true;
  if (showNames_) {
    host_.SetWelcomeText(SeatText(12640) + strings::Str(12641));
    countdown_ = 3;  // the name stays 1.5 s before the next arrival
    goOn = false;
  }
  if (was != 0) seats.GotoBookmark(was);
  return goOn;
}

void RollCall::LogArrival() {
  db::Table& seats = dm_.SeatingTable;
  const std::int64_t delegate = seats.AsInteger("DelegateID");
  if (host_.MeetingRunning() && delegate != 0)
    dm_.LogArrival(delegate, seats.AsInteger("SeatNumber"), host_.TimeOfDay());
}

bool RollCall::CurrentPresent() const { return dm_.SeatingTable.AsString("Present") == presentText_; }

bool RollCall::PostSeat() {
  db::Table& seats = dm_.SeatingTable;
  try {
    if (seats.Post()) return true;
  } catch (const db::DatabaseError& e) {
    host_.ShowStop(e.what());
  }
  if (seats.State() != db::TableState::Browse) seats.Cancel();
  return false;
}

std::string RollCall::SeatText(int prefix) const {
  const db::Table& seats = dm_.SeatingTable;
  std::string text = strings::Str(prefix) + seats.DisplayText("SeatNumber") + ", " +
                     seats.DisplayText("DelegateNameLookup");
  const std::string organisation = seats.DisplayText("DelegateOrganisationLookup");
  if (!organisation.empty()) text += ", " + organisation;
  if (prefix == 12640) text += ", ";
  return text;
}

void RollCall::CallCurrentSeat() {
  if (mode_ != Mode::ConnectUnitId && mode_ != Mode::VerifyUnitId) return;
  if (dm_.SeatingTable.IsEmpty()) return;
  host_.SetWelcomeText(SeatText(12638));
}

void RollCall::MarkAbsent() {
  db::Table& seats = dm_.SeatingTable;
  if (mode_ == Mode::Idle || seats.IsEmpty() || seats.AsString("Present") == absentText_) return;
  const bool wasPresent = CurrentPresent();
  seats.Edit();
  seats.Set("Present", absentText_);
  if (PostSeat() && wasPresent) --presentCount_;
}

void RollCall::MarkPresent() {
  db::Table& seats = dm_.SeatingTable;
  if (mode_ == Mode::Idle || mode_ == Mode::ConnectUnitId || seats.IsEmpty() || CurrentPresent()) return;
  seats.Edit();
  seats.Set("Present", presentText_);
  if (PostSeat()) ++presentCount_;
}

}  // namespace rollcall
