/*
 * Maps the seating's Present and Voting flags between the stored Finnish texts and the texts of
 * either language. StoredFor turns a text from either string table into its stored form, and
 * ShownSeatFlag goes the other way. RepairSeatFlags uses StoredFor to rewrite the flags that
 * differ from their stored form.
 */
#include "database/seat_flags.h"

#include "common/string_table.h"
#include "database/participant_data.h"

namespace db {
namespace {

constexpr int kYesText = 11200, kNoText = 11201;
constexpr const char* kFlagFields[] = {"Present", "Voting"};

// Always the Finnish table, whatever the session's language, so the stored texts never change with
// it.
const std::string& Stored(int number) { return strings::Table(strings::Language::Finnish).at(number); }

// The stored text a flag written in any language stands for, or none.
const std::string* StoredFor(const std::string& text) {
  // Both languages and both texts are tried; a match returns the Finnish text of the same number.
  for (const strings::Language language : {strings::Language::Finnish, strings::Language::English})
    for (const int number : {kYesText, kNoText})
      if (text == strings::Table(language).at(number)) return &Stored(number);
  return nullptr;
}

}  // namespace

const std::string& SeatFlagYes() { return Stored(kYesText); }
const std::string& SeatFlagNo() { return Stored(kNoText); }

std::string ShownSeatFlag(const std::string& stored) {
  if (stored == SeatFlagYes()) return strings::Str(kYesText);
  if (stored == SeatFlagNo()) return strings::Str(kNoText);
  return stored;
}

int RepairSeatFlags(ParticipantData& dm) {
  Table& seating = dm.SeatingTable;
  if (!seating.Active()) return 0;
  bool any = false;
  // A read-only pass comes first: ChangeEverySeat runs only when some string flag differs from its
  // stored form, and the scan stops after the record where one was found.
  for (int i = 0; i < seating.RecordCount() && !any; ++i)
    for (const char* field : kFlagFields) {
      const Value value = seating.ValueAt(i, field);
      const auto* text = std::get_if<std::string>(&value);
      if (const std::string* stored = text ? StoredFor(*text) : nullptr; stored && *stored != *text) any = true;
    }
  if (!any) return 0;
  int changed = 0;
  dm.ChangeEverySeat([&changed](Table& seat) {
    bool seatChanged = false;
    for (const char* field : kFlagFields) {
      const std::string text = seat.AsString(field);
      if (const std::string* stored = StoredFor(text); stored && *stored != text) {
        seat.Set(field, *stored);
        seatChanged = true;
      }
    }
    // A seat counts once even when both of its flags were rewritten.
    changed += seatChanged ? 1 : 0;
  });
  return changed;
}

}  // namespace db
