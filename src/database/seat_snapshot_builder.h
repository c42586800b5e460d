#pragma once
// Builds the seat snapshot from the seating table.

#include <string>

#include "common/seat_snapshot.h"
#include "database/participant_data.h"

namespace db {

// Walks the seating table in seat-number order (its position is kept) and publishes
// a new list. presentText and votesText are the texts that mean present and votes.
void RebuildSeatSnapshot(ParticipantData& dm, seats::SeatSnapshot& snapshot, const std::string& presentText,
                         const std::string& votesText);

}  // namespace db
