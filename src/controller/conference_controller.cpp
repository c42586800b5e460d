/*
 * Runs a background loop that polls the central unit over the serial link, drives the speaker
 * engine (or the voting job while the vote dashboard is open) and sends changed mirror settings. A
 * separate tick thread counts the poll counters down every 100 ms, and each counter that reaches
 * zero makes the next pass do its exchange and reset it. The user-interface thread reaches the
 * loop through atomic request slots: it writes the arguments, sets the flag, wakes the loop and
 * waits on served_ until the loop clears the flag at the end of a pass. Several setters write
 * shared settings directly and set settingsChanged_, so the next pass resends the list commands.
 * Requests are refused until Resume has started the loop.
 */
#include "controller/conference_controller.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "common/string_table.h"

namespace controller {
namespace {

// The local time of day as "hh:mm:ss".
std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct instead of a shared static one, so the loop thread can
  // call this while other threads use the C time functions.
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

}  // namespace

// Members are built in declaration order. link_ is bound to watch_, not to the raw link, so every
// exchange of the loop passes through the answer watch, whose callback posts CentralUnitAnswers
// with 1 or 0. vote_ keeps a reference to voteResultTexts_, which is filled in the body below.
ConferenceController::ConferenceController(LinkPort& link, NoticeSink& notices, const seats::SeatSnapshot& seats,
                                           central_unit_information& mirror, std::array<bool, 3> blockedChannels)
    : notices_(notices),
      seats_(seats),
      watch_(link, [this](bool answering) { notices_.Post(Notice::CentralUnitAnswers, answering ? 1 : 0, 0); }),
      link_(watch_),
      mirror_(mirror),
      blocked_(blockedChannels),
      engine_(watch_, notices, seats, settings_),
      vote_(watch_, notices, seats, settings_, [this] { Failed(); }, voteResultTexts_) {
  engine_.Table().openTimeout = 40;
  // The six texts are cut to 63 characters and pushed in the order VoteResultTexts' indexes
  // expect.
  for (int number : {50, 51, 52, 53, 3361, 3360}) voteResultTexts_.push_back(seats::CutText(strings::Str(number), 63));
  // Blocked channels are marked busy before the first status poll, so the engine never gives them
  // out in between.
  for (int k = 1; k <= 3; ++k) engine_.SetChannelBusy(k, blocked_[static_cast<std::size_t>(k - 1)]);
}

// Both threads capture this, so they must be joined before any member is destroyed.
ConferenceController::~ConferenceController() { Terminate(); }

void ConferenceController::Resume() {
  // The exchange makes a second Resume a no-op while the loop thread exists.
  if (threadRunning_.exchange(true)) return;
  terminate_ = false;
  thread_ = std::thread([this] { Execute(); });
}

void ConferenceController::Terminate() {
  // Wake also notifies tickWake_ once terminate_ is set, which ends the tick thread's wait.
  terminate_ = true;
  Wake();
  if (tickThread_.joinable()) tickThread_.join();
  if (!thread_.joinable()) return;
  thread_.join();
  // Cleared only after the join, so Suspended stays false until the loop has really ended; a
  // second Terminate finds nothing joinable and returns.
  threadRunning_ = false;
}

void ConferenceController::StartTicking() {
  if (tickThread_.joinable()) return;
  terminate_ = false;
  tickThread_ = std::thread([this] { TickLoop(); });
}

void ConferenceController::TickLoop() {
  constexpr auto kTick = std::chrono::milliseconds(100);
  auto next = std::chrono::steady_clock::now() + kTick;
  // sleepMutex_ is held only while waiting and is released around the ticks, so Wake is not
  // blocked by Tick.
  std::unique_lock lock(sleepMutex_);
  while (!terminate_.load(std::memory_order_acquire)) {
    if (tickWake_.wait_until(lock, next, [this] { return terminate_.load(std::memory_order_acquire); })) break;
    lock.unlock();
    // Every tick due is run, late ones at once, so the counters keep their units of time
    // (after a very long stall, such as a suspended machine, the count starts afresh).
    if (std::chrono::steady_clock::now() - next > std::chrono::seconds(10)) next = std::chrono::steady_clock::now();
    // Example: waking 350 ms after next = t runs ticks for t, t+100, t+200 and t+300, then waits
    // for t+400.
    while (std::chrono::steady_clock::now() >= next) {
      Tick();
      next += kTick;
    }
    lock.lock();
  }
}

void ConferenceController::Wake() {
  {
    // wake_ is set under the mutex, so Execute cannot check its predicate, miss the flag and then
    // sleep.
    std::lock_guard lock(sleepMutex_);
    wake_ = true;
  }
  sleepWake_.notify_one();
  if (terminate_.load(std::memory_order_acquire)) tickWake_.notify_all();
}

void ConferenceController::Execute() {
  while (!terminate_.load(std::memory_order_acquire)) {
    if (RunPass()) continue;  // readings are due: no pause
    std::unique_lock lock(sleepMutex_);
    // The wait is capped at 10 ms, so a pass runs at least that often without any Wake. Clearing
    // wake_ afterwards lets one Wake cover one pass.
    sleepWake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return wake_; });
    wake_ = false;
  }
}

// ---- Setters ----------------------------------------------------------------------------

bool ConferenceController::SetSpeakerListControl(std::uint8_t mode, bool privileged, bool test) {
  if (mode > 1) return false;
  // With test set, the function returns before any write, so the range can be checked with no
  // effect.
  if (test) return true;
  settings_.speakerListControl = mode;
  settings_.privilegedAutomatic = privileged;
  settingsChanged_ = true;
  if (statusPanelText) statusPanelText(0, 1800 + mode);
  return true;
}

void ConferenceController::ShowSpeakerModes() {
  if (!statusPanelText) return;
  statusPanelText(0, 1800 + settings_.speakerListControl.load());
  statusPanelText(1, 1820 + engine_.Table().mode.load());
}

void ConferenceController::GetSpeakerListControl(std::uint8_t& mode, bool& privileged) const {
  mode = settings_.speakerListControl;
  privileged = settings_.privilegedAutomatic;
}

bool ConferenceController::SetChairmanMode(std::uint8_t mode, bool test) {
  if (mode > 2) return false;
  if (test) return true;
  engine_.Table().mode = mode;
  settingsChanged_ = true;
  if (statusPanelText) statusPanelText(1, 1820 + mode);
  return true;
}

bool ConferenceController::SetUnit(std::atomic<std::uint32_t>& field, std::uint32_t unit, bool test) {
  if (unit > seriallink::kMaxAddress) return false;
  if (test) return true;
  field = unit;
  settingsChanged_ = true;
  return true;
}

bool ConferenceController::SetChairmanUnit(std::uint32_t unit, bool test) {
  return SetUnit(engine_.Table().chairmanUnit, unit, test);
}

bool ConferenceController::SetPriorityUnit(std::uint32_t unit, bool test) {
  return SetUnit(engine_.Table().priorityUnit, unit, test);
}

bool ConferenceController::SetVoteMode(std::uint8_t mode, bool test) {
  if (mode > 1) return false;
  if (test) return true;
  settings_.voteMode = mode;
  settingsChanged_ = true;
  return true;
}

bool ConferenceController::SetVoteType(std::uint8_t type, bool test) {
  if (type > 1) return false;
  // Vote type and the two list sizes are stored without setting settingsChanged_, so no list reset
  // is sent for them.
  if (!test) settings_.voteType = type;
  return true;
}

bool ConferenceController::SetSpeakerListSize(std::uint16_t size, bool test) {
  if (size > 511) return false;
  if (!test) settings_.speakerListSize = size;
  return true;
}

bool ConferenceController::SetReplyListSize(std::uint16_t size, bool test) {
  if (size > 63) return false;
  if (!test) settings_.replyListSize = size;
  return true;
}

bool ConferenceController::SetReplyFunction(std::uint8_t function, bool test) {
  if (function > 1) return false;
  if (test) return true;
  settings_.replyFunction = function;
  settingsChanged_ = true;
  return true;
}

bool ConferenceController::SetConcurrentSpeakers(std::uint8_t value, bool test) {
  if (value > 2) return false;
  if (test) return true;
  // The engine holds the speaker count: value 0..2 becomes 1..3, and GetConcurrentSpeakers
  // subtracts the 1 again.
  engine_.Table().count = static_cast<std::uint16_t>(value + 1);
  settingsChanged_ = true;
  return true;
}

std::uint8_t ConferenceController::GetConcurrentSpeakers() const {
  return static_cast<std::uint8_t>(engine_.Table().count - 1);
}

bool ConferenceController::SetForewarningTime(int seconds, bool test) {
  if (seconds < 0 || seconds > 6553) return false;
  // Stored in tenths of a second: 30 s becomes 300. The 6553 limit keeps the product within uint16
  // (65530).
  if (!test) settings_.forewarning = static_cast<std::uint16_t>(seconds * 10);
  return true;
}

bool ConferenceController::SetVoteTime(int seconds, bool test) {
  if (seconds < 0 || seconds > 1800) return false;
  if (!test) settings_.voteTime = seconds;
  return true;
}

// ---- Operations of the user-interface thread --------------------------------------------

bool ConferenceController::StopPolling() {
  // Returns true at once when nothing is polling or no loop exists to serve the stop.
  if (!Running() || Suspended()) return true;
  stopRequest_.store(true, std::memory_order_release);
  Wake();
  return AwaitServed(stopRequest_);
}

bool ConferenceController::AwaitServed(const std::atomic<bool>& flag) {
  // The loop serves a request between two exchanges: waiting one exchange's limit (and a
  // pass's own time) is enough unless the central unit is silent; then the window goes on
  // and the loop serves the request later.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs + 250);
  std::unique_lock lock(servedMutex_);
  // The loop clears the flag with a release store, so a true result also makes the results it
  // wrote beforehand visible here.
  return served_.wait_until(lock, deadline, [&flag] { return !flag.load(std::memory_order_acquire); });
}

void ConferenceController::NotifyServed() {
  { std::lock_guard lock(servedMutex_); }
  served_.notify_all();
}

bool ConferenceController::Request(std::atomic<bool>& flag) {
  // The flag is both the request and its busy mark. A request that timed out stays set, and later
  // calls on the same slot are refused until the loop serves it.
  if (Suspended() || flag.load(std::memory_order_acquire)) return false;
  flag.store(true, std::memory_order_release);
  Wake();
  return AwaitServed(flag);
}

void ConferenceController::RangeOp(RangeSlot& slot, int operation, const std::vector<int>& rows) {
  // The arguments are written only while the slot is idle, so a pending request's operation and
  // rows are never overwritten.
  if (Suspended() || slot.pending.load(std::memory_order_acquire)) return;
  slot.operation = operation;
  slot.rows = rows;
  Request(slot.pending);
}

std::array<std::uint8_t, 10> ConferenceController::GetChannelStatus() const {
  const auto busy = [&](int k) -> std::uint8_t { return engine_.Table().Channel(k).busy ? 1 : 0; };
  return {busy(1), levels_[0], blocked_[0], busy(2), levels_[1], blocked_[1], busy(3), levels_[2], levels_[3],
          blocked_[2]};
}

bool ConferenceController::GetChannelInfo(int channel, std::uint32_t& unit, std::uint8_t& kind) {
  // Channels 0..2 here are the engine's channels 1..3 (ServeSlots adds one).
  if (channel < 0 || channel > 2 || channelInfoSlot_.load(std::memory_order_acquire)) return false;
  channelInfoChannel_ = channel;
  if (!Request(channelInfoSlot_)) return false;
  unit = channelInfoUnit_;
  kind = channelInfoKind_;
  return true;
}

void ConferenceController::SendUnitTest(std::uint32_t unit, std::uint8_t value) {
  if (unitTestSlot_.load(std::memory_order_acquire)) return;
  unitTestUnit_ = unit;
  unitTestValue_ = value;
  Request(unitTestSlot_);
}

bool ConferenceController::ReadMuteLevels(std::array<std::uint8_t, 4>& levels) {
  // When the mute exchange failed, levels is left untouched.
  if (!Request(muteSlot_) || !muteOk_) return false;
  levels = mute_;
  return true;
}

// ---- The loop ---------------------------------------------------------------------------

void ConferenceController::Failed() {
  // Discarding what was received leaves no late reply to be taken as the answer to the next
  // exchange.
  link_.SetLinkError(kMessageTypeError);
  link_.FlushReceived();
}

bool ConferenceController::Exchange(std::uint32_t address, std::uint8_t type, LinkMessage& reply) {
  // Qualified to call the namespace's free Request, not the member Request that takes a flag.
  if (controller::Request(link_, address, type, reply)) return true;
  Failed();
  return false;
}

bool ConferenceController::Command(std::uint32_t address, const std::vector<std::uint8_t>& data) {
  if (SendCommand(link_, address, data.data(), static_cast<std::uint8_t>(data.size()))) return true;
  Failed();
  return false;
}

void ConferenceController::Tick() {
  // The counters stand still while polling is stopped, so each poll becomes due counting from the
  // restart.
  if (!Running()) return;
  DecrementIfPositive(channelPoll_);
  DecrementIfPositive(requestPoll_);
  engine_.CountDown();
  DecrementIfPositive(mirrorPoll_);
  DecrementIfPositive(unitPoll_);
  vote_.Tick();
}

void ConferenceController::PollChannelStatus() {
  // While the vote dashboard is open, the status exchange is skipped but the counter is still
  // reset to 5 ticks (500 ms).
  if (!settings_.voteDashOpen) {
    LinkMessage m;
    if (Exchange(kCentralUnit, 39, m)) {
      for (int k = 1; k <= 3; ++k)
        engine_.SetChannelBusy(k, m.payload[static_cast<std::size_t>(k - 1)] != 0 || blocked_[static_cast<std::size_t>(k - 1)]);
      for (std::size_t i = 0; i < 4; ++i) levels_[i] = m.payload[3 + i];
    }
  }
  channelPoll_ = 5;
}

void ConferenceController::PollRequests() {
  while (!Stopping()) {
    LinkMessage m;
    // Reads queued key presses until a failed exchange or an address of 0 ends them.
    if (!Exchange(kCentralUnit, 41, m) || m.address == 0) break;
    const std::uint32_t unit = m.address;
    const int row = batteries_.Update(unit, m.payload[1], LocalTimeText(),
                                      [this](std::uint32_t u) { return DescribeUnit(u); });
    // A non-negative row means that row of the battery list changed; the row count is passed with
    // it.
    if (row >= 0)
      notices_.Post(Notice::BatteryRowChanged, row, static_cast<std::int32_t>(batteries_.Current()->size()));
    const bool taken = engine_.TakeKeyPress(unit, m.payload[0]);
    notices_.Post(Notice::UnitKeyPressed, static_cast<std::int32_t>(unit), m.payload[1]);
    // A press the engine does not take gets command 9 sent to its unit and ends this poll.
    if (!taken) {
      Command(unit, {9});
      break;
    }
  }
  requestPoll_ = 2;
}

BatteryList::Description ConferenceController::DescribeUnit(std::uint32_t unit) const {
  const auto list = seats_.Current();
  const auto seat = list->firstSeatOfUnit.find(unit);
  if (seat != list->firstSeatOfUnit.end()) {
    const seats::seatinfo& info = list->seats[static_cast<std::size_t>(seat->second)];
    return {info.name, std::to_string(info.seatNumber)};
  }
  if (unit == GetChairmanUnit()) return {strings::Str(140), "-"};
  if (unit == GetPriorityUnit()) return {strings::Str(141), "-"};
  char number[16];
  // Unit 1234 is shown as "00001234".
  std::snprintf(number, sizeof number, "%08u", static_cast<unsigned>(unit));
  return {number, "-"};
}

void ConferenceController::SendMirror(std::initializer_list<MirrorGroup> groups) {
  for (MirrorGroup group : groups) {
    // Stopping is tested first, so a skipped group keeps its changed flag. The flag is cleared
    // before sending, so a change made meanwhile is sent next time.
    if (Stopping() || !ChangedFlag(mirror_, group).exchange(false)) continue;
    Command(kCentralUnit, SetMessage(mirror_, group));
  }
}

void ConferenceController::SetManualVote(int presentVoter, std::uint8_t code) {
  vote_.SetManualVote(presentVoter, code);
  // Waking the loop serves the request now rather than after the next 10 ms wait.
  Wake();
}

void ConferenceController::RetryReading(int presentVoter) {
  vote_.RetryReading(presentVoter);
  Wake();
}

bool ConferenceController::FinishFinalReading() {
  if (Suspended()) return false;
  return vote_.FinishFinalReading([this](std::atomic<bool>& flag) {
    Wake();
    return AwaitServed(flag);
  });
}

bool ConferenceController::Stopping() const {
  return stopRequest_.load(std::memory_order_acquire) || terminate_.load(std::memory_order_acquire);
}

bool ConferenceController::RunPass() {
  bool more = false;
  // A stop or an end asked for skips what is left of the pass (its counters stay due, its
  // flags set), so that the window waits for one exchange at most.
  if (Running()) {
    if (!Stopping() && settingsChanged_.exchange(false)) {
      // These two commands go out through SendCommand directly, so a failure here does not call
      // Failed.
      SendCommand(link_, kCentralUnit, {1, 0, 1});
      SendCommand(link_, kCentralUnit, {9});
      // The settings' new limits and modes start from empty lists; the status bar says so.
      if (engine_.EmptyLists()) notices_.Post(Notice::StatusPanelText, 4, 18592);
      batteries_.Reset();
    }
    if (!Stopping() && channelPoll_ == 0) PollChannelStatus();
    if (!Stopping() && requestPoll_ == 0) PollRequests();
    if (!Stopping()) {
      if (settings_.voteDashOpen) {
        more = vote_.Step();
      } else {
        engine_.Pass();
      }
    }
    if (!Stopping() && mirrorPoll_ == 0) {
      SendMirror({MirrorGroup::Tone, MirrorGroup::Volume, MirrorGroup::LineIn, MirrorGroup::LineToLine,
                  MirrorGroup::TeleIn, MirrorGroup::LineToTele, MirrorGroup::RoomType, MirrorGroup::Compensation});
      mirrorPoll_ = 5;
    }
    // The delegate units' ranges are sent at the same pace as the central unit's levels, so
    // that a slider dragged in the settings window costs a message per half second at most.
    if (!Stopping() && unitPoll_ == 0) {
      SendMirror({MirrorGroup::Speaker, MirrorGroup::Headphone, MirrorGroup::LooseTalk});
      unitPoll_ = 5;
    }
    // running_ is cleared before stopRequest_, so a StopPolling waiter that sees its flag cleared
    // also sees polling stopped.
    if (stopRequest_.load(std::memory_order_acquire)) {
      running_.store(false, std::memory_order_release);
      stopRequest_.store(false, std::memory_order_release);
    }
  }
  // Slots are served even while polling is stopped, so user-interface requests still complete.
  ServeSlots();
  NotifyServed();
  // A pending stop turns a due reading into a sleep, so the loop can notice terminate_.
  return more && !Stopping();
}

void ConferenceController::ServeSlots() {
  const auto done = [](std::atomic<bool>& flag) { flag.store(false, std::memory_order_release); };
  if (channelInfoSlot_.load(std::memory_order_acquire)) {
    const ChannelTable& table = engine_.Table();
    const int k = channelInfoChannel_ + 1;
    // A free channel reports unit 0. The kind is 1 when the channel is the chairman's, 2 when it
    // is the priority unit's, else 0.
    channelInfoUnit_ = table.Channel(k).busy ? table.Channel(k).unit.load() : 0;
    channelInfoKind_ = table.chairmanChannel == k ? 1 : (table.priorityChannel == k ? 2 : 0);
    done(channelInfoSlot_);
  }
  for (bool replyList : {true, false}) {
    RangeSlot& slot = replyList ? engine_.ReplyRange() : engine_.SpeakerRange();
    if (!slot.pending.load(std::memory_order_acquire)) continue;
    // The reply list's operation is served before the speaker list's.
    engine_.ServeRangeOperation(replyList);  // clears the flag
  }
  if (unitTestSlot_.load(std::memory_order_acquire)) {
    Command(unitTestUnit_, {73, unitTestValue_});
    // The slot is cleared whether or not the command was sent.
    done(unitTestSlot_);
  }
  if (muteSlot_.load(std::memory_order_acquire)) {
    LinkMessage m;
    muteOk_ = Exchange(kCentralUnit, 72, m);
    // mute_ is written before the release store in done, so ReadMuteLevels reads a complete copy.
    if (muteOk_) mute_ = {m.payload[0], m.payload[1], m.payload[2], m.payload[3]};
    done(muteSlot_);
  }
  vote_.ServeRequests();
}

}  // namespace controller
