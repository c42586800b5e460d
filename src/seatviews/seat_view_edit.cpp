/*
 * Implements the editing model: the seats, colour and picture in one State, the current seat,
 * selection and default seat, and an undo history of whole State copies. Each ordinary edit goes
 * through Edit, which copies the state, runs the change, pushes the copy when something changed
 * and then repairs the choices with KeepChoicesValid. A drag instead takes its copy in BeginDrag,
 * lets MoveSelection change the live state without steps, and keeps the copy in EndDrag only when
 * an object differs. Modified compares revision numbers, which Undo and Redo carry along with each
 * state.
 */
#include "seatviews/seat_view_edit.h"

#include <iterator>
#include <utility>

namespace seatviews {

std::vector<std::int64_t> SeatViewEdit::SeatNumbers() const {
  std::vector<std::int64_t> numbers;
  for (const auto& [number, seat] : state_.seats) numbers.push_back(number);
  return numbers;
}

void SeatViewEdit::Loaded(std::int32_t backgroundColor, const std::string& picturePath) {
  state_.backgroundColor = backgroundColor;
  state_.picturePath = picturePath;
  default_ = 0;
  ClearHistory();
  // On an empty view there is no current seat (0); otherwise the map's first seat.
  Choose(state_.seats.empty() ? 0 : state_.seats.begin()->first);
}

void SeatViewEdit::ClearHistory() {
  undo_.clear();
  redo_.clear();
  drag_.reset();
  // nextRevision_ is not reset, so a later edit never gets revision 0, the saved one, and always
  // shows as modified.
  revision_ = savedRevision_ = 0;
}

ViewSeat* SeatViewEdit::Current() {
  const auto it = state_.seats.find(current_);
  return it == state_.seats.end() ? nullptr : &it->second;
}

void SeatViewEdit::Choose(unsigned number) {
  // An unknown number, 0 included, leaves no current seat and an empty selection.
  current_ = state_.seats.count(number) ? number : 0;
  selection_.clear();
  if (current_) selection_.insert(current_);
}

void SeatViewEdit::ToggleSelected(unsigned number) {
  // The current seat is never taken out, so it stays in the selection.
  if (!state_.seats.count(number) || number == current_) return;
  // erase returns 0 when the seat was not selected; only then is it inserted.
  if (!selection_.erase(number)) selection_.insert(number);
}

void SeatViewEdit::SelectAlso(unsigned number) {
  if (state_.seats.count(number)) selection_.insert(number);
}

unsigned SeatViewEdit::StepSeat(int n) {
  auto it = state_.seats.find(current_);
  if (it == state_.seats.end() || n == 0) return current_;
  for (int k = 0; k < kObjectCount; ++k) it->second.SetState(k, false);
  // Clamped at the ends: with seats 1, 2, 3 and seat 2 current, n = 5 stops at 3.
  for (; n > 0 && std::next(it) != state_.seats.end(); --n) ++it;
  for (; n < 0 && it != state_.seats.begin(); ++n) --it;
  Choose(it->first);
  return current_;
}

void SeatViewEdit::Push(State before, std::uint64_t revision) {
  undo_.push_back({std::move(before), revision});
  // Beyond 500 steps the oldest is dropped, so the saved state may no longer be reachable by undo.
  if (undo_.size() > kHistoryDepth) undo_.erase(undo_.begin());
  redo_.clear();
  // A fresh revision for the new state; the pushed step keeps the one it had.
  revision_ = nextRevision_++;
}

bool SeatViewEdit::Edit(const std::function<bool(State&)>& change) {
  // The whole state is copied before every change and thrown away when the change reports nothing.
  State before = state_;
  if (!change(state_)) return false;
  Push(std::move(before), revision_);
  KeepChoicesValid();
  return true;
}

void SeatViewEdit::BeginDrag() { drag_ = Step{state_, revision_}; }

bool SeatViewEdit::EndDrag() {
  if (!drag_) return false;
  Step step = std::move(*drag_);
  drag_.reset();
  bool moved = false;
  // Seats are paired in map order and only object properties are compared, stopping at the first
  // difference; a colour or picture change alone does not count.
  for (auto a = step.state.seats.begin(), b = state_.seats.begin();
       !moved && a != step.state.seats.end() && b != state_.seats.end(); ++a, ++b)
    for (int k = 0; k < kObjectCount; ++k)
      moved |= !a->second.Object(k).SameProperties(b->second.Object(k));
  if (moved) Push(std::move(step.state), step.revision);
  return moved;
}

void SeatViewEdit::Restore(Step& from, std::vector<Step>& to) {
  // The state left goes onto the other stack with its revision, so Undo then Redo returns to the
  // same revision and modified flag.
  to.push_back({std::move(state_), revision_});
  state_ = std::move(from.state);
  revision_ = from.revision;
  KeepChoicesValid();
}

bool SeatViewEdit::Undo() {
  if (undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  Restore(step, redo_);
  return true;
}

bool SeatViewEdit::Redo() {
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  Restore(step, undo_);
  return true;
}

void SeatViewEdit::KeepChoicesValid() {
  // A vanished current seat falls back to the first seat, or 0 when none is left.
  if (!state_.seats.count(current_)) current_ = state_.seats.empty() ? 0 : state_.seats.begin()->first;
  for (auto it = selection_.begin(); it != selection_.end();)
    it = state_.seats.count(*it) ? std::next(it) : selection_.erase(it);
  if (current_) selection_.insert(current_);
  if (!state_.seats.count(default_)) default_ = 0;
}

bool SeatViewEdit::StepPosition(edit::Direction direction, int step, bool group) {
  const std::vector<unsigned> seats = SelectedSeats();
  // A group step moves the whole seat instead of only its current object.
  const int k = group ? edit::kWholeSeat : object_;
  return Edit([&](State& s) {
    bool changed = false;
    // |= lets every selected seat be stepped even after one already changed.
    for (const unsigned n : seats) changed |= edit::StepPosition(s.seats.at(n), k, direction, step);
    return changed;
  });
}

bool SeatViewEdit::SetObjectValue(const std::function<bool(ViewSeat&, int)>& set) {
  if (!Current()) return false;
  return Edit([&](State& s) { return set(s.seats.at(current_), object_); });
}

bool SeatViewEdit::StepSize(edit::Direction direction, int step) {
  return SetObjectValue([&](ViewSeat& seat, int k) { return edit::StepSize(seat, k, direction, step); });
}

bool SeatViewEdit::SetAngle(long long typed) {
  // Normalised first so that a typed angle equal to the present one is no step.
  const int angle = edit::NormalizeAngle(typed);
  return SetObjectValue(
      [&](ViewSeat& seat, int k) { return seat.Object(k).angle != angle && seat.SetAngle(k, angle); });
}

bool SeatViewEdit::TurnAngle(int delta) {
  return SetObjectValue([&](ViewSeat& seat, int k) { return edit::TurnAngle(seat, k, delta); });
}

bool SeatViewEdit::TurnSelection(int delta) {
  const std::vector<unsigned> seats = SelectedSeats();
  return Edit([&](State& s) {
    bool changed = false;
    for (const unsigned n : seats) {
      ViewSeat& seat = s.seats.at(n);
      const SeatObject& o = seat.Object(object_);
      // Unused, as-yes and round objects are skipped.
      if (o.shape > kNotInUse && o.shape != kCircle) changed |= edit::TurnAngle(seat, object_, delta);
    }
    return changed;
  });
}

bool SeatViewEdit::SetShape(int shape) {
  // Choosing a shape is an edit even when the object had it already.
  return SetObjectValue([&](ViewSeat& seat, int k) {
    // An as-yes object or an invalid shape makes no step; any other choice does.
    if (seat.Object(k).AsYes() || !ValidShape(shape)) return false;
    seat.SetShape(k, shape);
    return true;
  });
}

bool SeatViewEdit::ToggleAsYes() {
  return SetObjectValue([](ViewSeat& seat, int k) { return edit::ToggleAsYes(seat, k); });
}

bool SeatViewEdit::Align(edit::Align align) {
  const std::vector<unsigned> seats = SelectedSeats();
  return Edit([&](State& s) { return edit::AlignSeats(s.seats, seats, current_, align); });
}

bool SeatViewEdit::MoveSelection(int dx, int dy) {
  // A zero move or an empty selection is no step.
  if ((dx == 0 && dy == 0) || selection_.empty()) return false;
  const std::vector<unsigned> seats = SelectedSeats();
  // Within a drag the drag's own step covers the move.
  if (drag_) {
    // The step taken by BeginDrag covers this move; EndDrag decides whether it is kept.
    edit::MoveSeats(state_.seats, seats, dx, dy);
    return true;
  }
  return Edit([&](State& s) {
    edit::MoveSeats(s.seats, seats, dx, dy);
    return true;
  });
}

bool SeatViewEdit::SetBackgroundColor(std::int32_t color) {
  return Edit([&](State& s) {
    s.backgroundColor = color;
    return true;
  });
}

bool SeatViewEdit::SetPicturePath(const std::string& path) {
  return Edit([&](State& s) {
    s.picturePath = path;
    return true;
  });
}

bool SeatViewEdit::Stretch(int percent, int width, int height) {
  return Edit([&](State& s) {
    edit::Stretch(s.seats, percent);
    edit::Centre(s.seats, width, height);
    return true;
  });
}

bool SeatViewEdit::CentreEdit(int width, int height) {
  return Edit([&](State& s) {
    edit::Centre(s.seats, width, height);
    return true;
  });
}

void SeatViewEdit::CentreQuietly(int width, int height) { edit::Centre(state_.seats, width, height); }

SeatViewEdit::AddResult SeatViewEdit::AddSeat(long long number, unsigned templ) {
  // The range is checked on the long long before narrowing, so large numbers cannot wrap into
  // range.
  if (number < 1 || number > kMaxSeatNumber) return AddResult::Invalid;
  const auto n = static_cast<unsigned>(number);
  if (state_.seats.count(n)) return AddResult::Exists;
  Edit([&](State& s) {
    const auto t = s.seats.find(templ);
    // A template number not in the view (0, say) gives the new seat no template.
    return edit::AddSeat(s.seats, n, t == s.seats.end() ? nullptr : &t->second, canvas_);
  });
  Choose(n);
  return AddResult::Added;
}

SeatViewEdit::AddResult SeatViewEdit::CopySelection(long long first) {
  const std::vector<unsigned> from = SelectedSeats();
  const auto count = static_cast<long long>(from.size());
  // Example: three seats selected and first = 499 would need 501, so Invalid.
  if (from.empty() || first < 1 || first + count - 1 > kMaxSeatNumber) return AddResult::Invalid;
  // Every target number is checked before anything changes, so the copy is all or nothing.
  for (long long n = first; n < first + count; ++n)
    if (state_.seats.count(static_cast<unsigned>(n))) return AddResult::Exists;
  Edit([&](State& s) {
    for (long long i = 0; i < count; ++i)
      edit::AddSeat(s.seats, static_cast<unsigned>(first + i), &s.seats.at(from[static_cast<std::size_t>(i)]), canvas_);
    return true;
  });
  Choose(static_cast<unsigned>(first));
  for (long long i = 1; i < count; ++i) SelectAlso(static_cast<unsigned>(first + i));
  return AddResult::Added;
}

void SeatViewEdit::Remove(SeatMap& seats, unsigned number) {
  const auto it = seats.find(number);
  if (it == seats.end()) return;
  if (number == current_) {
    // The next seat when the first goes, otherwise the previous one.
    const auto next = it == seats.begin() ? std::next(it) : std::prev(it);
    current_ = next == seats.end() ? 0 : next->first;
    selection_.clear();
    if (current_) selection_.insert(current_);
  }
  selection_.erase(number);
  // The default seat is cleared when it is removed.
  if (default_ == number) default_ = 0;
  seats.erase(it);
}

bool SeatViewEdit::RemoveSeat(unsigned number) {
  // 0 means the current seat.
  if (number == 0) number = current_;
  if (!state_.seats.count(number)) return false;
  return Edit([&](State& s) {
    Remove(s.seats, number);
    return true;
  });
}

bool SeatViewEdit::ApplyComparison(const std::vector<std::int64_t>& create,
                                   const std::vector<std::int64_t>& remove) {
  unsigned added = 0;
  const bool changed = Edit([&](State& s) {
    bool any = false;
    for (const std::int64_t n : create) {
      if (n < 1 || n > kMaxSeatNumber) continue;
      // The default seat is the template of each seat created; without one the seat has no
      // template.
      const auto t = s.seats.find(default_);
      if (edit::AddSeat(s.seats, static_cast<unsigned>(n), t == s.seats.end() ? nullptr : &t->second, canvas_)) {
        // Remembers the last seat created, which becomes current afterwards.
        added = static_cast<unsigned>(n);
        any = true;
      }
    }
    for (const std::int64_t n : remove) {
      if (n < 0 || !s.seats.count(static_cast<unsigned>(n))) continue;
      Remove(s.seats, static_cast<unsigned>(n));
      any = true;
    }
    return any;
  });
  // The remove list may have taken the added seat out again, hence the check.
  if (added && state_.seats.count(added)) Choose(added);
  return changed;
}

bool SeatViewEdit::CopyToAll(const edit::CopyChoice& choice, const std::function<bool(unsigned)>& ask) {
  if (!Current()) return false;
  return Edit([&](State& s) {
    // Returns true whatever was copied, so copying to all is always a step.
    edit::CopyToAll(s.seats, current_, choice, ask);
    return true;
  });
}

}  // namespace seatviews
