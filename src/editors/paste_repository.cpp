/*
 * Maps each copyable grid column to a slot number and moves one value at a time between a table's
 * current record and a GEpasterepository. The slot list fixes, per column, the field read and
 * written and whether the value travels as text, integer or floating point. CopyFrom fills a slot
 * from the record; PasteInto writes it back, and a copied null clears the field.
 */
#include "editors/paste_repository.h"

#include <vector>

namespace pastebuffer {
namespace {

// How a slot's value is carried: in the text, integer or floating member.
enum class Part { Text, Integer, Floating };

struct Slot {
  std::string column;  // the grid column
  std::string field;   // the field copied and pasted
  Part part;
};

// Built once on first call; a slot number is the index in this list, so the order matters: SlotOf
// gives 0 to 17 and kNoSlot, 18, lies just past the end. Only the FeeTypeLookup column names a
// different field, FeeID.
const std::vector<Slot>& Slots() {
  static const std::vector<Slot> slots{{"LastName", "LastName", Part::Text},
                                       {"FirstName", "FirstName", Part::Text},
                                       {"Organisation", "Organisation", Part::Text},
                                       {"Function", "Function", Part::Text},
                                       {"OrderNumber", "OrderNumber", Part::Integer},
                                       {"Region", "Region", Part::Text},
                                       {"SocSecNumber", "SocSecNumber", Part::Text},
                                       {"VoteWeight", "VoteWeight", Part::Floating},
                                       {"FeeTypeLookup", "FeeID", Part::Integer},
                                       {"SpeakingTime", "SpeakingTime", Part::Floating},
                                       {"ReplyTime", "ReplyTime", Part::Floating},
                                       {"OrganisationName", "OrganisationName", Part::Text},
                                       {"FunctionName", "FunctionName", Part::Text},
                                       {"SpeakingTimeData", "SpeakingTimeData", Part::Floating},
                                       {"RegionName", "RegionName", Part::Text},
                                       {"FeeName", "FeeName", Part::Text},
                                       {"FeeAmount", "FeeAmount", Part::Floating},
                                       {"FeeTime", "FeeTime", Part::Floating}};
  return slots;
}

}  // namespace

// Matches against the grid column, not the stored field, so FeeTypeLookup gives slot 8 and FeeID
// gives kNoSlot.
int SlotOf(const std::string& field) {
  const auto& slots = Slots();
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].column == field) return static_cast<int>(i);
  return kNoSlot;
}

const std::string& SlotColumn(int slot) {
  // at() throws std::out_of_range for kNoSlot or any number outside 0 to 17.
  return Slots().at(static_cast<std::size_t>(slot)).column;
}

const std::string& SlotField(int slot) { return Slots().at(static_cast<std::size_t>(slot)).field; }

void CopyFrom(const db::Table& table, int slot, GEpasterepository& into) {
  const Slot& s = Slots().at(static_cast<std::size_t>(slot));
  const db::Value value = table.Get(s.field);
  // Reset first, so only the member of the slot's part holds a copied value and the others are
  // back at their defaults.
  into = GEpasterepository{};
  into.filled = true;
  // The null mark is kept beside the converted value, which is read even for an empty cell.
  into.null = db::IsNull(value);
  switch (s.part) {
    case Part::Text:
      into.text = table.AsString(s.field);
      break;
    case Part::Integer:
      into.integer = table.AsInteger(s.field);
      break;
    case Part::Floating:
      into.floating = table.AsFloat(s.field);
      break;
  }
}

void PasteInto(db::Table& table, int slot, const GEpasterepository& from) {
  const Slot& s = Slots().at(static_cast<std::size_t>(slot));
  // Edit comes before both branches, so a pasted null also leaves the record in edit state.
  table.Edit();
  if (from.null) {
    table.Clear(s.field);
    return;
  }
  const int index = table.Def().FieldIndex(s.field);
  // The field's kind decides how a floating value is stored.
  const db::FieldKind kind = table.Def().fields[static_cast<std::size_t>(index)].kind;
  switch (s.part) {
    case Part::Text:
      table.Set(s.field, from.text);
      break;
    case Part::Integer:
      table.Set(s.field, from.integer);
      break;
    // The cast truncates toward zero: a copied 90.7 pastes into a Time field as 90.
    case Part::Floating:
      // Times are kept as whole seconds.
      if (kind == db::FieldKind::Time)
        table.Set(s.field, static_cast<std::int64_t>(from.floating));
      else
        table.Set(s.field, from.floating);
      break;
  }
}

}  // namespace pastebuffer
