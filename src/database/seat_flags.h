#pragma once
// The seating's Present and Voting fields hold "Kyllä" or "Ei" whatever the program's
// language, so that a set reads alike whichever language wrote it: a vote started in an
// English session finds the voters a Finnish session marked present. The grids and
// reports show the flags in the program's language.

#include <string>

namespace db {

class ParticipantData;

const std::string& SeatFlagYes();
const std::string& SeatFlagNo();
inline const std::string& SeatFlag(bool yes) { return yes ? SeatFlagYes() : SeatFlagNo(); }
// The text shown for a stored flag; any other text as it is.
std::string ShownSeatFlag(const std::string& stored);
// Flags stored in the program's other language (by earlier versions, which wrote the shown
// text) are written back as the stored texts. Returns the number of seats changed.
int RepairSeatFlags(ParticipantData& dm);

}  // namespace db
