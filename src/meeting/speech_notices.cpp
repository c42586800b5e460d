/*
 * Turns controller notices into counter calls. A channel's role is kept until the channel is next
 * taken, and the unit taking it is matched to its seated delegate. A silent central unit is
 * reported as a lost link.
 */
#include "meeting/speech_notices.h"

namespace meeting {

using controller::Notice;

// A unit with no seat gives delegate 0 and seat 0.
Speaker SpeechNoticeReader::WhoIs(const seats::SeatSnapshot& seats, std::uint32_t unit) {
  const auto list = seats.Current();
  const auto it = list->firstSeatOfUnit.find(unit);
  if (it == list->firstSeatOfUnit.end()) return {0, 0, unit};
  const seats::seatinfo& seat = list->seats[static_cast<std::size_t>(it->second)];
  return {seat.delegateId, seat.seatNumber, unit};
}

void SpeechNoticeReader::OnNotice(Notice notice, std::int32_t first, std::int32_t second) {
  const bool channel = first >= 1 && first <= 4;
  switch (notice) {
    case Notice::ChannelRole:
      if (channel) roles_[static_cast<std::size_t>(first - 1)] = static_cast<SpeechRole>(second);
      break;
    case Notice::ChannelChanged:
      if (!channel) break;
      if (second == 0) {
        counter_.ChannelFreed(first);
      } else {
        const auto unit = static_cast<std::uint32_t>(second);
        counter_.ChannelOccupied(first, WhoIs(seats_, unit), roles_[static_cast<std::size_t>(first - 1)]);
      }
      // Reset after every change on a valid channel, so a role notice applies to one occupation
      // only.
      roles_[static_cast<std::size_t>(first - 1)] = SpeechRole::kSpeaker;
      break;
    case Notice::CentralUnitAnswers:
      // The loss is dated back by the time since the last answer, or by 0 if there is no callback.
      if (first == 0)
        counter_.LinkLost(counter_.Now() - (msSinceLastAnswer_ ? msSinceLastAnswer_() : 0));
      else
        counter_.LinkBack();
      break;
    default:
      break;
  }
}

}  // namespace meeting
