/*
 * Keeps the record of who spoke when. SpeakingTimeCounter turns channel and link notices into
 * Speech entries in speeches_, opening and closing each one in the store through Write. Write
 * catches a store exception into failure_ so the count in memory goes on, and the public calls end
 * with TellFailure, which throws it once. AddUp and OverQuota total the speeches per person and
 * test the quota, while QuotaWatch remembers who was already reported in the current meeting.
 */
#include "meeting/speaking_time.h"

#include <stdexcept>

namespace meeting {

std::map<std::pair<std::int64_t, std::uint32_t>, SpeakingTotals> AddUp(const std::vector<Speech>& speeches,
                                                                      std::int64_t nowMs,
                                                                      const std::string* agendaItem) {
  std::map<std::pair<std::int64_t, std::uint32_t>, SpeakingTotals> totals;
  for (const Speech& s : speeches)
    if (!agendaItem || s.agendaItem == *agendaItem) totals[s.who.Key()][s.role] += s.Length(nowMs);
  return totals;
}

bool OverQuota(const SpeakingTotals& totals, std::int64_t quotaMs) {
  // Chairman time is left out, and the strict comparison means exactly quotaMs is not over. For
  // example, speaker time 200000 plus reply time 50000 against a quota of 240000 is over.
  return quotaMs > 0 && totals[SpeechRole::kSpeaker] + totals[SpeechRole::kReply] > quotaMs;
}

std::vector<QuotaWatch::Person> QuotaWatch::NewlyOver(std::int64_t meeting,
                                                      const std::map<Person, SpeakingTotals>& totals,
                                                      std::int64_t quotaMs) {
  // A new meeting key forgets who was told, so each person is reported again at most once in it.
  if (meeting != meeting_) {
    meeting_ = meeting;
    told_.clear();
  }
  std::vector<Person> over;
  for (const auto& [who, sum] : totals)
    if (who.first != 0 && OverQuota(sum, quotaMs) && told_.insert(who).second) over.push_back(who);
  return over;
}

void SpeakingTimeCounter::BeginMeeting(std::int64_t meeting, const std::string& agendaItem) {
  if (inMeeting_) EndMeeting();
  meeting_ = meeting;
  agendaItem_ = agendaItem;
  speeches_.clear();
  // Open rows are closed before loading, so the loaded speeches come back ended and channel
  // holders start fresh ones. If the store throws, speeches_ stays empty and counting starts from
  // zero.
  Write([&] {
    store_.CloseLeftOpen();
    speeches_ = store_.MeetingSpeeches(meeting);
  });
  inMeeting_ = true;
  const std::int64_t now = clock_();
  // Setting lastSeen_ to the start time makes the first KeepAlive mark fall kSeenInterval later.
  lastSeen_ = now;
  for (const auto& holder : channels_)
    if (holder && !OpenSpeechOf(holder->who)) Start(*holder, now);
  TellFailure();
}

void SpeakingTimeCounter::EndMeeting() {
  if (!inMeeting_) return;
  const std::int64_t now = clock_();
  for (std::size_t i = 0; i < speeches_.size(); ++i)
    if (!speeches_[i].endMs) Stop(i, now);
  inMeeting_ = false;
  TellFailure();
}

void SpeakingTimeCounter::SetAgendaItem(const std::string& item) {
  if (item == agendaItem_) return;
  agendaItem_ = item;
  if (!inMeeting_) return;
  const std::int64_t now = clock_();
  // The count is taken before the loop so speeches that Start appends under the new item are not
  // visited; indexes are used because push_back may move the vector.
  const std::size_t count = speeches_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (speeches_[i].endMs) continue;
    Stop(i, now);
    Start({speeches_[i].who, speeches_[i].role}, now);
  }
  TellFailure();
}

void SpeakingTimeCounter::ChannelOccupied(int channel, const Speaker& who, SpeechRole role) {
  // Out-of-range channels are ignored because channels_ is indexed by channel minus 1.
  if (channel < 1 || channel > 4) return;
  auto& holder = channels_[static_cast<std::size_t>(channel - 1)];
  const std::int64_t now = clock_();
  if (holder && holder->who.Key() == who.Key()) {
    // Told again: counted once, and again from now should a lost link have ended his speech.
    if (inMeeting_ && !OpenSpeechOf(who)) Start(*holder, now);
    TellFailure();
    return;
  }
  // The previous holder leaves first; if that person still holds another channel, their speech
  // goes on.
  Leave(channel, now);
  holder = Holder{who, role};
  // A person already speaking on another channel keeps that one open speech, so two channels count
  // once.
  if (inMeeting_ && !OpenSpeechOf(who)) Start(*holder, now);
  TellFailure();
}

void SpeakingTimeCounter::ChannelFreed(int channel) {
  if (channel >= 1 && channel <= 4) Leave(channel, clock_());
  TellFailure();
}

void SpeakingTimeCounter::LinkLost(std::int64_t atMs) {
  for (const auto& holder : channels_)
    if (holder)
      if (const auto index = OpenSpeechOf(holder->who)) Stop(*index, atMs);
  TellFailure();
}

void SpeakingTimeCounter::LinkBack() {
  if (!inMeeting_) return;
  const std::int64_t now = clock_();
  for (const auto& holder : channels_)
    if (holder && !OpenSpeechOf(holder->who)) Start(*holder, now);
  TellFailure();
}

void SpeakingTimeCounter::KeepAlive() {
  const std::int64_t now = clock_();
  // It may be called at any rate but marks at most once per kSeenInterval. With lastSeen_ 0, calls
  // at 10000 and 29999 do nothing and a call at 30000 writes.
  if (!inMeeting_ || now - lastSeen_ < kSeenInterval) return;
  lastSeen_ = now;
  std::vector<std::int64_t> open;
  for (Speech& s : speeches_)
    if (!s.endMs) {
      s.seenMs = now;
      open.push_back(s.id);
    }
  // One batched write for all open speeches; seenMs in memory is already updated even if it fails.
  if (!open.empty()) Write([&] { store_.Seen(open, now); });
  TellFailure();
}

void SpeakingTimeCounter::Write(const std::function<void()>& write) {
  try {
    write();
  } catch (const std::exception& e) {
    // Only the first failure is kept until it is told; later messages are dropped.
    if (failure_.empty()) failure_ = e.what();
  }
}

void SpeakingTimeCounter::TellFailure() {
  if (failure_.empty()) return;
  const std::string what = std::move(failure_);
  // Cleared because a moved-from string is valid but unspecified, and the next call must start
  // with no failure.
  failure_.clear();
  throw std::runtime_error(what);
}

void SpeakingTimeCounter::Start(const Holder& holder, std::int64_t atMs) {
  speeches_.push_back({0, meeting_, holder.who, holder.role, agendaItem_, atMs, std::nullopt, atMs});
  Speech& speech = speeches_.back();
  // speech refers into the vector, and nothing is appended before the write, so the reference
  // stays valid. A failed Open leaves id 0.
  Write([&] { speech.id = store_.Open(speech); });
}

void SpeakingTimeCounter::Stop(std::size_t index, std::int64_t atMs) {
  Speech& speech = speeches_[index];
  // A link lost before the speech began (told late) leaves it no time, never less.
  speech.endMs = std::max(atMs, speech.startMs);
  speech.seenMs = *speech.endMs;
  // A speech whose Open failed still has id 0 and ends only in memory.
  if (speech.id != 0) Write([&] { store_.Close(speech.id, *speech.endMs); });
}

void SpeakingTimeCounter::Leave(int channel, std::int64_t atMs) {
  auto& holder = channels_[static_cast<std::size_t>(channel - 1)];
  if (!holder) return;
  // Copied before reset, which destroys the holder's value.
  const Speaker who = holder->who;
  holder.reset();
  for (const auto& other : channels_)
    if (other && other->who.Key() == who.Key()) return;  // still speaking on another channel
  if (const auto index = OpenSpeechOf(who)) Stop(*index, atMs);
}

// A linear search for the first unended speech with the same Key; nullopt when the person is not
// speaking.
std::optional<std::size_t> SpeakingTimeCounter::OpenSpeechOf(const Speaker& who) const {
  for (std::size_t i = 0; i < speeches_.size(); ++i)
    if (!speeches_[i].endMs && speeches_[i].who.Key() == who.Key()) return i;
  return std::nullopt;
}

}  // namespace meeting
