#pragma once
// The object records of a view (VRSObjects.DB) and the seats they describe: one object's
// twelve stored values, the rows written for a seat map, and the seats read back from a
// view's records with what is wrong in the damaged ones.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "database/table.h"
#include "seatviews/view_seat.h"

namespace seatviews {

// The twelve stored values of an object, in the order of schema::kObjectFields.
using ObjectValues = std::array<std::int64_t, 12>;
ObjectValues ValuesOf(const SeatObject& object);
SeatObject ObjectOf(const ObjectValues& values);

// Four rows per seat of the map, in ascending seat and object order, for the view.
std::vector<db::Row> SeatRows(const db::TableDef& def, std::int64_t viewId, const SeatMap& seats);

// Fills seats from the records that table shows (one view's, in ascending seat and
// object order). A seat with a damaged record, or without exactly one record for each
// object, is left out; the result holds one line for each fault found.
std::vector<std::string> ReadSeats(const db::Table& table, SeatMap& seats, SeatCanvas* canvas,
                                   bool independentObjects);

}  // namespace seatviews
