#pragma once
// The view being edited, free of any window: its seats, background colour and picture
// file, the current seat and object, the seats selected together, the default seat, and
// the history that undoes and redoes every edit. An edit is one step of the history; the
// view is modified while the history stands anywhere but where it was last loaded or saved.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "seatviews/seat_edit_ops.h"

namespace seatviews {

class SeatViewEdit {
 public:
  explicit SeatViewEdit(SeatCanvas* canvas) : canvas_(canvas) {}

  // What an edit may change, as the history keeps it.
  struct State {
    SeatMap seats;
    std::int32_t backgroundColor = 255;
    std::string picturePath;
  };

  SeatMap& Seats() { return state_.seats; }
  const SeatMap& Seats() const { return state_.seats; }
  std::int32_t BackgroundColor() const { return state_.backgroundColor; }
  const std::string& PicturePath() const { return state_.picturePath; }
  SeatCanvas* Canvas() const { return canvas_; }
  // The seat numbers in ascending order (what the seating-list comparison takes).
  std::vector<std::int64_t> SeatNumbers() const;

  // A freshly loaded view (its seats already in Seats()): no history, not modified, the
  // first seat current and selected, no default seat.
  void Loaded(std::int32_t backgroundColor, const std::string& picturePath);
  bool Modified() const { return revision_ != savedRevision_; }
  void Saved() { savedRevision_ = revision_; }
  // Drops every step (after the view was deleted or its changes dropped).
  void ClearHistory();

  // The current seat (0: none), object and selection.
  unsigned CurrentSeat() const { return current_; }
  ViewSeat* Current();
  int CurrentObject() const { return object_; }
  void SetCurrentObject(int k) { object_ = k; }
  // Makes the seat current and the only one selected.
  void Choose(unsigned number);
  // Adds the seat to the selection or takes it out (the current seat stays selected).
  void ToggleSelected(unsigned number);
  void SelectAlso(unsigned number);
  const std::set<unsigned>& Selection() const { return selection_; }
  std::vector<unsigned> SelectedSeats() const { return {selection_.begin(), selection_.end()}; }
  // Steps n seats forward or back in seat-number order, stopping at the ends; the seat left
  // goes dark. Returns the new current seat.
  unsigned StepSeat(int n);
  unsigned DefaultSeat() const { return default_; }
  void SetDefaultSeat(unsigned number) { default_ = number; }

  // One edit: change runs on the state and says whether it changed anything; when it did
  // the state before it becomes an undo step. Runs nothing while the view is empty only
  // when the change needs a seat (the helpers below).
  bool Edit(const std::function<bool(State&)>& change);
  // The undo step of a drag: taken at its start, kept at its end when anything moved.
  void BeginDrag();
  bool EndDrag();  // true when the drag changed anything
  bool Dragging() const { return drag_.has_value(); }

  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  bool Undo();
  bool Redo();

  // Editing steps on the current object (or the selected seats), each one undo step. A
  // step that finds nothing to change is no step, except the operator's choices of a
  // shape, a colour or a picture, the centre button and copying to all seats, which count
  // as edits even when they leave the view as it was.
  bool StepPosition(edit::Direction direction, int step, bool group);
  bool StepSize(edit::Direction direction, int step);
  bool SetAngle(long long typed);
  bool TurnAngle(int delta);
  // The current object of every selected seat turned by delta (the mouse wheel); unused,
  // as-yes and round objects keep their angle.
  bool TurnSelection(int delta);
  bool SetShape(int shape);
  bool ToggleAsYes();
  bool SetObjectValue(const std::function<bool(ViewSeat&, int)>& set);
  bool Align(edit::Align align);
  bool MoveSelection(int dx, int dy);
  bool SetBackgroundColor(std::int32_t color);
  bool SetPicturePath(const std::string& path);
  bool Stretch(int percent, int width, int height);
  // Centring: the centre button is an edit, a centring after a resize or load is not.
  bool CentreEdit(int width, int height);
  void CentreQuietly(int width, int height);

  enum class AddResult { Added, Exists, Invalid };
  // Seat numbers 1 to 500; the new seat becomes current.
  AddResult AddSeat(long long number, unsigned templ);
  // Copies every selected seat, in ascending order, to first, first + 1, ...: each copy on
  // top of its template, whose objects are switched off. The copies become the selection,
  // the first of them current. Invalid when a number would fall outside 1 to 500, Exists
  // when one is taken; nothing changes then.
  AddResult CopySelection(long long first);
  // Removes the seat (0: the current one); the next seat becomes current when the first
  // was removed, otherwise the previous one.
  bool RemoveSeat(unsigned number);
  // The seating-list comparison's changes as one step.
  bool ApplyComparison(const std::vector<std::int64_t>& create, const std::vector<std::int64_t>& remove);
  bool CopyToAll(const edit::CopyChoice& choice, const std::function<bool(unsigned)>& ask);

  static constexpr int kMaxSeatNumber = 500;
  static constexpr std::size_t kHistoryDepth = 500;

 private:
  struct Step {
    State state;
    std::uint64_t revision;
  };
  void Push(State before, std::uint64_t revision);
  void Restore(Step& from, std::vector<Step>& to);
  // After the seats changed under them: the current seat, selection and default seat
  // name existing seats.
  void KeepChoicesValid();
  // Removal without a step (for RemoveSeat and the comparison).
  void Remove(SeatMap& seats, unsigned number);

  SeatCanvas* canvas_;
  State state_;
  unsigned current_ = 0;
  int object_ = kPresentObject;
  std::set<unsigned> selection_;
  unsigned default_ = 0;
  std::vector<Step> undo_, redo_;
  std::optional<Step> drag_;
  std::uint64_t revision_ = 0, savedRevision_ = 0, nextRevision_ = 1;
};

}  // namespace seatviews
