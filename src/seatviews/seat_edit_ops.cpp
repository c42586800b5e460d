/*
 * Carries out the editor's seat operations through the seat's own setters and movers, so
 * validation and outline upkeep stay with the seat. Single-object steps compute the new value in
 * 64 bits, clamp it to int, and report whether a setter accepted a change. View-wide operations
 * first derive an Extent from the anchors of defined objects, then move whole seats by one offset.
 * Asking the user is left to the CopyToAll callback.
 */
#include "seatviews/seat_edit_ops.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace seatviews::edit {

bool StepPosition(ViewSeat& seat, int k, Direction direction, int step) {
  bool changed = false;
  for (int j = 0; j < kObjectCount; ++j) {
    // With kWholeSeat all four objects pass; otherwise only j == k does.
    if (k != kWholeSeat && j != k) continue;
    const SeatObject& o = seat.Object(j);
    switch (direction) {
      case Direction::Left: {
        const int x = std::max(0, SaturatedInt(std::int64_t{o.xPos} - step));
        // The setter runs only when the clamped value differs, so a left step at x = 0 reports no
        // change.
        changed |= x != o.xPos && seat.SetXPos(j, x);
        break;
      }
      case Direction::Up: {
        const int y = std::max(0, SaturatedInt(std::int64_t{o.yPos} - step));
        changed |= y != o.yPos && seat.SetYPos(j, y);
        break;
      }
      case Direction::Right:
        // Right and down always call the setter, so the result is whatever the setter returns.
        changed |= seat.SetXPos(j, SaturatedInt(std::int64_t{o.xPos} + step));
        break;
      case Direction::Down:
        changed |= seat.SetYPos(j, SaturatedInt(std::int64_t{o.yPos} + step));
        break;
    }
  }
  return changed;
}

bool StepSize(ViewSeat& seat, int k, Direction direction, int step) {
  if (k < 0 || k >= kObjectCount) return false;
  const SeatObject& o = seat.Object(k);
  const bool x = direction == Direction::Left || direction == Direction::Right;
  const bool grow = direction == Direction::Up || direction == Direction::Right;
  const int old = x ? o.xSize : o.ySize;
  // Shrinking stops at 0: for example, size 3 minus step 5 gives 0, which the setter may still
  // refuse.
  const int size = grow ? SaturatedInt(std::int64_t{old} + step) : std::max(0, old - step);
  if (size == old) return false;
  return x ? seat.SetXSize(k, size) : seat.SetYSize(k, size);
}

int NormalizeAngle(long long angle) {
  // C++ % keeps the dividend's sign, so -30 % 360 is -30, which is lifted to 330. An angle of 725
  // gives 5.
  const long long r = angle % 360;
  return static_cast<int>(r < 0 ? r + 360 : r);
}

bool TurnAngle(ViewSeat& seat, int k, int delta) {
  if (k < 0 || k >= kObjectCount) return false;
  const int angle = NormalizeAngle(static_cast<long long>(seat.Object(k).angle) + delta);
  // The setter is skipped when nothing changes, for example on a turn of 360.
  return angle != seat.Object(k).angle && seat.SetAngle(k, angle);
}

std::optional<Extent> ExtentOf(const ViewSeat& seat) {
  const auto minX = seat.SmallestX();
  // With no defined object, the other extremes are empty too, so this check guards the
  // dereferences below.
  if (!minX) return std::nullopt;
  return Extent{*minX, *seat.LargestX(), *seat.SmallestY(), *seat.LargestY()};
}

std::optional<Extent> ExtentOf(const SeatMap& seats) {
  std::optional<Extent> out;
  for (const auto& [number, seat] : seats) {
    const auto e = ExtentOf(seat);
    if (!e) continue;
    if (!out) {
      out = e;
      continue;
    }
    out->minX = std::min(out->minX, e->minX);
    out->maxX = std::max(out->maxX, e->maxX);
    out->minY = std::min(out->minY, e->minY);
    out->maxY = std::max(out->maxY, e->maxY);
  }
  return out;
}

bool Centre(SeatMap& seats, int width, int height) {
  const auto e = ExtentOf(seats);
  if (!e) return false;
  // Division truncating toward zero, as the stored views were centred.
  const long long dx = (static_cast<long long>(width) + e->minX - e->maxX) / 2 - e->minX;
  const long long dy = (static_cast<long long>(height) + e->minY - e->maxY) / 2 - e->minY;
  if (dx == 0 && dy == 0) return false;
  for (auto& [number, seat] : seats) {
    seat.MoveAllX(SaturatedInt(static_cast<std::int64_t>(dx)));
    seat.MoveAllY(SaturatedInt(static_cast<std::int64_t>(dy)));
  }
  return true;
}

void Stretch(SeatMap& seats, int percent) {
  for (auto& [number, seat] : seats) seat.Scale(percent * 0.01);
}

void MoveSeats(SeatMap& seats, const std::vector<unsigned>& numbers, int dx, int dy) {
  for (const unsigned n : numbers) {
    const auto it = seats.find(n);
    if (it == seats.end()) continue;
    it->second.MoveAllX(dx);
    it->second.MoveAllY(dy);
  }
}

bool AlignSeats(SeatMap& seats, const std::vector<unsigned>& numbers, unsigned reference, Align align) {
  const auto ref = seats.find(reference);
  if (ref == seats.end()) return false;
  const auto target = ExtentOf(ref->second);
  if (!target) return false;
  // The sum is formed in long long, so two large coordinates cannot overflow before halving.
  const auto middle = [](int a, int b) { return static_cast<int>((static_cast<long long>(a) + b) / 2); };
  bool moved = false;
  for (const unsigned n : numbers) {
    const auto it = seats.find(n);
    // Numbers not in the map and the reference itself are skipped.
    if (it == seats.end() || n == reference) continue;
    const auto e = ExtentOf(it->second);
    if (!e) continue;
    long long dx = 0, dy = 0;
    switch (align) {
      case Align::Left: dx = static_cast<long long>(target->minX) - e->minX; break;
      case Align::Right: dx = static_cast<long long>(target->maxX) - e->maxX; break;
      case Align::Top: dy = static_cast<long long>(target->minY) - e->minY; break;
      case Align::Bottom: dy = static_cast<long long>(target->maxY) - e->maxY; break;
      case Align::CentreHorizontally:
        dx = static_cast<long long>(middle(target->minX, target->maxX)) - middle(e->minX, e->maxX);
        break;
      case Align::CentreVertically:
        dy = static_cast<long long>(middle(target->minY, target->maxY)) - middle(e->minY, e->maxY);
        break;
    }
    if (dx == 0 && dy == 0) continue;
    it->second.MoveAllX(SaturatedInt(static_cast<std::int64_t>(dx)));
    it->second.MoveAllY(SaturatedInt(static_cast<std::int64_t>(dy)));
    moved = true;
  }
  return moved;
}

int Snap(int v, int grid) {
  if (grid < 2) return v;
  // Halves go up: 7 on grid 5 gives floor(1.9) = 1, so 5; 8 gives 10; -7 gives floor(-0.9) = -1,
  // so -5.
  const double q = std::floor(static_cast<double>(v) / grid + 0.5);
  return SaturatedInt(q * grid);
}

long long LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  const long long limit = std::numeric_limits<int>::max();
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    value = std::min(limit, value * 10 + (text[i] - '0'));
  return negative ? -value : value;
}

bool AddSeat(SeatMap& seats, unsigned number, ViewSeat* templ, SeatCanvas* canvas) {
  if (seats.count(number) != 0) return false;
  ViewSeat seat(canvas, true);
  if (templ) {
    for (int k = 0; k < kObjectCount; ++k) seat.SetProperties(k, templ->Object(k));
    // The copy lies on top of its template; the template goes dark.
    for (int k = 0; k < kObjectCount; ++k) templ->SetState(k, false);
  }
  seat.SetVisible(true);
  // The number was checked to be absent above, so emplace inserts the new seat.
  seats.emplace(number, std::move(seat));
  return true;
}

bool ToggleAsYes(ViewSeat& seat, int k) {
  if (k != kNoObject && k != kAbstainObject) return false;
  // The complement maps 2 (rectangle) to -3 and -3 back to 2. SetShape still checks the result
  // against the allowed range.
  return seat.SetShape(k, ~static_cast<int>(seat.Object(k).shape));
}

bool CopyToAll(SeatMap& seats, unsigned source, const CopyChoice& c,
               const std::function<bool(unsigned seat)>& ask) {
  const auto from = seats.find(source);
  if (from == seats.end()) return false;
  const ViewSeat& src = from->second;
  bool copied = false;
  for (auto& [number, seat] : seats) {
    if (number == source) continue;
    // With prompt set, a false answer skips that seat. Without a callback, no seat is skipped.
    if (c.prompt && ask && !ask(number)) continue;
    for (int k = 0; k < kObjectCount; ++k) {
      if (!c.objects[static_cast<std::size_t>(k)]) continue;
      const SeatObject& o = src.Object(k);
      // Shape is set before the sizes so that the size setters see the copied shape.
      if (c.shape) seat.SetShape(k, o.shape);
      if (c.size) {
        seat.SetXSize(k, o.xSize);
        seat.SetYSize(k, o.ySize);
      }
      if (c.angle) seat.SetAngle(k, o.angle);
      if (c.onColor) seat.SetOnColor(k, o.onColor);
      if (c.offColor) seat.SetOffColor(k, o.offColor);
      if (c.onOutlineColor) seat.SetOnOutlineColor(k, o.onOutlineColor);
      if (c.onOutlineWidth) seat.SetOnOutlineWidth(k, o.onOutlineWidth);
      if (c.offOutlineColor) seat.SetOffOutlineColor(k, o.offOutlineColor);
      if (c.offOutlineWidth) seat.SetOffOutlineWidth(k, o.offOutlineWidth);
    }
    // A seat counts as copied to even when no object or property was chosen.
    copied = true;
  }
  return copied;
}

}  // namespace seatviews::edit
