#pragma once
// Delegates acting on their own at a human pace: every few seconds someone asks to speak (now
// and then to reply); a delegate whose microphone is on finishes after a while and switches it
// off; while the vote keys are active every armed delegate votes after a few seconds (most of
// them; a few never do); now and then a unit's battery runs down a little, never below
// kDrainFloor. Deterministic for a given seed and sequence of calls.

#include <cstdint>
#include <map>
#include <random>

#include "cusim/central_unit.h"

namespace cusim {

class DemoBehaviour {
 public:
  explicit DemoBehaviour(std::uint32_t seed) : rng_(seed) {}

  static constexpr std::uint8_t kDrainFloor = 120;
  static constexpr std::chrono::seconds kDrainEvery{2};

  // Lets the delegates act up to `now`; returns when it wants to run next.
  TimePoint Step(CentralUnit& unit, TimePoint now);
  // A roll call: every delegate whose unit is on presses a key once within a few seconds;
  // nobody asks to speak until all have answered.
  void ArmRollCall() { rollCallArmed_ = true; }

 private:
  std::chrono::milliseconds Between(int fromMs, int toMs);
  void Speakers(CentralUnit& unit, TimePoint now);
  void Requests(CentralUnit& unit, TimePoint now);
  void Votes(CentralUnit& unit, TimePoint now);
  void RollCall(CentralUnit& unit, TimePoint now);
  void Batteries(CentralUnit& unit, TimePoint now);

  std::mt19937 rng_;
  bool started_ = false;
  TimePoint nextRequest_{};
  TimePoint nextDrain_{};
  std::map<std::uint32_t, TimePoint> speakingUntil_;  // microphone on: when the speaker stops
  std::map<std::uint32_t, TimePoint> askedAt_;        // a request not yet given the floor
  std::map<std::uint32_t, TimePoint> voteAt_;         // armed units that have yet to vote
  bool keysWereActive_ = false;
  bool rollCallArmed_ = false;
  std::map<std::uint32_t, TimePoint> answerAt_;  // roll call: units that have yet to answer
};

}  // namespace cusim
