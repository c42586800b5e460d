/*
 * Runs the delegate-unit test as a round-robin state machine over units built from the seat list.
 * Start resets every unit and calls the first. Each answer, or each try that runs out in
 * SecondTick (driven by the caller once a second), is recorded, and CallNext calls the next unit
 * not yet marked without contact. Rounds repeat until the test time is used up, every unit has
 * failed or a stop was asked. Finish then sets each unit's result and the summary comment, with
 * changes reported through rowChanged and finished.
 */
#include "diagnostics/unit_test_run.h"

#include <algorithm>
#include <cstdio>

#include "common/string_table.h"
#include "common/time_text.h"
#include "controller/battery_list.h"

namespace unittest {
namespace {

constexpr int kActive = 17070;
constexpr int kNoContact = 17071;
constexpr int kFailed = 17075, kPassed = 17076, kPassedWithWarning = 17077;
constexpr int kPartOfTime = 17080, kWholeTime = 17081;
constexpr int kContactPassed = 17090, kContactWarned = 17091, kContactFailed = 17092;
constexpr int kEndurancePassed = 17093, kEndedEarly = 17094, kEnduranceFailed = 17095;
constexpr const char* kParagraph = "\r\n\r\n";

// A unit's state is read back from its shown status text.
bool Is(const testunit& unit, int text) { return unit.status == strings::Str(text); }

}  // namespace

const std::string& UnknownText() { return strings::Str(18330); }

std::string BatteryText(int level) {
  char text[32];
  // Zero-padded to width 3 with one decimal: level 100 gives 2.9296875, shown as 2.9 followed by
  // the unit text.
  std::snprintf(text, sizeof text, "%03.1f", level * 0.01953125 * 1.5);
  return text + strings::Str(18329);
}

int DefaultTestTime(TestHow how, int retryCount, int units) {
  // An endurance test runs 86400 seconds. Otherwise it allows two seconds per try per unit: 2
  // retries and 10 units give 3 * 10 * 2 = 60.
  return how == TestHow::kEndurance ? 86400 : (retryCount + 1) * units * 2;
}

UnitTestRun::UnitTestRun(Call call, Now now) : call_(std::move(call)), now_(std::move(now)) {}

void UnitTestRun::BuildUnits(const seats::SeatList& seats, bool presentOnly) {
  units_.clear();
  for (const seats::seatinfo& seat : seats.seats) {
    // Seats without a unit are skipped, and with presentOnly so are seats not present.
    if (seat.unitId == 0 || (presentOnly && seat.presentAndVoting == 0)) continue;
    testunit unit;
    unit.seat = std::to_string(seat.seatNumber);
    unit.unit = seat.unitId;
    unit.unitText = std::to_string(seat.unitId);
    unit.status = unit.runningTimeText = unit.batteryText = UnknownText();
    unit.goodContactsText = unit.failedContactsText = "0";
    units_.push_back(std::move(unit));
  }
  failedUnits_ = 0;
}

int UnitTestRun::SecondsSinceStart() const {
  // Whole seconds from the injected clock, truncated.
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now_() - start_).count());
}

void UnitTestRun::Touch(int row) {
  if (rowChanged) rowChanged(row);
}

void UnitTestRun::Start() {
  start_ = now_();
  for (testunit& unit : units_) {
    unit.status = unit.batteryText = UnknownText();
    unit.runningTime = unit.battery = unit.goodContacts = unit.failedContacts = unit.tries = 0;
    unit.runningTimeText = timetext::FormatSeconds(0);
    unit.goodContactsText = unit.failedContactsText = "0";
  }
  elapsed_ = 0;
  failedUnits_ = 0;
  lowBattery_ = false;
  comment_.clear();
  stoppable_ = true;
  state_ = TestState::kRunning;
  // last_ of -1 makes CallNext start at row 0.
  last_ = -1;
  for (int row = 0; row < static_cast<int>(units_.size()); ++row) Touch(row);
  // With no units CallNext finishes at once, since another round needs fewer failed units than
  // units.
  CallNext();
}

void UnitTestRun::Stop() {
  if (!Running()) return;
  // The call in progress is not cancelled. Clearing stoppable_ makes CallNext finish at the end of
  // the list instead of starting another round.
  stoppable_ = false;
  state_ = TestState::kStopping;
}

void UnitTestRun::CallNext() {
  called_ = -1;
  countdown_ = 0;
  elapsed_ = SecondsSinceStart();
  // Running out of time only changes the state here; the rest of the list is still called, and the
  // wrap-around check below ends the test.
  if (elapsed_ >= testTime) state_ = TestState::kStopping;
  const int count = static_cast<int>(units_.size());
  const auto nextFrom = [this, count](int row) {
    while (row < count && Is(units_[static_cast<std::size_t>(row)], kNoContact)) ++row;
    return row;
  };
  int row = nextFrom(last_ + 1);
  if (row >= count) {
    // The end of the list: another round while there is time, a unit left and no stop.
    const bool again = elapsed_ < testTime && failedUnits_ < count && stoppable_;
    // Example: three units with row 1 failed. After row 2 the search wraps to row 0 while time is
    // left; with no time left the test finishes.
    row = again ? nextFrom(0) : count;
    if (row >= count) {
      Finish();
      return;
    }
  }
  called_ = last_ = row;
  // countdown_ counts the SecondTick calls left before this try counts as missed.
  countdown_ = tryTimeout;
  call_(units_[static_cast<std::size_t>(row)].unit);
}

bool UnitTestRun::UnitKeyPressed(std::uint32_t unit, int level) {
  // Only the unit now being called is accepted; any other key press returns false and changes
  // nothing.
  if (!Running() || called_ < 0 || units_[static_cast<std::size_t>(called_)].unit != unit) return false;
  testunit& u = units_[static_cast<std::size_t>(called_)];
  u.runningTime = SecondsSinceStart();
  u.runningTimeText = timetext::FormatSeconds(u.runningTime);
  u.status = strings::Str(kActive);
  u.battery = level;
  u.batteryText = BatteryText(level);
  u.goodContactsText = std::to_string(++u.goodContacts);
  // An answer resets tries, so only misses in a row count toward retryCount.
  u.tries = 0;
  Touch(called_);
  CallNext();
  return true;
}

void UnitTestRun::SecondTick() {
  if (!Running()) return;
  elapsed_ = SecondsSinceStart();
  // Nothing happens without a pending try. With tryTimeout 3, the third tick after the call is the
  // miss.
  if (countdown_ <= 0 || --countdown_ > 0 || called_ < 0) return;
  testunit& u = units_[static_cast<std::size_t>(called_)];
  u.failedContactsText = std::to_string(++u.failedContacts);
  u.runningTime = elapsed_;
  u.runningTimeText = timetext::FormatSeconds(elapsed_);
  // With retryCount 2, the second miss in a row marks the unit without contact; CallNext then
  // skips it, and failedUnits_ counts it.
  if (++u.tries >= retryCount) {
    u.status = strings::Str(kNoContact);
    ++failedUnits_;
  }
  Touch(called_);
  CallNext();
}

void UnitTestRun::Finish() {
  state_ = TestState::kDone;
  stoppable_ = false;
  called_ = -1;
  countdown_ = 0;
  elapsed_ = SecondsSinceStart();
  const bool contact = how == TestHow::kContact;
  bool anyFailed = false, anyWarned = false;
  for (testunit& u : units_) {
    // Active means the unit answered and was not later marked without contact.
    const bool active = Is(u, kActive);
    int result = 0;
    if (contact) {
      // In a contact test, no answer fails, answers with no missed try pass, and answers with
      // misses pass with a warning. In an endurance test, answering units held the whole time and
      // the rest only part of it.
      result = !active ? kFailed : u.failedContacts == 0 ? kPassed : kPassedWithWarning;
    } else {
      result = active ? kWholeTime : kPartOfTime;
    }
    anyFailed = anyFailed || !active;
    anyWarned = anyWarned || u.failedContacts > 0;
    if (active) {
      // Active units are credited with the full elapsed time.
      u.runningTime = elapsed_;
      u.runningTimeText = timetext::FormatSeconds(elapsed_);
    }
    // Only units that answered have a battery reading to judge.
    if (u.goodContacts > 0 && u.battery < controller::BatteryList::kLowLevel) lowBattery_ = true;
    u.status = strings::Str(result);
  }
  if (contact) {
    comment_ = strings::Str(anyFailed ? kContactFailed : anyWarned ? kContactWarned : kContactPassed);
  } else {
    comment_ = strings::Str(anyFailed ? kEnduranceFailed : kEndurancePassed);
  }
  const int count = static_cast<int>(units_.size());
  // Finishing before the time with units left can only follow a stop, so the comment gets a
  // paragraph saying the test ended early.
  if (elapsed_ < testTime && failedUnits_ < count) comment_ += kParagraph + strings::Str(kEndedEarly);
  for (int row = 0; row < count; ++row) Touch(row);
  if (finished) finished();
}

}  // namespace unittest
