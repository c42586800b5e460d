/*
 * Hands the seat map to the canvas before the store fills it, then applies the view's size, colour
 * and picture and repaints. A failed picture load shows a warning and makes the result false, but
 * drawing still goes ahead.
 */
#include "seatviews/load_seat_view.h"

namespace seatviews {

bool LoadSeatView(SeatViewStore& dm, SeatMap& seats, SeatViewCanvas& canvas, bool independentObjects) {
  canvas.SetSeats(&seats);
  bool sound = dm.LoadSeats(seats, &canvas, independentObjects);
  const ViewRecord view = dm.CurrentView();
  canvas.SetViewSize(QSize(view.Width, view.Height));
  canvas.SetBackgroundColor(view.BackgroundColor);
  const QString problem = canvas.Picture().Load(QString::fromStdString(view.BackgroundImage));
  if (!problem.isEmpty()) {
    dm.Host().ShowMessage(problem.toStdString(), db::MsgIcon::Warning, db::MsgButtons::Ok);
    sound = false;
  }
  canvas.RepaintAll();
  return sound;
}

}  // namespace seatviews
