/*
 * Runs the discussion side of the controller loop. Delegates' key presses fill a speaker list and
 * a reply list, and each Pass moves entries from those lists to the channel table or the platform,
 * sends channel commands to the central unit, and posts notices for the screens. The
 * user-interface thread reaches the loop through atomic settings, and through talk slots that it
 * marks pending with a release store; the loop reads them with acquire loads and clears them once
 * served. Every list change here is followed by Publish, which stores the display rows before the
 * notice goes out. CountDown runs on the 100 ms timer, and Platform turns the platform's time
 * running out into warnings and notices.
 */
#include "controller/speaker_engine.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/string_table.h"
#include "controller/central_unit.h"

namespace controller {

namespace {

// A speaking-time limit in tenths as the channel keeps it; longer limits stop at 6553.5 s.
std::uint16_t Limit(std::uint32_t tenths) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(tenths, 0xFFFF)); }

}  // namespace

// All four collaborators are held by reference and must outlive the engine.
SpeakerEngine::SpeakerEngine(LinkPort& link, NoticeSink& notices, const seats::SeatSnapshot& seats,
                             EngineSettings& settings)
    : link_(link), notices_(notices), seats_(seats), settings_(settings) {}

// A failed command sets the link error and flushes the receive buffer, so the next request starts
// with no answer left waiting. Callers learn of the failure only from the false result.
bool SpeakerEngine::Command(std::uint32_t address, std::initializer_list<std::uint8_t> data) {
  if (SendCommand(link_, address, data)) return true;
  link_.SetLinkError(kMessageTypeError);
  link_.FlushReceived();
  return false;
}

// The unit is looked up through firstSeatOfUnit, so a seated delegate is shown even if that unit
// is also the chairman or priority unit. An unseated unit gets string 140 or 141, or else its
// number padded with zeros to eight digits; for example, unit 42 shows "00000042".
showdelegateintable SpeakerEngine::RowFor(std::uint32_t unit) const {
  showdelegateintable row;
  row.unit = unit;
  // One snapshot is taken, so the lookup and the seat read both come from the same seat list.
  const auto list = seats_.Current();
  const auto it = list->firstSeatOfUnit.find(unit);
  if (it != list->firstSeatOfUnit.end()) {
    const seats::seatinfo& seat = list->seats[static_cast<std::size_t>(it->second)];
    row.name = seat.name;
    row.organisation = seat.organisation;
    row.function = seat.function;
  } else if (unit == table_.chairmanUnit) {
    row.name = strings::Str(140);
  } else if (unit == table_.priorityUnit) {
    row.name = strings::Str(141);
  } else {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08u", unit);
    row.name = digits;
  }
  return row;
}

// The rows are stored before the notice, and the notice's first argument is the entry count, so a
// screen told of n entries finds n rows.
void SpeakerEngine::Publish(bool replyList, Notice notice) {
  const auto& list = replyList ? replies_ : speakers_;
  ListSnapshot::Rows rows;
  rows.reserve(list.size());
  for (const speaker& entry : list) rows.push_back(RowFor(entry.unit));
  (replyList ? replySnapshot_ : speakerSnapshot_).Publish(std::move(rows));
  notices_.Post(notice, static_cast<std::int32_t>(list.size()), 0);
}

// The full check comes first, so a full list returns false even for a unit it already holds; a
// unit that is already listed but not full returns true without a second entry. Times come from
// the unit's first seat, with negative values clamped to 0, which means no limit. A unit with no
// seat gets no limits.
bool SpeakerEngine::Add(std::deque<speaker>& list, std::size_t size, std::uint32_t unit) {
  if (list.size() >= size) return false;
  if (std::any_of(list.begin(), list.end(), [&](const speaker& s) { return s.unit == unit; })) return true;
  speaker entry;
  entry.unit = unit;
  const auto seats = seats_.Current();
  const auto it = seats->firstSeatOfUnit.find(unit);
  if (it != seats->firstSeatOfUnit.end()) {
    const seats::seatinfo& seat = seats->seats[static_cast<std::size_t>(it->second)];
    entry.speakingTime = static_cast<std::uint32_t>(std::max(seat.speakingTime, 0));
    entry.replyTime = static_cast<std::uint32_t>(std::max(seat.replyTime, 0));
  }
  list.push_back(entry);
  return true;
}

// Rows 0 and 1 both map to index 0. With 3 entries, rows 0, 1, 2 and 3 give indexes 0, 0, 1 and 2,
// while row 4 or a negative row gives nullopt.
std::optional<std::size_t> SpeakerEngine::IndexAt(const std::deque<speaker>& list, int row) {
  if (row < 0) return std::nullopt;
  const std::size_t index = row == 0 ? 0 : static_cast<std::size_t>(row - 1);
  if (index >= list.size()) return std::nullopt;
  return index;
}

// Presses count only while meetingState is 1 and voteDashOpen is clear. A replyKey of 0 goes to
// the speaker list and any other value to the reply list. The chairman and priority units get past
// a locked list but not a full one. The list is published even when the press added nothing.
bool SpeakerEngine::TakeKeyPress(std::uint32_t unit, std::uint8_t replyKey) {
  if (settings_.meetingState != 1 || settings_.voteDashOpen) return false;
  const bool privileged = unit == table_.chairmanUnit || unit == table_.priorityUnit;
  if (replyKey == 0) {
    if (settings_.speakerListLocked && !privileged) return false;
    const bool taken = Add(speakers_, settings_.speakerListSize, unit);
    Publish(false, Notice::SpeakerListGrown);
    return taken;
  }
  if (settings_.replyFunction != 0) {
    // Relaxed ordering is enough because this is a counter that is only read for display.
    refusedReplyPresses_.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  if (settings_.replyListLocked && !privileged) return false;
  const bool taken = Add(replies_, settings_.replyListSize, unit);
  Publish(true, Notice::ReplyListGrown);
  return taken;
}

// An earlier request that is still pending makes this one fail, so only one request is outstanding
// at a time. The row and platform are stored before the release store of pending, so the loop's
// acquire load sees them.
bool SpeakerEngine::FillTalk(TalkSlot& slot, int row, bool platform) {
  if (slot.pending.load(std::memory_order_acquire)) return false;
  slot.row = row;
  slot.platform = platform;
  slot.pending.store(true, std::memory_order_release);
  return true;
}

// The platform holds one unit at a time. The speaking time is clipped to 65535 tenths; a time of 0
// leaves the platform unlimited, so no warning or time-up ever fires. The forewarning is copied
// here so that Platform can clear it after warning once.
bool SpeakerEngine::ToPlatform(const speaker& entry, bool reply) {
  if (platformUnit_ != 0) return false;
  platformUnit_ = entry.unit;
  platformReply_ = reply;
  platformChanged_ = true;
  platformTimeUp_ = false;
  platformTime_ = static_cast<std::uint16_t>(std::min<std::uint32_t>(entry.speakingTime, 0xFFFF));
  platformLimited_ = entry.speakingTime > 0;
  platformForewarning_ = settings_.forewarning;
  return true;
}

// A row that holds no entry is dropped without a notice. A refusal posts ReplyTalkRefused and
// leaves the entry in the list. Reply time and forewarning apply only with limitReplyTime;
// otherwise the channel gets 0. Pending is cleared in every case, so the operator can file the
// next request.
void SpeakerEngine::ServeReplyTalk() {
  if (!replyTalk_.pending.load(std::memory_order_acquire)) return;
  if (const auto index = IndexAt(replies_, replyTalk_.row)) {
    const speaker* entry = &replies_[*index];
    bool taken;
    if (replyTalk_.platform) {
      taken = ToPlatform(*entry, true);
    } else {
      const bool limited = settings_.limitReplyTime;
      taken = table_.Assign(entry->unit, limited ? Limit(entry->replyTime) : 0,
                            limited ? settings_.forewarning.load() : 0, true);
    }
    if (taken) {
      replies_.erase(replies_.begin() + static_cast<std::ptrdiff_t>(*index));
      Publish(true, Notice::ReplyListChanged);
    } else {
      notices_.Post(Notice::ReplyTalkRefused, 0, 0);
    }
  }
  replyTalk_.pending.store(false, std::memory_order_release);
}

// Runs in automatic mode, or in manual mode with privilegedAutomatic set. Each listed chairman or
// priority entry is given a channel with no limit until none is left or the table refuses. The
// search restarts after each erase because erase invalidates the iterator.
void SpeakerEngine::Privileged() {
  if (settings_.speakerListControl != 0 && !settings_.privilegedAutomatic) return;
  for (;;) {
    const auto it = std::find_if(speakers_.begin(), speakers_.end(), [&](const speaker& s) {
      return s.unit == table_.chairmanUnit || s.unit == table_.priorityUnit;
    });
    if (it == speakers_.end() || !table_.Assign(it->unit, 0, 0)) return;
    speakers_.erase(it);
    Publish(false, Notice::SpeakerListChanged);
  }
}

// In automatic mode (0) the head of the list is served in order. Serving waits while a range
// request is pending, so the request's 1-based rows still point at the entries the operator
// picked. Manual mode serves only the operator's talk request, as ServeReplyTalk does.
void SpeakerEngine::ServeSpeakerList() {
  if (settings_.speakerListControl == 0) {
    if (speakerRange_.pending.load(std::memory_order_acquire)) return;
    while (!speakers_.empty()) {
      const speaker& first = speakers_.front();
      // Serving stops at the first refusal and keeps the head for a later pass.
      if (!table_.Assign(first.unit, Limit(first.speakingTime), settings_.forewarning)) return;
      speakers_.pop_front();
      Publish(false, Notice::SpeakerListChanged);
    }
    return;
  }
  if (!speakerTalk_.pending.load(std::memory_order_acquire)) return;
  if (const auto index = IndexAt(speakers_, speakerTalk_.row)) {
    const speaker* entry = &speakers_[*index];
    const bool taken = speakerTalk_.platform
                           ? ToPlatform(*entry)
                           : table_.Assign(entry->unit, Limit(entry->speakingTime),
                                           settings_.forewarning);
    if (taken) {
      speakers_.erase(speakers_.begin() + static_cast<std::ptrdiff_t>(*index));
      Publish(false, Notice::SpeakerListChanged);
    } else {
      notices_.Post(Notice::SpeakerTalkRefused, 0, 0);
    }
  }
  speakerTalk_.pending.store(false, std::memory_order_release);
}

// With wave devices, a warning is posted only when soundReady goes from true to false, so a
// warning is dropped while another one plays. Without devices, the warning is always posted with
// 0.
void SpeakerEngine::Warn() {
  if (!settings_.useWarningSound) return;
  if (settings_.waveDevices > 0) {
    bool ready = true;
    if (settings_.soundReady.compare_exchange_strong(ready, false)) notices_.Post(Notice::WarningSound, 1, 0);
  } else {
    notices_.Post(Notice::WarningSound, 0, 0);
  }
}

// Each flag is cleared before it is acted on, so each request set by the table is handled once.
void SpeakerEngine::ChannelActions() {
  for (int k = 1; k <= 3; ++k) {
    ChannelRecord& ch = table_.Channel(k);
    if (const std::uint32_t unit = ch.openRequest; unit != 0) {
      ch.openRequest = 0;
      const std::uint8_t priority = ch.unit == table_.priorityUnit ? 1 : 0;
      // The priority byte is 1 when the channel's current unit is the priority unit.
      if (!Command(unit, {8, static_cast<std::uint8_t>(k), priority})) {
        table_.ResetChannel(k);
        ch.abandonedUnit = unit;  // the central unit may have carried it out all the same
      }
    }
    if (const std::uint32_t unit = ch.closeRequest; unit != 0) {
      ch.closeRequest = 0;
      Command(unit, {1, static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(ch.borrowing ? 0 : 1)});
    }
    if (ch.displayChanged) {
      ch.displayChanged = false;
      // The role goes out before ChannelChanged; a channel emptied to displayUnit 0 gets only
      // ChannelChanged with 0.
      if (ch.displayUnit != 0) PostRole(k, ch.displayUnit, ch.reply);
      notices_.Post(Notice::ChannelChanged, k, static_cast<std::int32_t>(ch.displayUnit));
    }
    if (ch.warning) {
      ch.warning = false;
      Warn();
    }
    if (ch.timeUp) {
      ch.timeUp = false;
      // With interruptSpeaker set, the speaker is cut off through closeRequested; otherwise the
      // window is only told.
      if (settings_.interruptSpeaker)
        ch.closeRequested = true;
      else
        notices_.Post(Notice::ChannelTimeUp, k, 0);
    }
  }
}

// Platform notices use channel 4, after the table's 1 to 3. The exchange reads and clears the
// change flag in one step, so a change flagged after it is picked up on the next pass. Command 9
// goes only to a newly placed unit.
void SpeakerEngine::Platform() {
  if (platformChanged_.exchange(false)) {
    const std::uint32_t unit = platformUnit_;
    if (unit != 0) PostRole(4, unit, platformReply_);
    notices_.Post(Notice::ChannelChanged, 4, static_cast<std::int32_t>(unit));
    if (unit != 0) Command(unit, {9});
  }
  if (platformUnit_ == 0) return;
  // Warns once, when the remaining time falls below the forewarning; for example, a forewarning of
  // 300 warns at 299 tenths. Zeroing the forewarning stops later passes from warning again.
  if (platformLimited_ && platformTime_ < platformForewarning_) {
    platformForewarning_ = 0;
    Warn();
  }
  if (platformTimeUp_.exchange(false)) notices_.Post(Notice::ChannelTimeUp, 4, 0);
}

void SpeakerEngine::PostRole(int channel, std::uint32_t unit, bool reply) {
  const SpeechRole role = unit == table_.chairmanUnit ? SpeechRole::kChairman
                          : reply                     ? SpeechRole::kReply
                                                      : SpeechRole::kSpeaker;
  notices_.Post(Notice::ChannelRole, channel, static_cast<std::int32_t>(role));
}

// Reply talk requests are served before privileged speakers and the speaker list, so a requested
// reply takes a free channel first. ChannelActions and Platform run last, so their commands and
// notices follow this pass's changes.
void SpeakerEngine::Pass() {
  table_.Tick();
  ServeReplyTalk();
  table_.Tick();
  Privileged();
  table_.Tick();
  ServeSpeakerList();
  table_.Tick();
  ChannelActions();
  Platform();
}

// The compare-exchange loop never takes the time below 0 and never overwrites a new time stored by
// ToPlatform. On success, time keeps the value from before the decrement, so only the step from 1
// to 0 sets platformTimeUp_.
void SpeakerEngine::CountDown() {
  table_.CountDown();
  std::uint16_t time = platformTime_.load();
  while (time > 0 && !platformTime_.compare_exchange_weak(time, static_cast<std::uint16_t>(time - 1))) {
  }
  if (time == 1) platformTimeUp_ = true;
}

// The rows become flags, so duplicate, repeated or out-of-range rows do not matter.
void SpeakerEngine::ServeRangeOperation(bool replyList) {
  RangeSlot& slot = replyList ? replyRange_ : speakerRange_;
  if (!slot.pending.load(std::memory_order_acquire)) return;
  auto& list = replyList ? replies_ : speakers_;
  // The operator's rows come in the order he picked them; what happens depends only on
  // which entries they are. Rows that hold no entry are passed over.
  std::vector<char> selected(list.size(), 0);
  for (const int row : slot.rows)
    if (row >= 1 && static_cast<std::size_t>(row) <= list.size())
      selected[static_cast<std::size_t>(row - 1)] = 1;
  switch (slot.operation) {
    case 1:  // up one place, as a block: a selected entry never trades places with another
      // Moving forward, each selected entry steps over the unselected entry above it. For example,
      // A,B,C with B and C selected becomes B,C,A, and a selected entry already at the top stays
      // where it is.
      for (std::size_t i = 1; i < list.size(); ++i) {
        if (selected[i] && !selected[i - 1]) {
          std::swap(list[i], list[i - 1]);
          std::swap(selected[i], selected[i - 1]);
        }
      }
      break;
    case 2:  // down one place, the same from the end
      for (std::size_t i = list.size(); i-- > 1;) {
        if (selected[i - 1] && !selected[i]) {
          std::swap(list[i], list[i - 1]);
          std::swap(selected[i], selected[i - 1]);
        }
      }
      break;
    case 0:
    case 3:
    case 4: {
      // Selected and unselected entries each keep their list order. With A,B,C,D and rows 3 and 1
      // selected, 0 gives A,C,B,D and 3 gives B,D,A,C; 4 leaves B,D.
      std::deque<speaker> taken, kept;
      for (std::size_t i = 0; i < list.size(); ++i) (selected[i] ? taken : kept).push_back(list[i]);
      if (slot.operation == 4) {
        for (const speaker& entry : taken)
          Command(entry.unit, {9});  // the entry goes whatever the answer
        list = std::move(kept);
      } else if (slot.operation == 0) {
        taken.insert(taken.end(), kept.begin(), kept.end());
        list = std::move(taken);
      } else {
        kept.insert(kept.end(), taken.begin(), taken.end());
        list = std::move(kept);
      }
      break;
    }
    default:
      break;
  }
  if (!replyList)
    Publish(false, Notice::SpeakerListChanged);
  else
    Publish(true, slot.operation == 4 ? Notice::ReplyListChanged : Notice::ReplyListGrown);
  slot.pending.store(false, std::memory_order_release);
}

// held is computed before the clears; both lists are published even when they were already empty.
bool SpeakerEngine::EmptyLists() {
  const bool held = !speakers_.empty() || !replies_.empty();
  speakers_.clear();
  replies_.clear();
  // The screens show the emptied lists at once.
  Publish(false, Notice::SpeakerListChanged);
  Publish(true, Notice::ReplyListChanged);
  return held;
}

// Takes channels 0 to 2, which are the table's 1 to 3. It only sets closeRequested; nothing is
// sent from here. For example, CloseChannel(0, 17) while unit 23 holds channel 1 returns false.
bool SpeakerEngine::CloseChannel(int channel, std::uint32_t expectedUnit) {
  if (channel < 0 || channel > 2) return false;
  ChannelRecord& ch = table_.Channel(channel + 1);
  if (ch.unit == 0 || (expectedUnit != 0 && ch.unit != expectedUnit)) return false;
  ch.closeRequested = true;
  return true;
}

// The next Platform pass posts ChannelChanged 4 with unit 0. The call returns false when the
// platform is already free.
bool SpeakerEngine::FreePlatform() {
  if (platformUnit_ == 0) return false;
  platformUnit_ = 0;
  platformChanged_ = true;
  return true;
}

}  // namespace controller
