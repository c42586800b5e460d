#pragma once
// The voting job: arms the present voters' units, switches the vote keys on for the vote
// time, reads every unit's vote (up to five readings a pass), counts the votes with their
// weights, runs the final reading when the time is over and lets the operator settle bad
// readings. The controller thread runs Step and ServeRequests; the operations of the
// user-interface thread only set atomics or queue requests, and their waits are bounded.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/published.h"
#include "common/seat_snapshot.h"
#include "controller/link_port.h"
#include "controller/notices.h"
#include "controller/speaker_engine.h"

namespace controller {

enum VoteJobState : std::uint8_t { kVoteIdle = 0, kPrepareRequested = 1, kPreparing = 2, kVoteRunning = 3, kLeavingVoteMode = 4 };
enum VoteOutcome : std::uint8_t { kVoteUnderWay = 0, kVoteDone = 1, kVoteFailed = 2, kVoteCancelled = 3 };

struct VoteTally {
  std::uint32_t votesMade = 0;
  std::uint32_t yesCount = 0;
  float yesWeight = 0;
  std::int32_t noCount = 0;
  float noWeight = 0;
  std::int32_t abstainCount = 0;
  float abstainWeight = 0;
  std::int32_t notVoted = 0;
  float totalWeight = 0;
  std::int32_t badReadings = 0;
  std::uint32_t pollIndex = 0;
  bool finalPhase = false;
  std::int32_t timeLeft = 0;
  std::uint32_t timeShown = 0;
  std::uint32_t voteTime = 0;
  std::uint8_t outcome = kVoteUnderWay;
};

// The result texts of the present voters' rows, in present-voter order: written by the
// controller one at a time, read whole by the windows.
class VoteResults {
 public:
  void Reset(std::size_t count);
  void Set(std::size_t index, const std::string& text);
  std::shared_ptr<const std::vector<std::string>> Current() const { return texts_.Current(); }

 private:
  std::mutex writeMutex_;  // one writer at a time (the controller; Reset from the window)
  Published<std::vector<std::string>> texts_;
};

class VoteJob {
 public:
  // `failed` latches the link error and flushes (the controller's failure convention);
  // `resultTexts` are the six vote result texts (not voted, no, abstain, yes, closed, absent).
  VoteJob(LinkPort& link, NoticeSink& notices, const seats::SeatSnapshot& seats, EngineSettings& settings,
          std::function<void()> failed, const std::vector<std::string>& resultTexts);

  // ---- The user-interface thread. Those that need vote mode return false without it.
  bool PrepareVoteUnits(bool onePass);
  // Ends the arming cycle and waits, at most about one exchange's limit, until the job is
  // idle; false when not preparing or when the job still runs when the wait ends.
  bool StopPreparing();
  bool StartVote();
  bool EndVoteTime();
  bool ClearSeatVoteState();
  bool LeaveVoteMode();
  // Cancels the vote and waits until the job is idle, running `pump` (the window's message
  // loop) on every turn; the wait is bounded too. False when idle already or without vote mode.
  bool CancelVote(const std::function<void()>& pump);
  void ResetVoteJob();
  std::uint8_t GetVoteJobState() const { return state_.load(std::memory_order_acquire); }
  VoteTally GetVoteTally() const;
  // Queued for the loop, not waited for; none is ever lost.
  void SetManualVote(int presentVoter, std::uint8_t code);
  void RetryReading(int presentVoter);
  // Waited for (bounded): the final phase ends after the next complete pass.
  bool FinishFinalReading(const std::function<bool(std::atomic<bool>&)>& awaitServed);

  // The seat list of the vote under way (taken when the arming or the vote starts).
  std::shared_ptr<const seats::SeatList> Seats() const;
  const VoteResults& Results() const { return results_; }

  // ---- The controller thread.
  // One step of the job; true when readings are due at once (the loop should not sleep).
  bool Step();
  // The queued requests (manual votes, retries, the final reading's end).
  void ServeRequests();
  // ---- The 100 ms tick: the vote time, counted from the moment the keys are on.
  void Tick();

 private:
  struct QueuedRequest {
    enum Kind { kManual, kRetry } kind;
    int voter;
    std::uint8_t code;
  };

  bool VoteMode() const { return settings_.voteDashOpen.load(std::memory_order_acquire); }
  void TakeSeats();
  // Each returns whether it talked to a unit (armed one; how many it read).
  bool StepPreparing();
  int StepVote();
  // Arms the present voter at index when the central unit's command buffer has room.
  enum class Arming { kArmed, kBufferFull, kFailed };
  Arming ArmVoter(const seats::SeatList& list, std::uint32_t index);
  // Before the keys go on: arms, a few at a time, the present voters not armed since the
  // keys were last on, so that no vote pressed before the start is read. 0 when all are.
  int ArmLeftBeforeKeys(const seats::SeatList& list);
  // Switches the vote keys off (type 49) when they are on; true when they are off.
  bool KeysOff();
  void KeysOffAfterFailure();
  // In the final phase: a voter retried after the pass went by is still to be read.
  bool VoterLeftToRead(const seats::SeatList& list) const;
  bool ReadVoter(const seats::SeatList& list, std::uint32_t index);
  void Count(const seats::SeatList& list);
  void WriteResult(const seats::SeatList& list, std::uint32_t index);
  void Finish(std::uint8_t from, std::uint8_t outcome);
  void PublishTally();
  bool Command(std::uint32_t address, std::initializer_list<std::uint8_t> data);

  LinkPort& link_;
  NoticeSink& notices_;
  const seats::SeatSnapshot& seats_;
  EngineSettings& settings_;
  std::function<void()> failed_;
  const std::vector<std::string>& resultTexts_;

  // Job fields: set by the window's operations, read and advanced by the loop.
  std::atomic<std::uint8_t> state_{kVoteIdle};
  std::atomic<bool> onePass_{false}, stopPreparing_{false}, keysOn_{false}, finalPhase_{false};
  std::atomic<std::uint32_t> subSecond_{0}, pollIndex_{0}, timeShown_{0}, voteTime_{0};
  std::atomic<std::int32_t> timeLeft_{0}, extraPasses_{0}, badReadings_{0};
  std::atomic<std::uint8_t> outcome_{kVoteUnderWay};
  std::atomic<std::uint16_t> bufferCapacity_{0};
  std::atomic<bool> finishRequested_{false};
  std::atomic<bool> armBeforeStart_{false};  // set by StartVote until every unit holds no vote
  // How many present voters, from the first on, were armed since the keys were last on
  // (their units then hold no vote), and of which list. Controller thread only.
  std::uint32_t armedInOrder_ = 0;
  std::vector<int> armedSeats_;

  // The counts of the last count, published whole.
  Published<VoteTally> counts_;
  mutable std::mutex seatsMutex_;
  std::shared_ptr<const seats::SeatList> seatList_;
  VoteResults results_;

  std::mutex requestsMutex_;
  std::deque<QueuedRequest> requests_;
};

}  // namespace controller
