#pragma once
// The seat snapshot: a compact copy of the seating list that the controller thread and
// the dashboards read instead of the tables. The user-interface thread builds a new list
// and publishes it atomically; a reader keeps the list it took for as long as it reads,
// so it never sees a half-built or half-replaced list. Only the vote bytes of a seat are
// written after publication (by the vote machinery), and they are atomic.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/published.h"
#include <vector>

namespace seats {

// One byte written by one thread and read by others.
class VoteByte {
 public:
  VoteByte() = default;
  VoteByte(const VoteByte& other) : v_(other.Get()) {}
  VoteByte& operator=(const VoteByte& other) {
    Set(other.Get());
    return *this;
  }
  std::uint8_t Get() const { return v_.load(std::memory_order_acquire); }
  void Set(std::uint8_t value) { v_.store(value, std::memory_order_release); }

 private:
  std::atomic<std::uint8_t> v_{0};
};

struct seatinfo {
  std::int32_t delegateId = 0;
  std::uint8_t presentAndVoting = 0;
  mutable VoteByte voteCode, badReading, manualVote, finalRead;  // the vote bytes
  std::string name;          // at most 66 characters
  std::uint32_t unitId = 0;
  std::string organisation;  // at most 31 characters
  std::string function;      // at most 31 characters
  float voteWeight = 0;
  std::int32_t seatNumber = 0;
  std::int32_t speakingTime = 0;  // tenths of a second
  std::int32_t replyTime = 0;     // tenths of a second
};

struct presentvoters {
  int seatIndex = 0;
  int voterIndex = 0;  // position of the seat in the voter list
};

// One published state of the seating list.
struct SeatList {
  std::vector<seatinfo> seats;              // seat-number order
  std::vector<int> voters;                  // seat indexes with a vote weight above 0
  std::vector<presentvoters> presentVoters; // present, voting, weight above 0
  int seatCount = 0, voterCount = 0, presentVoterCount = 0, absentVoterCount = 0;
  bool somePresentAndVoting = false;
  bool presentVoterWithoutUnit = false;
  std::unordered_map<std::uint32_t, int> firstSeatOfUnit;
};

// Cuts a UTF-8 text to at most max characters.
std::string CutText(const std::string& text, std::size_t max);

class SeatSnapshot {
 public:
  SeatSnapshot();

  // The published list; never null. Hold it while reading.
  std::shared_ptr<const SeatList> Current() const { return current_.Current(); }

  // Publishes a complete new list (the vote bytes start at 0).
  void Publish(SeatList list);

  // Index of the first seat with this unit id in the published list.
  bool FindSeatByUnit(std::uint32_t unitId, int& index) const;

  // Sets the four vote bytes of every seat to 0.
  void ClearSeatVoteState() const;

  // Set by the vote count: the decimals the present voters' weights have (0 when every one
  // is whole, at most 2). Every weight figure of the vote is shown with these decimals.
  mutable std::atomic<int> weightDecimals{0};

 private:
  Published<SeatList> current_;
};

}  // namespace seats
