#pragma once
// One delegate-unit test: the seated units are called one after the other with the unit-test
// message, each answer (a key press with the battery level) is counted, a call that stays
// unanswered for the try timeout counts as a failed contact, and a unit that misses the retry
// count in a row has no contact and is not called again. A contact test goes round the units
// for its test time; an endurance test the same for a long time. At the end every unit gets
// its result and the test its comment. Toolkit-free: the caller hands in the call, the clock
// and the once-a-second step.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/seat_snapshot.h"

namespace unittest {

using Clock = std::chrono::steady_clock;

// One tested seat and what its unit did so far.
struct testunit {
  std::string seat;  // seat number
  std::uint32_t unit = 0;
  std::string unitText;
  std::string status;  // "- - - -", active, no contact; at the end the result text
  int runningTime = 0;  // seconds since the start at the last answer or missed call
  std::string runningTimeText;
  int battery = 0;  // level byte of the last answer
  std::string batteryText;
  int goodContacts = 0;
  std::string goodContactsText;
  int failedContacts = 0;
  std::string failedContactsText;
  int tries = 0;  // missed calls in a row since the last answer
};

enum class TestState { kStopped = 0, kRunning = 1, kStopping = 2, kDone = 3 };
enum class TestHow { kContact = 0, kEndurance = 1 };

// The text of a value not known yet.
const std::string& UnknownText();

// The battery level byte as the volts it stands for: "5.9 Volt" for 200.
std::string BatteryText(int level);

// The test time a test takes by default: a contact test calls every unit retry count + 1
// times at two seconds a call; an endurance test runs 24 hours.
int DefaultTestTime(TestHow how, int retryCount, int units);

class UnitTestRun {
 public:
  using Call = std::function<void(std::uint32_t unit)>;
  using Now = std::function<Clock::time_point()>;
  UnitTestRun(Call call, Now now);

  // The test units from the seat list, in its order: every seat with a unit, or only the
  // present voting ones. The failed count starts at 0.
  void BuildUnits(const seats::SeatList& seats, bool presentOnly);
  const std::vector<testunit>& Units() const { return units_; }

  // Settings, taken at the start.
  TestHow how = TestHow::kContact;
  int retryCount = 3;  // 1..10
  int tryTimeout = 4;  // seconds, 2..10
  int testTime = 0;    // seconds

  // Every unit afresh, then the first one is called.
  void Start();
  // The operator stops: the test ends when the current call round is over.
  void Stop();
  // A key press from a unit; true when it answered the call.
  bool UnitKeyPressed(std::uint32_t unit, int level);
  // Once a second while the test runs: the call's countdown, a missed call's handling.
  void SecondTick();

  TestState State() const { return state_; }
  bool Running() const { return state_ == TestState::kRunning || state_ == TestState::kStopping; }
  // Whether the operator may still stop the test (Done enabled).
  bool Stoppable() const { return stoppable_; }
  int Elapsed() const { return elapsed_; }
  // The test time left, 0 once it is over.
  int TimeLeft() const { return testTime > elapsed_ ? testTime - elapsed_ : 0; }
  std::uint32_t CalledUnit() const { return called_ < 0 ? 0 : units_[static_cast<std::size_t>(called_)].unit; }
  int FailedUnits() const { return failedUnits_; }
  // The comment of the finished test, and whether a tested unit reported a low battery.
  const std::string& Comment() const { return comment_; }
  bool LowBattery() const { return lowBattery_; }

  // Told after a unit's row changed, and once when the test has finished.
  std::function<void(int row)> rowChanged;
  std::function<void()> finished;

 private:
  int SecondsSinceStart() const;
  void CallNext();
  void Finish();
  void Touch(int row);

  Call call_;
  Now now_;
  std::vector<testunit> units_;
  TestState state_ = TestState::kStopped;
  Clock::time_point start_{};
  int elapsed_ = 0;
  int called_ = -1;  // the row being called
  int last_ = -1;    // the row called last
  int countdown_ = 0;
  int failedUnits_ = 0;
  bool stoppable_ = false;
  bool lowBattery_ = false;
  std::string comment_;
};

}  // namespace unittest
