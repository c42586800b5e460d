/*
 * Builds the unit-serial-to-seat map for the unit grid. It reads the seating and delegate tables
 * without opening them for writing, then joins each seat to its delegate by DelegateID. When
 * either table read fails, it returns no labels and reports why.
 */
#include "cusim/panel/seat_names.h"

#include "database/participant_schema.h"
#include "database/table_store.h"

namespace cusim::panel {
namespace {

const db::Value& Field(const db::Row& row, const db::TableDef& def, const char* name) {
  // at throws on an index outside the row, rather than reading past it.
  return row.at(static_cast<std::size_t>(def.FieldIndex(name)));
}

// A value that is not an integer, such as a null field, reads as 0. That falls outside the
// accepted serial range below and matches no delegate ID.
std::int64_t Integer(const db::Value& v) {
  const auto* i = std::get_if<std::int64_t>(&v);
  return i != nullptr ? *i : 0;
}

std::string Text(const db::Value& v) {
  const auto* s = std::get_if<std::string>(&v);
  return s != nullptr ? *s : std::string();
}

}  // namespace

SeatLabels ReadSeatLabels(const std::filesystem::path& folder, std::string* problem) {
  const db::TableDef& seating = db::schema::Seating();
  const db::TableDef& delegate = db::schema::Delegate();
  std::map<std::int64_t, db::Row> seats, delegates;
  try {
    seats = db::TableStore::ReadClosed(folder, seating);
    delegates = db::TableStore::ReadClosed(folder, delegate);
  } catch (const db::DatabaseError& e) {
    if (problem != nullptr) *problem = e.what();
    return {};
  }
  SeatLabels labels;
  for (const auto& [id, seat] : seats) {
    const std::int64_t unit = Integer(Field(seat, seating, "DelegateUnitID"));
    // Only serials from 1 to 0xFFFFFF are kept. Seats with no unit, or an out-of-range one, get no
    // label.
    if (unit <= 0 || unit > 0xFFFFFF) continue;
    SeatLabel label{Integer(Field(seat, seating, "SeatNumber")), {}};
    // The delegate who sits there now, named as the console names him.
    if (const auto d = delegates.find(Integer(Field(seat, seating, "DelegateID")));
        d != delegates.end()) {
      const std::string first = Text(Field(d->second, delegate, "FirstName"));
      const std::string last = Text(Field(d->second, delegate, "LastName"));
      // The space is added only between two non-empty parts, so a delegate with only a first name
      // gets no trailing space.
      label.name = first + (!first.empty() && !last.empty() ? " " : "") + last;
    }
    // Seats are visited in ascending seat ID. When two seats name the same unit, the later seat's
    // label replaces the earlier one.
    labels[static_cast<std::uint32_t>(unit)] = std::move(label);
  }
  return labels;
}

}  // namespace cusim::panel
