/*
 * Runs a roll call over the seating table. Start saves each seat's unit id and Present value by
 * bookmark and marks every seat absent in one batch; key presses queue in pending_ and are handled
 * on Tick, at the seat under the cursor when connecting or verifying, at the unit's own seat in
 * free arrival. Finish appends the result to the record, and Cancel writes the saved values back.
 * walking_ and handling_ keep ticks and manual marks out while a seat walk or press handling runs,
 * since the host's progress window and messages can run nested event loops. presentCount_ is
 * recounted from the table after each change.
 */
#include "rollcall/roll_call.h"

#include <algorithm>
#include <functional>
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
  // ProgressClose runs on every exit from WalkSeats, including the DatabaseError thrown out of the
  // batch.
  Progress(RollCallHost& host, int title, int maximum) : host_(host) { host_.ProgressStart(strings::Str(title), maximum); }
  ~Progress() { host_.ProgressClose(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

 private:
  RollCallHost& host_;
};

std::int64_t IntegerAt(const db::Table& seats, int position, const char* field) {
  const db::Value value = seats.ValueAt(position, field);
  // A null reads as 0, so a seat without a unit compares as unit 0; a non-null value must hold an
  // int64 or std::get throws.
  return db::IsNull(value) ? 0 : std::get<std::int64_t>(value);
}

std::int64_t UnitAt(const db::Table& seats, int position) { return IntegerAt(seats, position, "DelegateUnitID"); }

// Holds the ticks off while Start or Cancel walks the seats.
class WalkGuard {
 public:
  // walking_ stays true for the scope and is cleared also when the walk throws; Tick, ReadyForMark
  // and the dashboard's tick check it.
  explicit WalkGuard(bool& walking) : walking_(walking) { walking_ = true; }
  ~WalkGuard() { walking_ = false; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

 private:
  bool& walking_;
};

}  // namespace

RollCall::RollCall(db::ParticipantData& dm, RollCallHost& host, std::string presentText, std::string absentText)
    : dm_(dm), host_(host), presentText_(std::move(presentText)), absentText_(std::move(absentText)) {}

void RollCall::Start(Mode mode) {
  // A previous roll call's state, its finished result included, is dropped before the walk.
  countdown_ = 0;
  mode_ = mode;
  saved_.clear();
  pending_.clear();
  connected_.clear();
  greetings_.clear();
  greeted_.clear();
  presentCount_ = 0;
  hasResult_ = false;
  db::Table& seats = dm_.SeatingTable;
  std::vector<db::Table::Bookmark> records;
  // Bookmarks are taken first because the walk moves the cursor; the change lambda indexes records
  // by the same i it is called with.
  for (int i = 0; i < seats.RecordCount(); ++i) records.push_back(seats.BookmarkAt(i));
  const std::string failure = WalkSeats(12643, records, [&](std::size_t i) {
    // Only seats the walk reaches get an entry, each with its own bookmark, so Cancel rebuilds its
    // list from saved_ and its indices match saved_.
    saved_.push_back({records[i], seats.Get("DelegateUnitID"), seats.Get("Present")});
    // Connecting clears every unit id, so a seat's unit afterwards can only come from a press in
    // this roll call.
    if (mode_ == Mode::ConnectUnitId) seats.Set("DelegateUnitID", std::int64_t{0});
    seats.Set("Present", absentText_);
  });
  if (!failure.empty()) {
    // The saved values are dropped and the roll call goes idle before the message is shown.
    saved_.clear();
    GoIdle();
    host_.ShowStop(failure);
    return;
  }
  // The walk leaves the cursor on the first seat, so connecting or verifying starts by calling
  // that seat on the display.
  CallCurrentSeat();
}

std::string RollCall::WalkSeats(int title, const std::vector<db::Table::Bookmark>& records,
                                const std::function<void(std::size_t)>& change) {
  db::Table& seats = dm_.SeatingTable;
  std::string failure;
  try {
    WalkGuard walk(walking_);
    db::SeatRulesOff rules(dm_);
    // Destroyed in reverse order: the progress window closes, the seating rules come back, then
    // walking_ is cleared, before NotifyChanged and First run.
    Progress progress(host_, title, static_cast<int>(records.size()));
    // By record, not by the cursor's position, whatever moves the cursor meanwhile.
    seats.Store().Batch([&] {
      for (std::size_t i = 0; i < records.size(); ++i) {
        if (!seats.GotoBookmark(records[i])) continue;  // deleted meanwhile
        seats.Edit();
        change(i);
        // A refused post is turned into an exception, so the batch is left by the throw and the
        // catch below handles both kinds of failure alike.
        if (!seats.Post()) throw db::DatabaseError(strings::Str(18822));
        host_.ProgressStep();
      }
    });
  } catch (const db::DatabaseError& e) {
    // Only an edit still open is cancelled; a table already browsing is left as it is.
    if (seats.State() != db::TableState::Browse) seats.Cancel();
    failure = e.what();
  }
  // These run on success and failure alike, so the cursor always ends on the first seat.
  seats.NotifyChanged();
  seats.First();
  return failure;
}

void RollCall::Finish() {
  // Presses already read count, even those whose names the display has not shown yet.
  if (mode_ == Mode::FreeArrival) HandlePending();
  // Written while mode_ still holds the roll call's mode; in connect or verify mode, presses still
  // pending are dropped by GoIdle without being handled.
  AppendToRecord();
  // GoIdle zeroes the count, so it is kept across that call, and hasResult_ keeps HasCount true
  // while idle.
  const int present = presentCount_;
  GoIdle();
  presentCount_ = present;
  hasResult_ = true;
}

void RollCall::AppendToRecord() {
  const db::Table& seats = dm_.SeatingTable;
  record::RollCallEntry entry;
  entry.time = record::LocalTimeNow();
  entry.mode = static_cast<int>(mode_);
  // One entry per seat in table order; null numbers go in as 0.
  for (int i = 0; i < seats.RecordCount(); ++i)
    entry.seats.push_back({static_cast<std::int32_t>(IntegerAt(seats, i, "SeatNumber")), IntegerAt(seats, i, "DelegateID"),
                           UnitAt(seats, i), seats.DisplayAt(i, "DelegateNameLookup"), PresentAt(i)});
  try {
    const auto result =
        record::AppendAnchored(dm_.DatabaseFolder(), record::RollCallObject(entry), record::InstallationKey());
    // A notice or an exception is only shown: Finish goes on to idle either way.
    if (const std::string notice = record::AppendNotice(result); !notice.empty()) host_.ShowStop(notice);
  } catch (const std::exception& e) {
    host_.ShowStop(strings::Str(18909) + "\n" + e.what());
  }
}

bool RollCall::Cancel() {
  std::vector<db::Table::Bookmark> records;
  for (const seatinfohold& seat : saved_) records.push_back(seat.record);
  db::Table& seats = dm_.SeatingTable;
  const std::string failure = WalkSeats(12644, records, [&](std::size_t i) {
    // The unit id is put back only when connecting, the one mode that cleared it.
    if (mode_ == Mode::ConnectUnitId) seats.Set("DelegateUnitID", saved_[i].unitId);
    seats.Set("Present", saved_[i].present);
  });
  if (!failure.empty()) {  // nothing put back: the roll call goes on with its marks
    // Presses queued during the walk are dropped, and the count is taken from the table as it now
    // stands.
    pending_.clear();
    Recount();
    host_.ShowStop(failure);
    return false;
  }
  GoIdle();
  return true;
}

void RollCall::GoIdle() {
  // saved_ and connected_ are left as they are until the next Start clears them.
  presentCount_ = 0;
  hasResult_ = false;
  greetings_.clear();
  greeted_.clear();
  countdown_ = 0;
  host_.SetWelcomeText(std::string());
  mode_ = Mode::Idle;
  pending_.clear();
}

void RollCall::UnitKeyPressed(std::uint32_t unit) {
  // Presses while idle are ignored; repeated presses of one unit are queued and handled one by
  // one.
  if (mode_ != Mode::Idle) pending_.push_back(unit);
}

void RollCall::Tick() {
  // During Start's or Cancel's walk the presses wait; while a message waits for the
  // operator in its own event loop, where the next tick comes, they stay for the tick
  // that runs after it.
  if (mode_ == Mode::Idle || walking_ || handling_) return;
  HandlePending();
  if (mode_ == Mode::FreeArrival) ShowGreetings();
}

void RollCall::HandlePending() {
  // ShowStop may run a nested event loop in which Tick or a mark calls this again; the flag keeps
  // that call out, and Done clears it on every exit.
  if (handling_) return;
  handling_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{handling_};
  // The mode is checked on each pass because a message shown while handling lets the operator
  // finish or cancel the roll call.
  while (!pending_.empty() && mode_ != Mode::Idle) {  // a message may let the operator end the roll call
    const std::uint32_t unit = pending_.front();
    pending_.pop_front();
    if (mode_ == Mode::FreeArrival)
      HandleArrival(unit);
    else
      HandleAtCurrentSeat(unit);
  }
}

void RollCall::ShowGreetings() {
  if (!showNames_) return;
  // After names are shown, countdown_ 3 makes the next three ticks only count down; the fourth
  // tick replaces or clears the text.
  if (countdown_ > 0) {
    --countdown_;
    return;
  }
  // No new arrivals: the display is emptied once the last names had their time.
  if (greetings_.empty()) {
    host_.SetWelcomeText(std::string());
    return;
  }
  // Everyone who arrived since the last names were shown, together: the display keeps up
  // however many press at once.
  std::string text;
  for (const std::string& greeting : greetings_) text += (text.empty() ? "" : "\n") + greeting;
  greetings_.clear();
  host_.SetWelcomeText(text);
  countdown_ = 3;  // the names stay 1.5 s before the next ones
}

void RollCall::HandleAtCurrentSeat(std::uint32_t unit) {
  db::Table& seats = dm_.SeatingTable;
  // An empty table drops the press.
  if (seats.IsEmpty()) return;
  const std::int64_t seatUnit = seats.AsInteger("DelegateUnitID");
  const std::int64_t id = unit;
  if (mode_ == Mode::VerifyUnitId) {
    // Verifying: a unit other than the seat's brings a message; the right unit marks the seat
    // present unless it already is.
    if (seatUnit != id) {
      host_.ShowStop(strings::Str(12639));
    } else if (!CurrentPresent()) {
      seats.Edit();
      seats.Set("Present", presentText_);
      PostSeat();
      Recount();
    }
    return;
  }
  // connected_ holds the units this roll call assigned. Example: unit 17 assigned at seat 5 and
  // then pressed at seat 6 is refused with 12636; a seat holding another unit refuses with 12637;
  // a seat with unit 0 or the same unit is marked present, taking the unit when it had none.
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
    if (PostSeat() && fresh) connected_.push_back(unit);
    Recount();
  }
}

void RollCall::HandleArrival(std::uint32_t unit) {
  db::Table& seats = dm_.SeatingTable;
  // The operator's seat is remembered so the cursor goes back to it after the arrival is marked.
  const db::Table::Bookmark was = seats.GetBookmark();
  int at = -1;
  for (int i = 0; i < seats.RecordCount() && at < 0; ++i)
    if (UnitAt(seats, i) == static_cast<std::int64_t>(unit)) at = i;
  if (at < 0) {
    host_.ShowStop(strings::Str(12642));
    return;
  }
  // Marked the moment the press is read, whatever names wait for the display.
  seats.MoveTo(at);
  if (!CurrentPresent()) {
    {
      // The seating rules are off for this post only and come back when the block ends.
      db::SeatRulesOff rules(dm_);
      seats.Edit();
      seats.Set("Present", presentText_);
      // An arrival is logged only when the seat was not yet present and the post succeeded.
      if (PostSeat()) LogArrival();
      Recount();
    }
    seats.NotifyChanged();
  }
  // A greeting is queued once per unit and roll call, also for a seat already present; SeatText
  // reads the arrival's seat because the cursor has not moved back yet.
  if (showNames_ && greeted_.insert(unit).second) greetings_.push_back(SeatText(12640) + strings::Str(12641));
  // A zero bookmark is not restored, and the cursor stays on the arrival's seat.
  if (was != 0) seats.GotoBookmark(was);
}

void RollCall::LogArrival() {
  db::Table& seats = dm_.SeatingTable;
  const std::int64_t delegate = seats.AsInteger("DelegateID");
  // Logged only while a meeting runs and the seat has a delegate; a null DelegateID reads as 0 and
  // is skipped.
  if (host_.MeetingRunning() && delegate != 0)
    dm_.LogArrival(delegate, seats.AsInteger("SeatNumber"), host_.TimeOfDay());
}

void RollCall::Recount() {
  int present = 0;
  for (int i = 0; i < dm_.SeatingTable.RecordCount(); ++i) present += PresentAt(i) ? 1 : 0;
  presentCount_ = present;
}

bool RollCall::PresentAt(int position) const {
  const db::Value value = dm_.SeatingTable.ValueAt(position, "Present");
  // A null Present counts as not present; otherwise the text must equal presentText_ exactly.
  return !db::IsNull(value) && std::get<std::string>(value) == presentText_;
}

bool RollCall::CurrentPresent() const { return dm_.SeatingTable.AsString("Present") == presentText_; }

bool RollCall::PostSeat() {
  db::Table& seats = dm_.SeatingTable;
  try {
    // A post that returns false is not told; only an exception's text is shown.
    if (seats.Post()) return true;
  } catch (const db::DatabaseError& e) {
    host_.ShowStop(e.what());
  }
  // Either failure cancels the open edit, so the table is back to browsing.
  if (seats.State() != db::TableState::Browse) seats.Cancel();
  return false;
}

std::string RollCall::SeatText(int prefix) const {
  const db::Table& seats = dm_.SeatingTable;
  std::string text = strings::Str(prefix) + seats.DisplayText("SeatNumber") + ", " +
                     seats.DisplayText("DelegateNameLookup");
  const std::string organisation = seats.DisplayText("DelegateOrganisationLookup");
  if (!organisation.empty()) text += ", " + organisation;
  // Only the greeting prefix gets a trailing ", " before the text HandleArrival appends.
  if (prefix == 12640) text += ", ";
  return text;
}

void RollCall::CallCurrentSeat() {
  // Only connecting and verifying call a seat; free arrival shows the arrivals' names instead.
  if (mode_ != Mode::ConnectUnitId && mode_ != Mode::VerifyUnitId) return;
  if (dm_.SeatingTable.IsEmpty()) return;
  host_.SetWelcomeText(SeatText(12638));
}

bool RollCall::ReadyForMark() {
  // No mark while idle, while a walk runs or while presses are being handled, so a mark never
  // lands in the middle of either.
  if (mode_ == Mode::Idle || walking_ || handling_) return false;
  // The presses read before the operator's mark are handled before it, so none of them
  // overrides it later.
  HandlePending();
  // Checked again because a message shown while handling the presses may have ended the roll call.
  return mode_ != Mode::Idle && !dm_.SeatingTable.IsEmpty();
}

void RollCall::MarkAbsent() {
  db::Table& seats = dm_.SeatingTable;
  // A seat already absent is not written again.
  if (!ReadyForMark() || seats.AsString("Present") == absentText_) return;
  seats.Edit();
  seats.Set("Present", absentText_);
  PostSeat();
  Recount();
}

void RollCall::MarkPresent() {
  db::Table& seats = dm_.SeatingTable;
  // Connecting marks a seat present only through its unit's press.
  if (mode_ == Mode::ConnectUnitId || !ReadyForMark() || CurrentPresent()) return;
  seats.Edit();
  seats.Set("Present", presentText_);
  PostSeat();
  Recount();
}

}  // namespace rollcall
