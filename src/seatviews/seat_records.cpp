/*
 * Converts between a view's stored object records and its seats. ValuesOf and ObjectOf map one
 * object to and from twelve integers in schema field order, and ObjectOf also computes the
 * outline. SeatRows writes four rows per seat. ReadSeats walks the records in runs of equal seat
 * number and hands each run to ReadSeat, which reads each object through ReadObject. ReadSeat adds
 * the seat only when its run produced no fault line. Fault lines are string table entries
 * formatted with the seat, the object and any bad value.
 */
#include "seatviews/seat_records.h"

#include <limits>
#include <optional>

#include "common/string_table.h"
#include "seatviews/seat_view_schema.h"

namespace seatviews {
namespace {

// String table numbers of the fault lines, formatted by Line with the arguments each call passes.
constexpr int kObjectMissing = 17811;
constexpr int kObjectRepeated = 17812;
constexpr int kObjectUnknown = 17813;
constexpr int kSizeOutOfRange = 17814;
constexpr int kShapeUnknown = 17815;
constexpr int kAngleOutOfRange = 17816;
constexpr int kOutlineOutOfRange = 17817;
constexpr int kValueMissing = 17818;
constexpr int kSeatNumberInvalid = 17819;
constexpr int kSeatNumberMissing = 17820;

std::optional<std::int64_t> IntegerOf(const db::Value& v) {
  // Only the int64 alternative of db::Value counts as an integer; any other alternative gives
  // nullopt.
  const auto* i = std::get_if<std::int64_t>(&v);
  return i ? std::optional<std::int64_t>(*i) : std::nullopt;
}

std::string Line(int number, std::initializer_list<long long> args) {
  return strings::Format(strings::Str(number), args);
}

// The object's values from record position, or the fault found in them.
std::optional<SeatObject> ReadObject(const db::Table& table, int position, std::int64_t seat,
                                    std::int64_t k, std::vector<std::string>& faults) {
  ObjectValues values{};
  // Each of the twelve fields must be an integer within int32, because ObjectOf narrows them to
  // int. The first bad field ends the read with a single line.
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto v = IntegerOf(table.ValueAt(position, schema::kObjectFields[i]));
    if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::int32_t>::max()) {
      faults.push_back(Line(kValueMissing, {seat, k}));
      return std::nullopt;
    }
    values[i] = *v;
  }
  const SeatObject object = ObjectOf(values);
  // The shape is checked on the stored value: a byte cut from it could look valid.
  const std::int64_t shape = values[5];
  // The checks run in order and only the first failure is reported, so an object with both a bad
  // size and a bad angle yields just the size line.
  if (shape < kLowestShape || shape > kCircle) {
    faults.push_back(Line(kShapeUnknown, {seat, k, shape}));
  } else if (!ValidSize(object.xSize) || !ValidSize(object.ySize)) {
    faults.push_back(Line(kSizeOutOfRange, {seat, k}));
  } else if (!ValidAngle(object.angle)) {
    faults.push_back(Line(kAngleOutOfRange, {seat, k}));
  } else if (!ValidOutlineWidth(object.onOutlineWidth) ||
             !ValidOutlineWidth(object.offOutlineWidth)) {
    faults.push_back(Line(kOutlineOutOfRange, {seat, k}));
  } else {
    return object;
  }
  return std::nullopt;
}

// One seat's records, positions first to last: the seat when all four objects are there
// once and sound.
void ReadSeat(const db::Table& table, int first, int last, std::int64_t seat, SeatMap& seats,
              SeatCanvas* canvas, bool independentObjects, std::vector<std::string>& faults) {
  // The map is keyed by unsigned, so a negative or larger number drops the whole run with one
  // line.
  if (seat < 0 || seat > std::numeric_limits<unsigned>::max()) {
    faults.push_back(Line(kSeatNumberInvalid, {seat}));
    return;
  }
  // faults also holds lines from earlier seats, so only lines added from here on decide whether
  // this seat is kept.
  const std::size_t faultsBefore = faults.size();
  std::array<std::optional<SeatObject>, kObjectCount> objects;
  std::array<bool, kObjectCount> seen{};
  for (int position = first; position <= last; ++position) {
    const auto k = IntegerOf(table.ValueAt(position, "Object"));
    if (!k || *k < 0 || *k >= kObjectCount) {
      // A record whose object number is not an integer is reported with -1, an out-of-range one
      // with its number, and the record is skipped.
      faults.push_back(Line(kObjectUnknown, {seat, k.value_or(-1)}));
      continue;
    }
    const auto index = static_cast<std::size_t>(*k);
    // A second record for an object already read is reported and ignored; the first one read
    // stays.
    if (seen[index]) {
      faults.push_back(Line(kObjectRepeated, {seat, *k}));
      continue;
    }
    seen[index] = true;
    objects[index] = ReadObject(table, position, seat, *k, faults);
  }
  for (std::size_t k = 0; k < seen.size(); ++k)
    if (!seen[k]) faults.push_back(Line(kObjectMissing, {seat, static_cast<long long>(k)}));
  if (faults.size() != faultsBefore) return;
  ViewSeat loaded(canvas, independentObjects);
  // Reaching here means every object was seen once and read without a fault line, so each optional
  // holds a value.
  for (std::size_t k = 0; k < objects.size(); ++k)
    loaded.SetProperties(static_cast<int>(k), *objects[k]);
  loaded.SetVisible(true);
  // try_emplace keeps any entry already under this number and discards the seat just loaded.
  seats.try_emplace(static_cast<unsigned>(seat), std::move(loaded));
}

}  // namespace

ObjectValues ValuesOf(const SeatObject& o) {
  return {o.xSize,          o.ySize,           o.xPos,           o.yPos,
          o.angle,          o.shape,           o.onColor,        o.offColor,
          o.onOutlineWidth, o.offOutlineWidth, o.onOutlineColor, o.offOutlineColor};
}

SeatObject ObjectOf(const ObjectValues& v) {
  // Values are narrowed with static_cast. The shape goes further down to int8 only after
  // ReadObject range-checked its stored value.
  const auto i = [&v](std::size_t n) { return static_cast<int>(v[n]); };
  SeatObject o;
  o.xSize = i(0);
  o.ySize = i(1);
  o.xPos = i(2);
  o.yPos = i(3);
  o.angle = i(4);
  o.shape = static_cast<std::int8_t>(v[5]);
  o.onColor = i(6);
  o.offColor = i(7);
  o.onOutlineWidth = i(8);
  o.offOutlineWidth = i(9);
  o.onOutlineColor = i(10);
  o.offOutlineColor = i(11);
  // The outline points are derived from the other values before the object is returned.
  ComputeOutline(o);
  return o;
}

std::vector<db::Row> SeatRows(const db::TableDef& def, std::int64_t viewId, const SeatMap& seats) {
  std::vector<db::Row> rows;
  rows.reserve(seats.size() * kObjectCount);
  // The twelve values are written from the column of the first object field onward, which needs
  // those fields to be consecutive in def, in kObjectFields order.
  const int first = def.FieldIndex(schema::kObjectFields[0]);
  for (const auto& [number, seat] : seats) {
    for (int k = 0; k < kObjectCount; ++k) {
      db::Row row(def.fields.size());
      row[static_cast<std::size_t>(def.FieldIndex("ViewID"))] = viewId;
      row[static_cast<std::size_t>(def.FieldIndex("Seat"))] = static_cast<std::int64_t>(number);
      row[static_cast<std::size_t>(def.FieldIndex("Object"))] = static_cast<std::int64_t>(k);
      const ObjectValues values = ValuesOf(seat.Object(k));
      for (std::size_t i = 0; i < values.size(); ++i)
        row[static_cast<std::size_t>(first) + i] = values[i];
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::vector<std::string> ReadSeats(const db::Table& table, SeatMap& seats, SeatCanvas* canvas,
                                   bool independentObjects) {
  std::vector<std::string> faults;
  const int count = table.RecordCount();
  int first = 0;
  while (first < count) {
    // A seat's records must sit together. If the same seat turns up in two separate runs it is
    // read twice, and try_emplace drops the second reading.
    const auto seat = IntegerOf(table.ValueAt(first, "Seat"));
    int last = first;
    while (last + 1 < count && IntegerOf(table.ValueAt(last + 1, "Seat")) == seat) ++last;
    if (seat)
      ReadSeat(table, first, last, *seat, seats, canvas, independentObjects, faults);
    else
      faults.push_back(strings::Str(kSeatNumberMissing));
    first = last + 1;
  }
  return faults;
}

}  // namespace seatviews
