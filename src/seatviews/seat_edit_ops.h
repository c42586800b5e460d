#pragma once
// The editor's operations on seats, free of any window: position and size steps, angles,
// aligning seats with each other, snapping to a grid, centring and stretching a view,
// adding seats from a template and copying chosen properties to other seats.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "seatviews/view_seat.h"

namespace seatviews::edit {

enum class Direction { Left, Up, Right, Down };

// Moves object k (or, with k = kWholeSeat, all four objects, used or not) one step: right and down
// add step, left and up take it away but not below 0. True when a position changed.
inline constexpr int kWholeSeat = -1;
bool StepPosition(ViewSeat& seat, int k, Direction direction, int step);

// Changes a size of object k: up and right grow Y and X size, down and left shrink them
// (a decrease below 0 is taken as 0). A size the setter refuses changes nothing.
bool StepSize(ViewSeat& seat, int k, Direction direction, int step);

// The angle brought into 0 to 359 (the remainder of division by 360, made non-negative).
int NormalizeAngle(long long angle);
// Adds delta to the angle of object k, normalized. True when the angle changed.
bool TurnAngle(ViewSeat& seat, int k, int delta);

// The smallest and largest anchor positions over every defined object of the seats.
struct Extent {
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool operator==(const Extent&) const = default;
};
std::optional<Extent> ExtentOf(const SeatMap& seats);
std::optional<Extent> ExtentOf(const ViewSeat& seat);

// Moves every defined object of every seat so that the extent is centred in a box of the
// size; true when anything moved.
bool Centre(SeatMap& seats, int width, int height);
// Scales every seat by percent (sizes, positions, outline widths, each rounded).
void Stretch(SeatMap& seats, int percent);

// Moves the named seats' defined objects by (dx, dy).
void MoveSeats(SeatMap& seats, const std::vector<unsigned>& numbers, int dx, int dy);

enum class Align { Left, Right, Top, Bottom, CentreHorizontally, CentreVertically };
// Moves each of the named seats as a whole so that its extent lines up with the reference
// seat's: the left edges (smallest X), right edges (largest X), top, bottom, or the middles.
// Seats without a defined object stay. True when any seat moved.
bool AlignSeats(SeatMap& seats, const std::vector<unsigned>& numbers, unsigned reference, Align align);

// The nearest multiple of grid (grid below 2: v itself).
int Snap(int v, int grid);

// The leading whole number of a text (an optional sign and digits after any spaces); 0
// when there is none.
long long LeadingNumber(const std::string& text);

// A new seat with the defaults, or with every object copied from the template (whose
// objects are then switched off); marked visible. False when the number exists.
bool AddSeat(SeatMap& seats, unsigned number, ViewSeat* templ, SeatCanvas* canvas);

// The as-yes mark of object k swapped (the stored shape replaced by its complement).
bool ToggleAsYes(ViewSeat& seat, int k);

// Which objects and properties "copy to all seats" copies.
struct CopyChoice {
  std::array<bool, kObjectCount> objects{true, true, true, true};
  bool shape = true, size = true, angle = false;
  bool onColor = true, offColor = true;
  bool onOutlineColor = true, onOutlineWidth = true;
  bool offOutlineColor = true, offOutlineWidth = true;
  bool prompt = false;
};
// Copies the chosen properties of the source seat's objects to every other seat in
// ascending seat number; ask (when prompt is set) may skip a seat. Positions are never
// copied. True when a seat was copied to.
bool CopyToAll(SeatMap& seats, unsigned source, const CopyChoice& choice,
               const std::function<bool(unsigned seat)>& ask);

}  // namespace seatviews::edit
