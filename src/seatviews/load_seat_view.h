#pragma once
// Loading the current view of SeatViewStore for drawing: the seats into a seat map, the saved
// size, colour and picture into the canvas. What cannot be shown is said once per fault
// through the data module's message box; the rest of the view is shown.

#include "seatviews/seat_view_store.h"
#include "seatviews/seat_view_canvas.h"

namespace seatviews {

// True when the seats and the picture loaded without a fault.
bool LoadSeatView(SeatViewStore& dm, SeatMap& seats, SeatViewCanvas& canvas, bool independentObjects);

}  // namespace seatviews
