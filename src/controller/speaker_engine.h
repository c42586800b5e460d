#pragma once
// The discussion side of the controller: the speaker and reply lists fed by the
// delegates' keys, the talk and range requests of the operator, the channel table, the
// platform, speaking-time warnings and the notices that tell the main window.

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/seat_snapshot.h"
#include "controller/channel_table.h"
#include "controller/link_port.h"
#include "controller/notices.h"

namespace controller {

struct speaker {
  std::uint32_t unit = 0;
  std::uint8_t inList = 1;
  std::uint32_t speakingTime = 0;  // tenths of a second, 0 = no limit
  std::uint32_t replyTime = 0;
};

// Values the engine reads; written by the user-interface thread.
struct EngineSettings {
  std::atomic<std::uint8_t> speakerListControl{0};  // 0 automatic, 1 manual
  std::atomic<bool> privilegedAutomatic{false};
  std::atomic<std::uint8_t> replyFunction{0};       // 0 replies allowed, 1 none
  std::atomic<std::uint16_t> speakerListSize{511};
  std::atomic<std::uint16_t> replyListSize{63};
  std::atomic<bool> useWarningSound{false};
  std::atomic<bool> interruptSpeaker{false};
  std::atomic<bool> limitReplyTime{false};
  std::atomic<std::uint16_t> forewarning{0};        // tenths of a second
  std::atomic<bool> speakerListLocked{false}, replyListLocked{false};
  std::atomic<int> meetingState{0};                 // 1 = running
  std::atomic<bool> voteDashOpen{false};
  std::atomic<std::uint8_t> voteMode{0};              // 0 simple, 1 confirmed
  std::atomic<std::uint8_t> voteType{0};              // 0 open, 1 closed
  std::atomic<int> voteTime{0};                       // seconds
  std::atomic<bool> emphasizeManualResult{false};     // manual votes' results in upper case
  std::atomic<bool> countsAcknowledged{false};        // set by the window's 500 ms tick
  std::atomic<bool> soundReady{true};               // cleared while the warning plays
  std::atomic<int> waveDevices{0};
};

// A request the operator fills and the loop serves.
struct TalkSlot {
  std::atomic<bool> pending{false};
  std::atomic<int> row{0};
  std::atomic<bool> platform{false};
};
struct RangeSlot {
  std::atomic<bool> pending{false};
  int operation = 0;      // 0 top, 1 up, 2 down, 3 bottom, 4 delete
  std::vector<int> rows;  // 1-based, in selection order
};

class SpeakerEngine {
 public:
  SpeakerEngine(LinkPort& link, NoticeSink& notices, const seats::SeatSnapshot& seats, EngineSettings& settings);

  // A key press from the request poll; true when the unit was taken in.
  bool TakeKeyPress(std::uint32_t unit, std::uint8_t replyKey);
  // Reply presses in a meeting while the reply function is off: the operator sees that
  // delegates are trying.
  std::uint32_t RefusedReplyPresses() const { return refusedReplyPresses_.load(std::memory_order_relaxed); }
  // One pass of the engine (the controller loop's step 4 outside votes).
  void Pass();
  // The 100 ms timers (user-interface thread).
  void CountDown();
  // A served range request of the speaker list (false) or the reply list (true).
  void ServeRangeOperation(bool replyList);
  // Empties both lists; true when either held someone.
  bool EmptyLists();
  // The central unit's channel status: microphone states of channels 1..3.
  void SetChannelBusy(int channel, bool busy) { table_.Channel(channel).busy = busy; }

  // User-interface thread operations.
  // Channel 0..2; with expectedUnit, only while that unit still holds the channel.
  bool CloseChannel(int channel, std::uint32_t expectedUnit = 0);
  bool FreePlatform();
  bool TalkFromSpeakerList(int row, bool platform) { return FillTalk(speakerTalk_, row, platform); }
  bool TalkFromReplyList(int row, bool platform) { return FillTalk(replyTalk_, row, platform); }

  ChannelTable& Table() { return table_; }
  const ChannelTable& Table() const { return table_; }
  const std::deque<speaker>& SpeakerList() const { return speakers_; }
  const std::deque<speaker>& ReplyList() const { return replies_; }
  RangeSlot& SpeakerRange() { return speakerRange_; }
  RangeSlot& ReplyRange() { return replyRange_; }
  ListSnapshot& SpeakerSnapshot() { return speakerSnapshot_; }
  ListSnapshot& ReplySnapshot() { return replySnapshot_; }
  std::uint32_t PlatformUnit() const { return platformUnit_; }

  // The row a list shows for a unit: the seated delegate, or the chairman, the
  // priority unit or the unit number.
  showdelegateintable RowFor(std::uint32_t unit) const;

 private:
  std::atomic<std::uint32_t> refusedReplyPresses_{0};
  static bool FillTalk(TalkSlot& slot, int row, bool platform);
  bool Add(std::deque<speaker>& list, std::size_t size, std::uint32_t unit);
  // Index of the entry at a 1-based row; row 0 is the first entry.
  static std::optional<std::size_t> IndexAt(const std::deque<speaker>& list, int row);
  void Publish(bool replyList, Notice notice);
  bool Command(std::uint32_t address, std::initializer_list<std::uint8_t> data);
  bool ToPlatform(const speaker& entry, bool reply = false);
  // Tells how the channel about to be shown with unit was given (before ChannelChanged).
  void PostRole(int channel, std::uint32_t unit, bool reply);
  void ServeReplyTalk();
  void ServeSpeakerList();
  void Privileged();
  void ChannelActions();
  void Platform();
  void Warn();

  LinkPort& link_;
  NoticeSink& notices_;
  const seats::SeatSnapshot& seats_;
  EngineSettings& settings_;
  ChannelTable table_;
  std::deque<speaker> speakers_, replies_;
  TalkSlot speakerTalk_, replyTalk_;
  RangeSlot speakerRange_, replyRange_;
  ListSnapshot speakerSnapshot_, replySnapshot_;

  std::atomic<std::uint32_t> platformUnit_{0};
  std::atomic<bool> platformChanged_{false};
  bool platformReply_ = false;  // the platform was given from the reply list
  std::atomic<std::uint16_t> platformTime_{0};
  std::uint16_t platformForewarning_ = 0;
  bool platformLimited_ = false;
  std::atomic<bool> platformTimeUp_{false};
};

}  // namespace controller
