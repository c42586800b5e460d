#pragma once
// The speaking channels: who is assigned, opening, speaking and being closed on each of
// the up to three channels, the chairman's and the priority unit's claims, the order in
// which ordinary speakers got their channels, and the speaking-time limits.

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace controller {

// Counts an atomic down by one while it is above 0 (the 100 ms tick does this while
// the controller thread may reload the value).
template <typename T>
void DecrementIfPositive(std::atomic<T>& value) {
  T current = value.load(std::memory_order_relaxed);
  while (current > 0 && !value.compare_exchange_weak(current, static_cast<T>(current - 1))) {
  }
}

enum ChannelState : std::uint8_t { kIdle = 0, kOpening = 1, kConfirmed = 2, kActive = 3 };

struct ChannelRecord {
  std::atomic<bool> busy{false};
  bool displayChanged = false;
  std::uint32_t displayUnit = 0;  // the occupant to show when displayChanged is set
  std::uint32_t suspendedUnit = 0;
  std::uint16_t suspendedLimit = 0, suspendedForewarning = 0;  // the borrowed speaker's own
  std::atomic<std::uint32_t> unit{0};
  std::uint32_t closingUnit = 0;
  // A speaker whose opening was given up (unconfirmed in 4 s, or its command unanswered):
  // should the central unit still switch his microphone on (late, or an open sent just before
  // the link fell silent, or an answer lost), the console switches it off again rather than
  // leave a live microphone it does not show. Forgotten when a later opening of the channel
  // is confirmed (the central unit gives a channel one microphone).
  std::uint32_t abandonedUnit = 0;
  std::uint32_t openRequest = 0;
  std::uint32_t closeRequest = 0;
  bool borrowing = false;
  bool reply = false, suspendedReply = false;  // the channel was given from the reply list
  std::atomic<bool> closeRequested{false};
  bool inOrderList = false;
  std::uint8_t state = kIdle;
  std::atomic<std::uint32_t> timer{0};      // ticks
  std::atomic<std::uint16_t> remaining{0};  // tenths of a second
  std::uint16_t limit = 0;
  std::uint16_t forewarning = 0;
  bool warning = false;
  bool timeUp = false;

  // Back to idle; busy is what the central unit reports and stays. The window is told
  // the channel is free.
  void Reset();
  // The channel has nobody any more: no limit, no pending close, the window told.
  void Release();
};

class ChannelTable {
 public:
  // Copies of the controller's settings, written by its setters.
  std::atomic<std::uint32_t> chairmanUnit{0}, priorityUnit{0};
  std::atomic<std::uint16_t> count{1};  // 1..3
  std::atomic<std::uint8_t> mode{0};    // 0 take, 1 borrow, 2 own channel 3
  std::uint32_t openTimeout = 40;

  std::uint32_t chairmanPending = 0;
  std::uint16_t chairmanChannel = 0;
  bool chairmanPreempting = false;
  std::uint32_t priorityPending = 0;
  std::uint16_t priorityChannel = 0;
  bool priorityPreempting = false;

  std::vector<std::uint16_t> order;  // channels of ordinary speakers, oldest first
  std::array<ChannelRecord, 3> channels;

  ChannelRecord& Channel(int k) { return channels[static_cast<std::size_t>(k - 1)]; }
  const ChannelRecord& Channel(int k) const { return channels[static_cast<std::size_t>(k - 1)]; }

  // The channels in use in their order: 1..count, or in mode 2 1..count-1 and 3.
  std::vector<int> Eligible() const;

  // Gives a unit a channel, or marks the chairman or the priority unit as waiting; reply
  // when the channel is given from the reply list.
  bool Assign(std::uint32_t unit, std::uint16_t limit, std::uint16_t forewarning, bool reply = false);

  // Both passes of the channel state machine.
  void Tick();

  // The 100 ms timers (user-interface thread).
  void CountDown();

  void LeaveOrder(int k);
  // The channel of the oldest ordinary speaker, the one a waiting chairman or priority
  // unit may take; 0 when there is none.
  int OldestOrdinary() const;
  // Resets channel k after a failed open, with the claims that pointed at it.
  void ResetChannel(int k);

 private:
  void Step(int k, int pass, int& busyCount);
  // Clears the chairman's or the priority unit's claim on channel k; false when neither had it.
  bool ReleaseClaim(int k);
};

}  // namespace controller
