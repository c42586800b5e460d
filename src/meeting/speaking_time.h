#pragma once
// Each delegate's speaking time in the running meeting, counted from the channels the
// controller reports opened and closed. A speech runs from its microphone being shown open
// until the channel is shown free, taken for someone else, the meeting ends or the link to
// the central unit is lost (then at the time it was lost). Speaker, reply and chairman time
// are kept apart, per agenda item: a change of item ends the open speeches and starts them
// again under the new item. A delegate on two channels at once speaks once. Every speech is
// handed to a store as it opens and closes, so a crash loses at most the open part, which the
// next start closes at the speech's last sign of life.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controller/notices.h"

namespace meeting {

using controller::SpeechRole;

// Who holds a channel: a seated delegate (delegateId not 0) or a unit nobody sits at.
struct Speaker {
  std::int64_t delegateId = 0;
  std::int64_t seat = 0;
  std::uint32_t unit = 0;
  // The same person: by delegate when seated, else by unit.
  std::pair<std::int64_t, std::uint32_t> Key() const {
    return delegateId != 0 ? std::pair{delegateId, 0u} : std::pair{std::int64_t{0}, unit};
  }
};

struct Speech {
  std::int64_t id = 0;  // the store's row
  std::int64_t meeting = 0;  // the meeting's start, milliseconds since the epoch
  Speaker who;
  SpeechRole role = SpeechRole::kSpeaker;
  std::string agendaItem;
  std::int64_t startMs = 0;               // milliseconds since the epoch
  std::optional<std::int64_t> endMs;      // none while the microphone is open
  std::int64_t seenMs = 0;                // the last time the speech was known to run

  std::int64_t Length(std::int64_t nowMs) const { return endMs.value_or(nowMs) - startMs; }
};

// Where speeches are kept as they happen.
class SpeechStore {
 public:
  virtual ~SpeechStore() = default;
  virtual std::int64_t Open(const Speech& speech) = 0;  // the new row
  virtual void Close(std::int64_t id, std::int64_t endMs) = 0;
  // The open speeches still run at atMs, in one write.
  virtual void Seen(const std::vector<std::int64_t>& ids, std::int64_t atMs) = 0;
  // Every speech left open (by a crash) ends at its last sign of life.
  virtual void CloseLeftOpen() = 0;
  virtual std::vector<Speech> MeetingSpeeches(std::int64_t meeting) const = 0;
  // The newest meeting with speeches, if any.
  virtual std::optional<std::int64_t> LastMeeting() const = 0;
};

// Milliseconds of speaker, reply and chairman time.
struct SpeakingTotals {
  std::array<std::int64_t, 3> ms{};
  std::int64_t& operator[](SpeechRole role) { return ms[static_cast<std::size_t>(role)]; }
  std::int64_t operator[](SpeechRole role) const { return ms[static_cast<std::size_t>(role)]; }
  std::int64_t All() const { return ms[0] + ms[1] + ms[2]; }
  bool operator==(const SpeakingTotals&) const = default;
};

// Adds up speeches by person, open ones up to nowMs; with agendaItem, only that item's.
std::map<std::pair<std::int64_t, std::uint32_t>, SpeakingTotals> AddUp(
    const std::vector<Speech>& speeches, std::int64_t nowMs, const std::string* agendaItem = nullptr);

// A delegate's own speaking time in the meeting (speaker and reply; chairing is the chair's
// office, not his share) is over the quota once it passes quotaMs; 0 is no quota.
bool OverQuota(const SpeakingTotals& totals, std::int64_t quotaMs);

// Tells who went over the quota, once per delegate per meeting.
class QuotaWatch {
 public:
  using Person = std::pair<std::int64_t, std::uint32_t>;  // Speaker::Key()
  // The seated delegates of totals over quotaMs who were not told before in this meeting.
  std::vector<Person> NewlyOver(std::int64_t meeting, const std::map<Person, SpeakingTotals>& totals,
                                std::int64_t quotaMs);

 private:
  std::int64_t meeting_ = 0;
  std::set<Person> told_;
};

// The counting never stops for the store: a write that fails is told by the call that made
// it (a std::runtime_error with the store's message) after the count has gone on in memory.
class SpeakingTimeCounter {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds since the epoch
  static constexpr std::int64_t kSeenInterval = 30'000;

  SpeakingTimeCounter(SpeechStore& store, Clock clock) : store_(store), clock_(std::move(clock)) {}

  // A meeting (its start) begins, from zero, or goes on after a restart: its stored speeches
  // count, speeches a crash left open end at their last sign of life, and whoever holds a
  // channel starts speaking.
  void BeginMeeting(std::int64_t meeting, const std::string& agendaItem);
  std::int64_t Meeting() const { return meeting_; }
  // Every open speech ends now; channels are still followed for the next meeting.
  void EndMeeting();
  bool InMeeting() const { return inMeeting_; }
  void SetAgendaItem(const std::string& item);

  // Channel 1..4 (4 the platform) shown with an occupant, or free.
  void ChannelOccupied(int channel, const Speaker& who, SpeechRole role);
  void ChannelFreed(int channel);
  // The central unit stopped answering at atMs: every speech ends then. The channels are
  // still held as the console shows them, and a holder the link finds still there when it
  // returns (LinkBack) speaks again from then; one freed meanwhile does not.
  void LinkLost(std::int64_t atMs);
  void LinkBack();
  // The timer's call (any interval): every kSeenInterval the open speeches are marked seen.
  void KeepAlive();

  // This meeting's speeches, open ones as they stand.
  const std::vector<Speech>& Speeches() const { return speeches_; }
  std::int64_t Now() const { return clock_(); }

 private:
  struct Holder {
    Speaker who;
    SpeechRole role;
  };
  void Write(const std::function<void()>& write);
  void TellFailure();
  void Start(const Holder& holder, std::int64_t atMs);
  void Stop(std::size_t index, std::int64_t atMs);
  // Ends the speech of the channel's holder unless another channel still carries it.
  void Leave(int channel, std::int64_t atMs);
  std::optional<std::size_t> OpenSpeechOf(const Speaker& who) const;

  SpeechStore& store_;
  Clock clock_;
  bool inMeeting_ = false;
  std::int64_t meeting_ = 0;
  std::string agendaItem_;
  std::array<std::optional<Holder>, 4> channels_;
  std::vector<Speech> speeches_;
  std::int64_t lastSeen_ = 0;
  std::string failure_;  // the first failed write since the last call told one
};

}  // namespace meeting
