/*
 * Drives simulated delegates against a CentralUnit. Each Step runs the speaker, battery, vote and
 * roll-call sub-steps, and runs requests only while the vote keys are idle and no roll-call
 * answers are pending, then returns the earliest moment anything falls due. State is kept in
 * per-serial deadline maps plus the two timers nextRequest_ and nextDrain_: a sub-step adds an
 * entry when it sees a new state on the unit and erases it once it acts. Every random draw comes
 * from the one seeded rng_, so the same seed and the same call times reproduce the same behaviour.
 */
#include "cusim/demo.h"

#include <algorithm>
#include <vector>

namespace cusim {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr seconds kAskAgainAfter{90};  // a delegate not given the floor asks again after this

}  // namespace

// Both ends are inclusive: Between(2000, 5000) gives 2000 to 5000 ms. Each call advances rng_, so
// the order of the calls shapes every later draw.
milliseconds DemoBehaviour::Between(int fromMs, int toMs) {
  return milliseconds(std::uniform_int_distribution<int>(fromMs, toMs)(rng_));
}

TimePoint DemoBehaviour::Step(CentralUnit& unit, TimePoint now) {
  // On the first call the timers are set from that call's `now`, so the first request comes 2 to 5
  // s after start and the first drain comes kDrainEvery later.
  if (!started_) {
    started_ = true;
    nextRequest_ = now + Between(2000, 5000);
    nextDrain_ = now + kDrainEvery;
  }
  Speakers(unit, now);
  Batteries(unit, now);
  Votes(unit, now);
  RollCall(unit, now);
  // While delegates answer a roll call nobody asks to speak: a request the console
  // withdrew again would take the unit's answer with it.
  if (!unit.VoteKeysActive() && answerAt_.empty()) Requests(unit, now);

  // The wake time is never more than one second ahead, so vote-key and roll-call changes made by
  // the console are seen within a second. The final max keeps it at least 1 ms past now, so a
  // deadline equal to now cannot make the caller spin.
  TimePoint next = std::min({nextRequest_, nextDrain_, now + seconds(1)});
  for (const auto& [serial, until] : speakingUntil_) next = std::min(next, until);
  for (const auto& [serial, at] : voteAt_) next = std::min(next, at);
  for (const auto& [serial, at] : answerAt_) next = std::min(next, at);
  return std::max(next, now + milliseconds(1));
}

void DemoBehaviour::Speakers(CentralUnit& unit, TimePoint now) {
  for (const auto& [serial, u] : unit.Units()) {
    if (u.micChannel == 0) {
      speakingUntil_.erase(serial);  // closed by the console, or never opened
    } else if (!speakingUntil_.contains(serial)) {
      speakingUntil_[serial] = now + Between(8000, 25000);
      askedAt_.erase(serial);  // given the floor
    }
  }
  // Due speakers are collected first and switched off afterwards, because erasing from
  // speakingUntil_ while iterating it would invalidate the loop's iterator.
  std::vector<std::uint32_t> finished;
  for (const auto& [serial, until] : speakingUntil_) {
    if (until <= now) finished.push_back(serial);
  }
  for (std::uint32_t serial : finished) {
    unit.SwitchMicOff(serial);
    speakingUntil_.erase(serial);
  }
}

void DemoBehaviour::Requests(CentralUnit& unit, TimePoint now) {
  if (now < nextRequest_) return;
  // The timer restarts even when nobody turns out to be idle, so requests keep coming every 3 to 9
  // s.
  nextRequest_ = now + Between(3000, 9000);
  // Requests older than kAskAgainAfter are forgotten, so a delegate the console ignored becomes
  // eligible again.
  std::erase_if(askedAt_, [now](const auto& entry) { return now - entry.second > kAskAgainAfter; });
  std::vector<std::uint32_t> idle;
  for (const auto& [serial, u] : unit.Units()) {
    if (u.on && u.micChannel == 0 && u.pendingChannel == 0 && !askedAt_.contains(serial)) {
      idle.push_back(serial);
    }
  }
  if (idle.empty()) return;
  const std::uint32_t who =
      idle[std::uniform_int_distribution<std::size_t>(0, idle.size() - 1)(rng_)];
  const KeyKind kind =
      std::uniform_int_distribution<int>(1, 100)(rng_) <= 20 ? KeyKind::kReply : KeyKind::kSpeak;
  // Only an accepted press is recorded; a rejected one leaves the delegate idle for the next
  // round.
  if (unit.PressKey(who, kind)) askedAt_[who] = now;
}

void DemoBehaviour::Batteries(CentralUnit& unit, TimePoint now) {
  if (now < nextDrain_) return;
  nextDrain_ = now + kDrainEvery;
  std::vector<std::uint32_t> draining;
  for (const auto& [serial, u] : unit.Units())
    if (u.on && u.battery > kDrainFloor) draining.push_back(serial);
  if (draining.empty()) return;
  const std::uint32_t who =
      draining[std::uniform_int_distribution<std::size_t>(0, draining.size() - 1)(rng_)];
  const int drop = std::uniform_int_distribution<int>(1, 3)(rng_);
  const int level = std::max<int>(kDrainFloor, unit.FindUnit(who)->battery - drop);
  unit.SetBattery(who, static_cast<std::uint8_t>(level));
}

void DemoBehaviour::RollCall(CentralUnit& unit, TimePoint now) {
  // Arming takes effect at the next Step. Answers scheduled by an earlier roll call are dropped,
  // and each unit that is on gets a new answer time 0.5 to 4 s ahead.
  if (rollCallArmed_) {
    rollCallArmed_ = false;
    answerAt_.clear();
    for (const auto& [serial, u] : unit.Units())
      if (u.on) answerAt_[serial] = now + Between(500, 4000);
  }
  std::vector<std::uint32_t> due;
  for (const auto& [serial, at] : answerAt_)
    if (at <= now) due.push_back(serial);
  for (std::uint32_t serial : due) {
    unit.PressKey(serial, KeyKind::kSpeak);
    answerAt_.erase(serial);
  }
}

void DemoBehaviour::Votes(CentralUnit& unit, TimePoint now) {
  if (!unit.VoteKeysActive()) {
    voteAt_.clear();
    keysWereActive_ = false;
    return;
  }
  // keysWereActive_ detects the moment the keys come on, so votes are scheduled once per
  // activation rather than on every Step.
  if (!keysWereActive_) {
    keysWereActive_ = true;
    for (const auto& [serial, u] : unit.Units()) {
      // One in twenty does not vote at all.
      if (u.on && u.armedMode != 0 && std::uniform_int_distribution<int>(1, 20)(rng_) > 1) {
        voteAt_[serial] = now + Between(1000, 8000);
      }
    }
  }
  std::vector<std::uint32_t> due;
  for (const auto& [serial, at] : voteAt_) {
    if (at <= now) due.push_back(serial);
  }
  for (std::uint32_t serial : due) {
    const int roll = std::uniform_int_distribution<int>(1, 100)(rng_);
    // Example: roll 1 to 55 gives 3 (55 %), 56 to 85 gives 1 (30 %), and 86 to 100 gives 2 (15 %).
    const std::uint8_t code = roll <= 55 ? 3 : roll <= 85 ? 1 : 2;  // yes, no, abstain
    unit.PressVoteKey(serial, code);
    voteAt_.erase(serial);
  }
}

}  // namespace cusim
