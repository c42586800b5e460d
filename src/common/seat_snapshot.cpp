/*
 * Publishes seat lists through Published and rebuilds the unit index in each list first, so a
 * reader finds seats by unit in the same copy it holds.
 */
#include "common/seat_snapshot.h"

#include <utility>

namespace seats {

std::string CutText(const std::string& text, std::size_t max) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx) and cuts just before the
    // lead byte of character max+1, so no character is split. With max 2, "äbc" is cut at byte 3
    // and gives "äb".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == max) return text.substr(0, i);
  }
  return text;
}

SeatSnapshot::SeatSnapshot() = default;

void SeatSnapshot::Publish(SeatList list) {
  list.firstSeatOfUnit.clear();
  for (std::size_t i = 0; i < list.seats.size(); ++i)
    list.firstSeatOfUnit.emplace(list.seats[i].unitId, static_cast<int>(i));
  current_.Publish(std::move(list));
}

bool SeatSnapshot::FindSeatByUnit(std::uint32_t unitId, int& index) const {
  const auto list = Current();
  const auto it = list->firstSeatOfUnit.find(unitId);
  if (it == list->firstSeatOfUnit.end()) return false;
  index = it->second;
  return true;
}

void SeatSnapshot::ClearSeatVoteState() const {
  // Holding the shared pointer keeps this list alive through a concurrent Publish. The vote bytes
  // are mutable atomics, so they can be cleared through the const copy.
  const auto list = Current();
  for (const seatinfo& seat : list->seats) {
    seat.voteCode.Set(0);
    seat.badReading.Set(0);
    seat.manualVote.Set(0);
    seat.finalRead.Set(0);
  }
}

}  // namespace seats
