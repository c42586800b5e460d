#include "controller/vote_job.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "common/string_table.h"
#include "controller/central_unit.h"

namespace controller {
namespace {

constexpr int kReadingsPerPass = 5;
constexpr std::uint8_t kReadingFailed = 4;  // and every code above it

// The decimals a weight has, at most two (weights are kept to hundredths).
int WeightDecimals(float weight) {
  const long long hundredths = std::llround(static_cast<double>(weight) * 100.0);
  return hundredths % 100 == 0 ? 0 : hundredths % 10 == 0 ? 1 : 2;
}

}  // namespace

void VoteResults::Reset(std::size_t count) {
  std::lock_guard lock(writeMutex_);
  texts_.Publish(std::vector<std::string>(count));
}

void VoteResults::Set(std::size_t index, const std::string& text) {
  std::lock_guard lock(writeMutex_);
  auto texts = *texts_.Current();
  if (index >= texts.size()) texts.resize(index + 1);
  texts[index] = text;
  texts_.Publish(std::move(texts));
}

VoteJob::VoteJob(LinkPort& link, NoticeSink& notices, const seats::SeatSnapshot& seats, EngineSettings& settings,
                 std::function<void()> failed, const std::vector<std::string>& resultTexts)
    : link_(link),
      notices_(notices),
      seats_(seats),
      settings_(settings),
      failed_(std::move(failed)),
      resultTexts_(resultTexts),
      seatList_(seats.Current()) {}

// ---- The user-interface thread ---------------------------------------------------------

void VoteJob::TakeSeats() {
  auto list = seats_.Current();
  results_.Reset(list->presentVoters.size());
  std::lock_guard lock(seatsMutex_);
  seatList_ = std::move(list);
}

std::shared_ptr<const seats::SeatList> VoteJob::Seats() const {
  std::lock_guard lock(seatsMutex_);
  return seatList_;
}

bool VoteJob::PrepareVoteUnits(bool onePass) {
  if (!VoteMode()) return false;
  TakeSeats();
  onePass_ = onePass;
  stopPreparing_ = false;
  pollIndex_ = 0;
  outcome_ = kVoteUnderWay;
  state_.store(kPrepareRequested, std::memory_order_release);
  return true;
}

bool VoteJob::StopPreparing() {
  if (!VoteMode() || GetVoteJobState() != kPreparing) return false;
  onePass_ = true;
  stopPreparing_.store(true, std::memory_order_release);
  // The job ends at its next step: one exchange at most, twice with the buffer query.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kReplyTimeoutMs + 250);
  while (GetVoteJobState() != kVoteIdle) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    state_.wait(kPreparing, std::memory_order_acquire);
  }
  return true;
}

bool VoteJob::StartVote() {
  if (!VoteMode()) return false;
  TakeSeats();
  const int seconds = settings_.voteTime.load(std::memory_order_acquire);
  pollIndex_ = 0;
  subSecond_ = 0;
  timeLeft_ = seconds;
  timeShown_ = static_cast<std::uint32_t>(seconds);
  voteTime_ = static_cast<std::uint32_t>(seconds);
  keysOn_ = false;
  outcome_ = kVoteUnderWay;
  badReadings_ = 0;
  finalPhase_ = false;
  extraPasses_ = 0;
  armBeforeStart_ = true;
  counts_.Publish(VoteTally{});
  state_.store(kVoteRunning, std::memory_order_release);
  return ClearSeatVoteState();
}

bool VoteJob::EndVoteTime() {
  if (!VoteMode()) return false;
  timeLeft_.store(0, std::memory_order_release);
  return true;
}

bool VoteJob::ClearSeatVoteState() {
  if (!VoteMode()) return false;
  for (const seats::seatinfo& seat : Seats()->seats) {
    seat.voteCode.Set(0);
    seat.badReading.Set(0);
    seat.manualVote.Set(0);
    seat.finalRead.Set(0);
  }
  return true;
}

bool VoteJob::LeaveVoteMode() {
  if (!VoteMode()) return false;
  outcome_ = kVoteUnderWay;
  state_.store(kLeavingVoteMode, std::memory_order_release);
  return true;
}

bool VoteJob::CancelVote(const std::function<void()>& pump) {
  const std::uint8_t from = GetVoteJobState();
  if (!VoteMode() || from == kVoteIdle) return false;
  outcome_.store(kVoteCancelled, std::memory_order_release);
  // The job sees the cancel between two exchanges, reads no more units and switches the keys
  // off. It is over when it leaves the state it was cancelled in: a handler run by the pump
  // may start the arming again at once, which this wait must not take for the vote.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kReplyTimeoutMs + 250);
  while (GetVoteJobState() == from && std::chrono::steady_clock::now() < deadline) {
    if (pump) pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void VoteJob::ResetVoteJob() {
  state_.store(kVoteIdle, std::memory_order_release);
  state_.notify_all();
  outcome_ = kVoteUnderWay;
}

VoteTally VoteJob::GetVoteTally() const {
  VoteTally tally = *counts_.Current();
  tally.badReadings = badReadings_.load(std::memory_order_acquire);
  tally.pollIndex = pollIndex_.load(std::memory_order_acquire);
  tally.finalPhase = finalPhase_.load(std::memory_order_acquire);
  tally.timeLeft = timeLeft_.load(std::memory_order_acquire);
  tally.timeShown = timeShown_.load(std::memory_order_acquire);
  tally.voteTime = voteTime_.load(std::memory_order_acquire);
  tally.outcome = outcome_.load(std::memory_order_acquire);
  return tally;
}

void VoteJob::SetManualVote(int presentVoter, std::uint8_t code) {
  std::lock_guard lock(requestsMutex_);
  requests_.push_back({QueuedRequest::kManual, presentVoter, code});
}

void VoteJob::RetryReading(int presentVoter) {
  std::lock_guard lock(requestsMutex_);
  requests_.push_back({QueuedRequest::kRetry, presentVoter, 0});
}

bool VoteJob::FinishFinalReading(const std::function<bool(std::atomic<bool>&)>& awaitServed) {
  if (finishRequested_.load(std::memory_order_acquire)) return false;
  finishRequested_.store(true, std::memory_order_release);
  return awaitServed(finishRequested_);
}

// ---- The controller thread ---------------------------------------------------------------

bool VoteJob::Command(std::uint32_t address, std::initializer_list<std::uint8_t> data) {
  if (SendCommand(link_, address, data)) return true;
  failed_();
  return false;
}

bool VoteJob::Step() {
  switch (GetVoteJobState()) {
    case kPrepareRequested:
      SendCommand(link_, 0, {1, 0, 1});  // every microphone off; a failure is of no matter here
      state_.store(kPreparing, std::memory_order_release);
      [[fallthrough]];
    case kPreparing:
      // Arming goes on at once after a unit was armed; a full buffer or a dead link waits.
      return StepPreparing() && GetVoteJobState() == kPreparing;
    case kVoteRunning:
      // Readings go on at once while units are read; with nobody left to read, the loop waits.
      return StepVote() > 0 && GetVoteJobState() == kVoteRunning;
    case kLeavingVoteMode:
      if (Command(0, {16, 0})) {
        state_.store(kVoteIdle, std::memory_order_release);
        state_.notify_all();
      }
      return false;
    default:
      return false;
  }
}

void VoteJob::Finish(std::uint8_t from, std::uint8_t outcome) {
  // The window may have moved the job on meanwhile (a vote started as the arming ended):
  // then its state stands.
  if (!state_.compare_exchange_strong(from, kVoteIdle, std::memory_order_acq_rel)) return;
  outcome_.store(outcome, std::memory_order_release);
  state_.notify_all();
}

bool VoteJob::StepPreparing() {
  const auto list = Seats();
  const auto count = static_cast<std::uint32_t>(list->presentVoters.size());
  // Nobody to arm, or asked to stop: the arming ends here rather than after one more unit,
  // so that neither a full command buffer nor an empty list keeps the window waiting.
  if (count == 0 || stopPreparing_.load(std::memory_order_acquire)) {
    Finish(kPreparing, kVoteDone);
    return false;
  }
  std::uint32_t index = pollIndex_.load(std::memory_order_acquire);
  if (index >= count) index = 0;
  const Arming armed = ArmVoter(*list, index);
  if (armed == Arming::kBufferFull) return false;
  if (armed == Arming::kFailed) {
    Finish(kPreparing, kVoteFailed);
    return false;
  }
  pollIndex_.store(++index, std::memory_order_release);
  // The job is idle before the window hears of the last unit, so that a vote started on
  // that notice is never ended by the arming.
  bool more = true;
  if (index >= count || stopPreparing_.load(std::memory_order_acquire)) {
    if (onePass_.load(std::memory_order_acquire)) {
      Finish(kPreparing, kVoteDone);
      more = false;
    } else {
      pollIndex_.store(0, std::memory_order_release);
    }
  }
  notices_.Post(Notice::UnitArmed, static_cast<std::int32_t>(index), 0);
  return more;
}

VoteJob::Arming VoteJob::ArmVoter(const seats::SeatList& list, std::uint32_t index) {
  LinkMessage m;
  const bool answered = Request(link_, 0, 42, m);
  const std::uint16_t freeSpace = answered ? static_cast<std::uint16_t>(m.payload[0] << 8 | m.payload[1]) : 0;
  if (answered) bufferCapacity_ = static_cast<std::uint16_t>(m.payload[2] << 8 | m.payload[3]);
  if (freeSpace <= bufferCapacity_ / 2) return Arming::kBufferFull;
  const seats::presentvoters& voter = list.presentVoters[index];
  const seats::seatinfo& seat = list.seats[static_cast<std::size_t>(voter.seatIndex)];
  const auto mode = static_cast<std::uint8_t>(settings_.voteMode.load(std::memory_order_acquire) + 1);
  if (!Command(seat.unitId, {16, mode})) return Arming::kFailed;
  // Arming clears the unit's vote: count the voters armed in order since the keys were on.
  if (index == armedInOrder_) {
    armedSeats_.push_back(voter.seatIndex);
    ++armedInOrder_;
  }
  return Arming::kArmed;
}

int VoteJob::ArmLeftBeforeKeys(const seats::SeatList& list) {
  // Armed from another list (the present voters changed): every voter is armed again.
  const auto count = static_cast<std::uint32_t>(list.presentVoters.size());
  for (std::uint32_t i = 0; i < armedInOrder_ && i < count; ++i) {
    if (armedSeats_[i] != list.presentVoters[i].seatIndex) {
      armedInOrder_ = 0;
      armedSeats_.clear();
      break;
    }
  }
  int armed = 0;
  while (armedInOrder_ < count && armed < kReadingsPerPass) {
    const Arming result = ArmVoter(list, armedInOrder_);
    if (result == Arming::kBufferFull) return -1;
    if (result == Arming::kFailed) return -2;
    ++armed;
  }
  return armedInOrder_ < count ? std::max(armed, 1) : 0;
}

void VoteJob::KeysOffAfterFailure() {
  // One try, its failure already told by the command that failed before.
  SendCommand(link_, 0, {49});
  keysOn_.store(false, std::memory_order_release);
}

bool VoteJob::KeysOff() {
  if (!keysOn_.load(std::memory_order_acquire)) return true;
  keysOn_.store(false, std::memory_order_release);
  return Command(0, {49});
}

int VoteJob::StepVote() {
  const auto list = Seats();
  const auto count = static_cast<std::uint32_t>(list->presentVoters.size());
  const std::int32_t timeLeft = timeLeft_.load(std::memory_order_acquire);
  // 0. Before the keys go on or a unit is read, every unit holds no vote: those not armed
  // since the keys were last on are armed now. The vote time starts after that.
  if (armBeforeStart_.load(std::memory_order_acquire) && outcome_.load(std::memory_order_acquire) != kVoteCancelled) {
    const int arming = ArmLeftBeforeKeys(*list);
    if (arming == -2) {
      Finish(kVoteRunning, kVoteFailed);
      notices_.Post(Notice::VoteJobFinished, 0, 0);
      return 0;
    }
    if (arming != 0) return arming > 0 ? arming : 0;
    armBeforeStart_.store(false, std::memory_order_release);
  }
  // 1. The vote keys.
  const bool keysOn = keysOn_.load(std::memory_order_acquire);
  if ((timeLeft > 0 && !keysOn) || (timeLeft <= 0 && keysOn)) {
    keysOn_.store(!keysOn, std::memory_order_release);
    if (!keysOn) {
      // The units armed before are armed no more once a key may be pressed.
      armedInOrder_ = 0;
      armedSeats_.clear();
    }
    if (!Command(0, {static_cast<std::uint8_t>(keysOn ? 49 : 48)})) {
      // The keys may be on in the central unit although its answer was lost.
      KeysOffAfterFailure();
      Finish(kVoteRunning, kVoteFailed);
      notices_.Post(Notice::VoteJobFinished, 0, 0);
      return 0;
    }
  }
  // 2. The time shown.
  if (static_cast<std::uint32_t>(timeLeft) != timeShown_.load(std::memory_order_acquire)) {
    notices_.Post(Notice::VoteTimeChanged, 0, 0);
    timeShown_.store(static_cast<std::uint32_t>(timeLeft), std::memory_order_release);
  }
  // 3. The final phase begins when the time is over.
  if (timeLeft == 0 && !finalPhase_.load(std::memory_order_acquire)) {
    pollIndex_.store(0, std::memory_order_release);
    finalPhase_.store(true, std::memory_order_release);
    notices_.Post(Notice::FinalReadingStarted, 0, 0);
  }
  // 4. Up to five readings; none once the vote is being cancelled.
  int readings = 0;
  for (int r = 0; r < kReadingsPerPass && count > 0; ++r) {
    if (outcome_.load(std::memory_order_acquire) == kVoteCancelled) break;
    std::uint32_t index = pollIndex_.load(std::memory_order_acquire);
    if (index >= count) break;
    readings += ReadVoter(*list, index) ? 1 : 0;
    pollIndex_.store(++index, std::memory_order_release);
    if (index < count) continue;
    if (finalPhase_.load(std::memory_order_acquire)) {
      // A voter retried behind the read position is read in one more pass, whatever else.
      const std::int32_t extra = extraPasses_.load(std::memory_order_acquire);
      if (!VoterLeftToRead(*list) && (badReadings_.load(std::memory_order_acquire) == 0 || extra == 2)) break;
      if (extra == 1) extraPasses_.store(2, std::memory_order_release);
    }
    pollIndex_.store(0, std::memory_order_release);
  }
  // 5. and 6. The count.
  Count(*list);
  if (settings_.countsAcknowledged.exchange(false, std::memory_order_acq_rel))
    notices_.Post(Notice::VoteCountsChanged, 0, 0);
  // 7. The end.
  const std::uint8_t outcome = outcome_.load(std::memory_order_acquire);
  if ((finalPhase_.load(std::memory_order_acquire) && pollIndex_.load(std::memory_order_acquire) >= count) ||
      outcome == kVoteCancelled) {
    // A cancelled vote's keys go off: nothing pressed from now on may count in the next.
    if (outcome == kVoteCancelled) KeysOff();
    std::uint8_t final = outcome;
    if (final == kVoteUnderWay)
      final = badReadings_.load(std::memory_order_acquire) == 0 || extraPasses_.load(std::memory_order_acquire) != 0
                  ? kVoteDone
                  : kVoteFailed;
    Finish(kVoteRunning, final);
    notices_.Post(Notice::VoteJobFinished, 0, 0);
  }
  return readings;
}

bool VoteJob::ReadVoter(const seats::SeatList& list, std::uint32_t index) {
  const seats::seatinfo& seat = list.seats[static_cast<std::size_t>(list.presentVoters[index].seatIndex)];
  if (seat.badReading.Get() != 0 || seat.finalRead.Get() != 0) return false;
  LinkMessage m;
  // A reading that fails marks the voter only: no link error, no flush.
  // Codes above yes (4 is the unit's own failure; others come from a faulty unit or a line
  // error the checksum let through) are bad readings too: never a vote.
  if (!Request(link_, seat.unitId, 17, m) || m.payload[0] >= kReadingFailed) {
    const std::int32_t bad = badReadings_.fetch_add(1, std::memory_order_acq_rel) + 1;
    seat.badReading.Set(1);
    seat.manualVote.Set(0);
    notices_.Post(Notice::BadReading, static_cast<std::int32_t>(index), bad);
  } else {
    seat.voteCode.Set(m.payload[0]);
    seat.badReading.Set(0);
    seat.manualVote.Set(0);
    if (finalPhase_.load(std::memory_order_acquire)) seat.finalRead.Set(1);
  }
  WriteResult(list, index);
  return true;
}

bool VoteJob::VoterLeftToRead(const seats::SeatList& list) const {
  for (const seats::presentvoters& voter : list.presentVoters) {
    const seats::seatinfo& seat = list.seats[static_cast<std::size_t>(voter.seatIndex)];
    if (seat.badReading.Get() == 0 && seat.finalRead.Get() == 0) return true;
  }
  return false;
}

void VoteJob::WriteResult(const seats::SeatList& list, std::uint32_t index) {
  const seats::seatinfo& seat = list.seats[static_cast<std::size_t>(list.presentVoters[index].seatIndex)];
  std::string text;
  if (settings_.voteType.load(std::memory_order_acquire) == 1) {
    text = resultTexts_.at(4);
  } else {
    const std::uint8_t code = seat.voteCode.Get();
    text = code < resultTexts_.size() ? resultTexts_[code] : std::string();
    if (seat.manualVote.Get() != 0 && settings_.emphasizeManualResult.load(std::memory_order_acquire))
      text = strings::UpperText(text);
  }
  results_.Set(index, text);
}

void VoteJob::Count(const seats::SeatList& list) {
  VoteTally t;
  int decimals = 0;
  for (const seats::presentvoters& voter : list.presentVoters) {
    const seats::seatinfo& seat = list.seats[static_cast<std::size_t>(voter.seatIndex)];
    t.totalWeight += seat.voteWeight;
    decimals = std::max(decimals, WeightDecimals(seat.voteWeight));
    const std::uint8_t code = seat.voteCode.Get();
    if (code == 0) {
      ++t.notVoted;
      continue;
    }
    ++t.votesMade;
    if (code == 1) {
      ++t.noCount;
      t.noWeight += seat.voteWeight;
    } else if (code == 2) {
      ++t.abstainCount;
      t.abstainWeight += seat.voteWeight;
    } else if (code == 3) {
      ++t.yesCount;
      t.yesWeight += seat.voteWeight;
    }
  }
  seats_.weightDecimals.store(decimals, std::memory_order_release);
  counts_.Publish(t);
}

void VoteJob::ServeRequests() {
  if (finishRequested_.load(std::memory_order_acquire)) {
    extraPasses_.store(1, std::memory_order_release);
    finishRequested_.store(false, std::memory_order_release);
  }
  std::deque<QueuedRequest> requests;
  {
    std::lock_guard lock(requestsMutex_);
    requests.swap(requests_);
  }
  if (requests.empty()) return;
  const auto list = Seats();
  for (const QueuedRequest& request : requests) {
    if (request.voter < 0 || static_cast<std::size_t>(request.voter) >= list->presentVoters.size()) continue;
    const auto index = static_cast<std::uint32_t>(request.voter);
    const seats::seatinfo& seat = list->seats[static_cast<std::size_t>(list->presentVoters[index].seatIndex)];
    if (request.kind == QueuedRequest::kManual) {
      seat.voteCode.Set(request.code);
      seat.manualVote.Set(1);
      WriteResult(*list, index);
    } else {
      const bool wasBad = seat.badReading.Get() != 0;
      seat.voteCode.Set(0);
      seat.manualVote.Set(0);
      seat.badReading.Set(0);
      seat.finalRead.Set(0);
      // Only a bad reading counts down: a second retry of the same voter changes nothing.
      const std::int32_t bad = wasBad ? badReadings_.fetch_sub(1, std::memory_order_acq_rel) - 1
                                      : badReadings_.load(std::memory_order_acquire);
      notices_.Post(Notice::BadReadingCountChanged, bad, 0);
    }
    notices_.Post(Notice::BadReadingsRefresh, 0, 0);
  }
}

void VoteJob::Tick() {
  // The vote time runs once the units are armed for the start.
  if (GetVoteJobState() == kVoteRunning && armBeforeStart_.load(std::memory_order_acquire)) return;
  const std::uint32_t sub = subSecond_.load(std::memory_order_acquire);
  std::int32_t left = timeLeft_.load(std::memory_order_acquire);
  if (sub == 0 && left > 0) {
    // EndVoteTime may set 0 meanwhile: never below it.
    while (left > 0 && !timeLeft_.compare_exchange_weak(left, left - 1, std::memory_order_acq_rel)) {
    }
    subSecond_.store(9, std::memory_order_release);
  } else if (sub > 0) {
    subSecond_.store(sub - 1, std::memory_order_release);
  }
}

}  // namespace controller
