#pragma once
// The controller thread: polls the central unit for channel status and key presses,
// runs the speaker engine (or the voting job while the vote dashboard is open), sends
// changed settings of the mirror, and serves the requests of the user-interface thread.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/seat_snapshot.h"
#include "controller/answer_watch.h"
#include "controller/battery_list.h"
#include "controller/central_unit.h"
#include "controller/speaker_engine.h"
#include "controller/vote_job.h"

namespace controller {

class ConferenceController {
 public:
  // blockedChannels: channels 1..3 that count as busy and are never given out.
  ConferenceController(LinkPort& link, NoticeSink& notices, const seats::SeatSnapshot& seats,
                       central_unit_information& mirror, std::array<bool, 3> blockedChannels);
  ~ConferenceController();
  ConferenceController(const ConferenceController&) = delete;
  ConferenceController& operator=(const ConferenceController&) = delete;

  // The thread is created suspended: Resume starts it, Terminate ends it and waits.
  void Resume();
  void Terminate();
  bool Suspended() const { return !threadRunning_.load(std::memory_order_acquire); }

  // Status-panel texts (panel, string number) the setters hand to the main window;
  // called on the caller's thread.
  std::function<void(int panel, int stringNumber)> statusPanelText;

  // Setters return false for a value out of range and change nothing; with test set
  // they only check the range.
  bool SetSpeakerListControl(std::uint8_t mode, bool privilegedAutomatic, bool test = false);
  // After a vote: the status bar shows the speaker modes again. Nothing is sent and the
  // waiting requests stay, to be served as before the vote.
  void ShowSpeakerModes();
  void GetSpeakerListControl(std::uint8_t& mode, bool& privilegedAutomatic) const;
  bool SetChairmanMode(std::uint8_t mode, bool test = false);
  std::uint8_t GetChairmanMode() const { return engine_.Table().mode; }
  bool SetChairmanUnit(std::uint32_t unit, bool test = false);
  std::uint32_t GetChairmanUnit() const { return engine_.Table().chairmanUnit; }
  bool SetPriorityUnit(std::uint32_t unit, bool test = false);
  std::uint32_t GetPriorityUnit() const { return engine_.Table().priorityUnit; }
  bool SetVoteMode(std::uint8_t mode, bool test = false);
  std::uint8_t GetVoteMode() const { return settings_.voteMode; }
  bool SetVoteType(std::uint8_t type, bool test = false);
  std::uint8_t GetVoteType() const { return settings_.voteType; }
  bool SetSpeakerListSize(std::uint16_t size, bool test = false);
  std::uint16_t GetSpeakerListSize() const { return settings_.speakerListSize; }
  bool SetReplyListSize(std::uint16_t size, bool test = false);
  std::uint16_t GetReplyListSize() const { return settings_.replyListSize; }
  bool SetReplyFunction(std::uint8_t function, bool test = false);
  std::uint8_t GetReplyFunction() const { return settings_.replyFunction; }
  bool SetConcurrentSpeakers(std::uint8_t value, bool test = false);
  std::uint8_t GetConcurrentSpeakers() const;
  void SetUseWarningSound(bool on) { settings_.useWarningSound = on; }
  bool GetUseWarningSound() const { return settings_.useWarningSound; }
  void SetInterruptSpeaker(bool on) { settings_.interruptSpeaker = on; }
  bool GetInterruptSpeaker() const { return settings_.interruptSpeaker; }
  void SetLimitReplyTime(bool on) { settings_.limitReplyTime = on; }
  bool GetLimitReplyTime() const { return settings_.limitReplyTime; }
  bool SetForewarningTime(int seconds, bool test = false);
  int GetForewarningTime() const { return settings_.forewarning / 10; }
  bool SetVoteTime(int seconds, bool test = false);
  int GetVoteTime() const { return settings_.voteTime; }
  // Manual votes' result texts in upper case (`EmphasizeManualVoteResult`).
  void SetEmphasizeManualVoteResult(bool on) { settings_.emphasizeManualResult = on; }
  void LockSpeakerList(bool locked) { settings_.speakerListLocked = locked; }
  void LockReplyList(bool locked) { settings_.replyListLocked = locked; }

  // Values of the main window the engine reads.
  void SetMeetingState(int state) { settings_.meetingState = state; }
  void SetVoteDashOpen(bool open) { settings_.voteDashOpen = open; }
  void SetWaveDevices(int count) { settings_.waveDevices = count; }
  void SetSoundReady() { settings_.soundReady = true; }

  // False once an exchange with the central unit went unanswered, until one is answered.
  bool CentralUnitAnswers() const { return watch_.Answering(); }
  // Any thread: how long ago the central unit last answered (when it fell silent: the link
  // was lost then).
  std::int64_t MsSinceLastAnswer() const { return watch_.MsSinceAnswer(); }

  void StartPolling() { running_.store(true, std::memory_order_release); }
  // Asks the loop to stop polling and waits for it, at most about one exchange's limit;
  // false when the loop is still busy then (it stops after its current exchange).
  bool StopPolling();
  bool Running() const { return running_.load(std::memory_order_acquire); }

  // Busy, level and blocked of channel 1, of channel 2, busy and level of channel 3,
  // the data channel's level, blocked of channel 3.
  std::array<std::uint8_t, 10> GetChannelStatus() const;
  // The unit on channel 0..2 and its kind (1 chairman, 2 priority unit, 0 other).
  bool GetChannelInfo(int channel, std::uint32_t& unit, std::uint8_t& kind);
  bool CloseChannel(int channel, std::uint32_t expectedUnit = 0) {
    return engine_.CloseChannel(channel, expectedUnit);
  }
  bool FreePlatform() { return engine_.FreePlatform(); }
  std::uint32_t RefusedReplyPresses() const { return engine_.RefusedReplyPresses(); }
  bool TalkFromSpeakerList(int row, bool platform) { return engine_.TalkFromSpeakerList(row, platform); }
  bool TalkFromReplyList(int row, bool platform) { return engine_.TalkFromReplyList(row, platform); }
  // Range operations on the selected rows (1-based, in selection order); wait for the loop
  // (at most about one exchange's limit: the list notices tell the rest).
  void SpeakerListRangeOp(int operation, const std::vector<int>& rows) { RangeOp(engine_.SpeakerRange(), operation, rows); }
  void ReplyListRangeOp(int operation, const std::vector<int>& rows) { RangeOp(engine_.ReplyRange(), operation, rows); }
  void SendUnitTest(std::uint32_t unit, std::uint8_t value);
  bool ReadMuteLevels(std::array<std::uint8_t, 4>& levels);

  // The battery levels of the units seen by key presses.
  BatteryList& Batteries() { return batteries_; }
  // Any thread: the battery list starts afresh (a meeting starts or stops).
  void ResetBatteryList() { batteries_.RequestReset(); }

  // The six vote result texts: not voted, no, abstain, yes, closed, absent.
  const std::string& VoteResultTexts(int index) const { return voteResultTexts_.at(static_cast<std::size_t>(index)); }

  // The voting job, run instead of the speaker engine while the vote dashboard is open.
  VoteJob& Vote() { return vote_; }
  const VoteJob& Vote() const { return vote_; }
  // The job's queued requests, with the loop woken for them.
  void SetManualVote(int presentVoter, std::uint8_t code);
  void RetryReading(int presentVoter);
  // Waits (bounded) until the loop has taken it in; false when refused or not taken in yet.
  bool FinishFinalReading();
  // The window's 500 ms tick: the next count is told to the window.
  void AcknowledgeCounts() { settings_.countsAcknowledged = true; }

  // The 100 ms tick: by its own thread from StartTicking until Terminate, keeping real time
  // whatever the other threads do (late ticks are made up at once); by hand in tests.
  void Tick();
  void StartTicking();
  // One pass of the loop without its sleep (the thread runs it; tests call it). True when
  // work is due at once (vote readings), so the loop does not sleep before the next pass.
  bool RunPass();

  SpeakerEngine& Engine() { return engine_; }
  const SpeakerEngine& Engine() const { return engine_; }
  EngineSettings& Settings() { return settings_; }

 private:
  bool Exchange(std::uint32_t address, std::uint8_t type, LinkMessage& reply);
  bool Command(std::uint32_t address, const std::vector<std::uint8_t>& data);
  void Failed();
  // The chairman's or the priority unit: a serial number up to the largest a unit has.
  bool SetUnit(std::atomic<std::uint32_t>& field, std::uint32_t unit, bool test);
  void Execute();
  void Wake();
  // Sets a slot and waits until the loop has served it; false when refused or when the loop
  // has not served it within the wait's limit.
  bool Request(std::atomic<bool>& flag);
  bool AwaitServed(const std::atomic<bool>& flag);
  void NotifyServed();
  bool Stopping() const;
  void RangeOp(RangeSlot& slot, int operation, const std::vector<int>& rows);
  void PollChannelStatus();
  void PollRequests();
  void SendMirror(std::initializer_list<MirrorGroup> groups);
  // The battery list's texts of a unit: its seat's delegate and seat number, else the
  // chairman's or priority unit's text, else the unit number.
  BatteryList::Description DescribeUnit(std::uint32_t unit) const;
  void ServeSlots();

  NoticeSink& notices_;
  const seats::SeatSnapshot& seats_;
  AnswerWatch watch_;  // every exchange of the loop and the engine goes through it
  LinkPort& link_;
  central_unit_information& mirror_;
  std::array<bool, 3> blocked_;
  EngineSettings settings_;
  SpeakerEngine engine_;
  BatteryList batteries_;

  std::vector<std::string> voteResultTexts_;
  VoteJob vote_;

  std::atomic<bool> running_{false}, stopRequest_{false}, settingsChanged_{false};
  std::atomic<std::uint16_t> requestPoll_{2}, channelPoll_{3}, mirrorPoll_{5}, unitPoll_{4};
  std::array<std::atomic<std::uint8_t>, 4> levels_{};

  // Request slots with their arguments.
  std::atomic<bool> channelInfoSlot_{false};
  int channelInfoChannel_ = 0;
  std::uint32_t channelInfoUnit_ = 0;
  std::uint8_t channelInfoKind_ = 0;
  std::atomic<bool> unitTestSlot_{false};
  std::uint32_t unitTestUnit_ = 0;
  std::uint8_t unitTestValue_ = 0;
  std::atomic<bool> muteSlot_{false};
  bool muteOk_ = false;
  std::array<std::uint8_t, 4> mute_{};

  void TickLoop();

  std::thread thread_;
  std::thread tickThread_;
  std::atomic<bool> threadRunning_{false}, terminate_{false};
  std::mutex sleepMutex_;
  std::condition_variable sleepWake_;
  std::condition_variable tickWake_;  // with sleepMutex_: the tick thread is to end
  bool wake_ = false;
  std::mutex servedMutex_;  // with served_: the loop has served a request or a stop
  std::condition_variable served_;
};

}  // namespace controller
