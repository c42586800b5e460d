#pragma once
// ThePaintBox of the seat-view editor: draws the view being edited at the chosen zoom, a
// frame around the selected seats and, while snapping is on, the grid; the mouse chooses
// seats and objects (Ctrl adds or takes out a seat, a drag over empty space selects every
// seat it touches), drags them (Shift+drag resizes the object), the middle button pans
// and Ctrl+wheel zooms; Alt+wheel turns the selected seats' current object (Shift: by 10).

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

#include "seatviews/seat_view_canvas.h"
#include "seatviews/seat_view_edit.h"

namespace seatviews {

class SeatViewDrawing : public QWidget {
  Q_OBJECT

 public:
  SeatViewDrawing(SeatViewEdit& edit, SeatViewCanvas& canvas, QWidget* parent = nullptr);

  // The number of the only seat drawn, 0 for all.
  void SetShownSeat(unsigned seat);
  void SetGrid(int grid);
  int Grid() const { return grid_; }
  // Whether a drag moves the seats as a whole or only the current object.
  void SetMoveGroup(bool group) { moveGroup_ = group; }
  // View coordinates of a point of the box.
  QPointF ToView(const QPointF& p) const;

 signals:
  // The operator chose a seat or object, or changed the drawing by dragging.
  void chosen();
  void edited();
  void doubleClicked();
  // Ctrl+wheel: +1 zoom in, -1 out.
  void zoomRequested(int steps);
  // A middle-button drag: the drawing follows the mouse.
  void panRequested(const QPoint& delta);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  enum class Drag { None, Move, Resize, Band, Pan };
  void DragTo(const QPointF& viewPoint);

  SeatViewEdit& edit_;
  SeatViewCanvas& canvas_;
  unsigned shownSeat_ = 0;
  int grid_ = 0;
  bool moveGroup_ = false;
  Drag drag_ = Drag::None;
  QPointF pressView_;
  QPoint pressPoint_, lastPoint_;
  SeatObject pressObject_;
  QRect band_;
  int turnDelta_ = 0;  // Alt+wheel turning not yet a whole notch
};

}  // namespace seatviews
