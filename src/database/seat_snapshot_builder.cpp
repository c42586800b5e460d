/*
 * Reads every row of the seating table into a seats::SeatList, with counts of voters present and
 * absent, and hands it to the snapshot in one Publish call; an inactive table still publishes an
 * empty list.
 */
#include "database/seat_snapshot_builder.h"

namespace db {
namespace {

// Seconds held as an integer become tenths, e.g. 90 becomes 900; any other value type gives 0.
std::int32_t Tenths(const Value& time) {
  const auto* seconds = std::get_if<std::int64_t>(&time);
  return seconds ? static_cast<std::int32_t>(*seconds * 10) : 0;
}

std::string Text(const Value& v) {
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : std::string();
}

// Integers and doubles are cast to T; any other value gives T's zero, so a missing weight reads as
// 0 and that seat is no voter.
template <typename T>
T Number(const Value& v) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<T>(*i);
  if (const auto* d = std::get_if<double>(&v)) return static_cast<T>(*d);
  return T{};
}

}  // namespace

void RebuildSeatSnapshot(ParticipantData& dm, seats::SeatSnapshot& snapshot, const std::string& presentText,
                         const std::string& votesText) {
  seats::SeatList list;
  Table& t = dm.SeatingTable;
  if (t.Active()) {
    const int count = t.RecordCount();
    list.seats.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      seats::seatinfo seat;
      seat.delegateId = Number<std::int32_t>(t.ValueAt(i, "DelegateID"));
      const float weight = Number<float>(t.ValueAt(i, "VoteWeightLookup"));
      const bool presentAndVoting =
          Text(t.ValueAt(i, "Present")) == presentText && Text(t.ValueAt(i, "Voting")) == votesText;
      if (presentAndVoting) {
        list.somePresentAndVoting = true;
        // A present seat of weight 0 still sets somePresentAndVoting but is counted neither
        // present nor absent.
        if (weight > 0) {
          // The second member is the seat's position in voters, taken before voterCount grows:
          // with seat 0 an absent voter and seat 1 a present one, voters is {0, 1} and
          // presentVoters is {{1, 1}}.
          list.presentVoters.push_back({i, list.voterCount});
          ++list.presentVoterCount;
        }
      } else if (weight > 0) {
        ++list.absentVoterCount;
      }
      if (weight > 0) {
        list.voters.push_back(i);
        ++list.voterCount;
      }
      seat.presentAndVoting = presentAndVoting ? 1 : 0;
      seat.name = seats::CutText(Text(t.ValueAt(i, "DelegateNameLookup")), 66);
      seat.unitId = Number<std::uint32_t>(t.ValueAt(i, "DelegateUnitID"));
      seat.organisation = seats::CutText(Text(t.ValueAt(i, "DelegateOrganisationLookup")), 31);
      seat.function = seats::CutText(Text(t.ValueAt(i, "DelegateFunctionLookup")), 31);
      seat.voteWeight = weight;
      seat.seatNumber = Number<std::int32_t>(t.ValueAt(i, "SeatNumber"));
      seat.speakingTime = Tenths(t.ValueAt(i, "SpeakingTimeLookup"));
      seat.replyTime = Tenths(t.ValueAt(i, "ReplyTimeLookup"));
      // Set whatever the seat's weight.
      if (seat.unitId == 0 && presentAndVoting) list.presentVoterWithoutUnit = true;
      list.seats.push_back(std::move(seat));
      ++list.seatCount;
    }
  }
  snapshot.Publish(std::move(list));
}

}  // namespace db
