#pragma once
// The delegate editor's copy buffer: one slot per editable column of its grids, each
// holding the value last copied from that column.

#include <array>
#include <cstdint>
#include <string>

#include "database/table.h"

namespace pastebuffer {

struct GEpasterepository {
  std::string text;          // texts
  std::int64_t integer = 0;  // OrderNumber and the fee type id
  double floating = 0;       // weights, amounts, and times (in seconds)
  bool filled = false;
  bool null = false;  // the copied cell was empty
};

inline constexpr int kSlotCount = 18;
inline constexpr int kNoSlot = 18;  // the column has no slot

// The slot of a column's field; kNoSlot for any other field.
int SlotOf(const std::string& field);
// The grid column of a slot, and the field it copies and pastes (the fee-type column
// copies and pastes the fee type id).
const std::string& SlotColumn(int slot);
const std::string& SlotField(int slot);
// The slot takes the value of the field of the table's current record.
void CopyFrom(const db::Table& table, int slot, GEpasterepository& into);
// Sets the field of the table's current record from the slot (the record is left in
// edit state). Throws DatabaseError when the table refuses the value.
void PasteInto(db::Table& table, int slot, const GEpasterepository& from);

using Buffer = std::array<GEpasterepository, kSlotCount>;

}  // namespace pastebuffer
