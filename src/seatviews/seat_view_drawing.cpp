/*
 * An editing widget over a SeatViewCanvas and a SeatViewEdit. It paints the canvas, a grid, dashed
 * boxes around selected seats and a rubber band, and it turns mouse and wheel input into
 * selection, move, resize, turn, pan and zoom. A press picks the drag mode and records the press
 * point and the pressed object's values. Each move applies the drag through DragTo relative to
 * those recorded values, and the release finishes a band selection or closes the edit's drag.
 * While a shown seat is set, the other seats are hidden during painting and ignored by hits and
 * band selection.
 */
#include "seatviews/seat_view_drawing.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "seatviews/seat_painter.h"

namespace seatviews {

SeatViewDrawing::SeatViewDrawing(SeatViewEdit& edit, SeatViewCanvas& canvas, QWidget* parent)
    : QWidget(parent), edit_(edit), canvas_(canvas) {
  setObjectName(QStringLiteral("ThePaintBox"));
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
}

void SeatViewDrawing::SetShownSeat(unsigned seat) {
  shownSeat_ = seat;
  update();
}

void SeatViewDrawing::SetGrid(int grid) {
  grid_ = grid;
  update();
}

QPointF SeatViewDrawing::ToView(const QPointF& p) const { return canvas_.ViewTransform().inverted().map(p); }

void SeatViewDrawing::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The target follows the widget's rectangle on every paint; SetTarget dirties the cached base
  // only when the rectangle actually changed.
  canvas_.SetTarget(rect());
  // Only the shown seat is drawn while one is chosen: the others are hidden for the paint.
  std::vector<ViewSeat*> hidden;
  // Only seats that were visible are switched off, and they are restored right after the canvas
  // paints, so visibility is unchanged outside paintEvent.
  if (shownSeat_ != 0)
    for (auto& [number, seat] : edit_.Seats())
      if (number != shownSeat_ && seat.Visible()) {
        seat.SetVisible(false);
        hidden.push_back(&seat);
      }
  canvas_.Paint(painter, event->region());
  for (ViewSeat* seat : hidden) seat->SetVisible(true);

  const QTransform view = canvas_.ViewTransform();
  // The grid needs a step of at least 2 view units spanning at least 4 pixels, so at scale 1.5 a
  // grid of 2 (3 pixels) is not drawn.
  if (grid_ >= 2 && view.m11() * grid_ >= 4) {
    painter.setPen(QPen(QColor(128, 128, 128, 110), 1));
    const QPointF origin = view.map(QPointF(0, 0));
    const double step = view.m11() * grid_;
    // fmod aligns the lines with the view origin: an origin at x 25 with a 10-pixel step starts
    // the lines at 5.
    for (double x = std::fmod(origin.x(), step); x < width(); x += step) painter.drawLine(QPointF(x, 0), QPointF(x, height()));
    for (double y = std::fmod(origin.y(), step); y < height(); y += step) painter.drawLine(QPointF(0, y), QPointF(width(), y));
  }
  for (const unsigned n : edit_.Selection()) {
    const auto it = edit_.Seats().find(n);
    if (it == edit_.Seats().end() || (shownSeat_ != 0 && n != shownSeat_)) continue;
    QRectF bounds = SeatPaintBounds(it->second);
    if (bounds.isEmpty()) continue;
    const QRectF onScreen = view.mapRect(bounds).adjusted(-3, -3, 3, 3);
    // The current seat is boxed in blue and other selected seats in green, 3 pixels outside their
    // paint bounds.
    painter.setPen(QPen(n == edit_.CurrentSeat() ? QColor(0, 120, 215) : QColor(0, 160, 0), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(onScreen);
  }
  if (drag_ == Drag::Band) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
    painter.drawRect(band_);
  }
}

void SeatViewDrawing::mousePressEvent(QMouseEvent* event) {
  setFocus();
  // The press is kept in widget pixels for band and pan, and in view units for dragging objects.
  pressPoint_ = lastPoint_ = event->position().toPoint();
  pressView_ = ToView(event->position());
  if (event->button() == Qt::MiddleButton) {
    drag_ = Drag::Pan;
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const auto hit = HitTest(edit_.Seats(), pressView_.x(), pressView_.y());
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // A press on empty space, or on a seat other than the shown one, starts a band from a 1 by 1
  // rectangle at the press point.
  if (!hit || (shownSeat_ != 0 && hit->seat != shownSeat_)) {
    if (!ctrl) edit_.Choose(edit_.CurrentSeat());
    drag_ = Drag::Band;
    band_ = QRect(pressPoint_, QSize(1, 1));
    emit chosen();
    update();
    return;
  }
  // Ctrl toggles the hit seat in the selection and starts no drag.
  if (ctrl) {
    edit_.ToggleSelected(hit->seat);
    drag_ = Drag::None;
  } else {
    if (!edit_.Selection().count(hit->seat)) edit_.Choose(hit->seat);
    if (edit_.CurrentSeat() != hit->seat) {
      // Another seat of the selection becomes current, the selection stays.
      const auto selection = edit_.Selection();
      edit_.Choose(hit->seat);
      for (const unsigned n : selection) edit_.SelectAlso(n);
    }
    edit_.SetCurrentObject(hit->object);
    // The pressed object's values are copied so every move is measured from where the object
    // started, not from its current position.
    pressObject_ = edit_.Seats().at(hit->seat).Object(hit->object);
    // Shift turns the drag into a resize. BeginDrag opens the drag here, and the result of EndDrag
    // at release decides whether edited is emitted.
    drag_ = event->modifiers() & Qt::ShiftModifier ? Drag::Resize : Drag::Move;
    edit_.BeginDrag();
  }
  emit chosen();
  update();
}

void SeatViewDrawing::DragTo(const QPointF& viewPoint) {
  ViewSeat* seat = edit_.Current();
  if (!seat) return;
  const int k = edit_.CurrentObject();
  const SeatObject& o = seat->Object(k);
  // Positions follow the total travel since the press, rounded to whole view units: pressed at
  // view x 10.0 with xPos 40, a mouse at 13.6 wants 44.
  const int wantX = static_cast<int>(std::lround(pressObject_.xPos + viewPoint.x() - pressView_.x()));
  const int wantY = static_cast<int>(std::lround(pressObject_.yPos + viewPoint.y() - pressView_.y()));
  if (drag_ == Drag::Resize) {
    const int xSize = static_cast<int>(std::lround(pressObject_.xSize + viewPoint.x() - pressView_.x()));
    const int ySize = static_cast<int>(std::lround(pressObject_.ySize + viewPoint.y() - pressView_.y()));
    // Sizes are clamped to kMinSize through kMaxSize, and a square has only its x size set.
    seat->SetXSize(k, std::clamp(xSize, kMinSize, kMaxSize));
    if (o.shape != kSquare) seat->SetYSize(k, std::clamp(ySize, kMinSize, kMaxSize));
    return;
  }
  // The step is the snapped wanted position minus the current one, so each move applies only the
  // new difference; several selected seats, or moveGroup_, move the whole selection by it.
  const int dx = edit::Snap(wantX, grid_) - o.xPos, dy = edit::Snap(wantY, grid_) - o.yPos;
  if (moveGroup_ || edit_.Selection().size() > 1) {
    edit_.MoveSelection(dx, dy);
  } else {
    seat->SetXPos(k, o.xPos + dx);
    seat->SetYPos(k, o.yPos + dy);
  }
}

void SeatViewDrawing::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  switch (drag_) {
    // Pan sends the step since the previous event, because lastPoint_ is updated at the end of
    // every move.
    case Drag::Pan: emit panRequested(p - lastPoint_); break;
    case Drag::Band:
      band_ = QRect(pressPoint_, p).normalized();
      update();
      break;
    case Drag::Move:
    case Drag::Resize:
      DragTo(ToView(event->position()));
      update();
      emit chosen();
      break;
    case Drag::None: break;
  }
  lastPoint_ = p;
}

void SeatViewDrawing::mouseReleaseEvent(QMouseEvent*) {
  // drag_ is cleared before anything else, so no later handling sees the drag as still running.
  const Drag was = std::exchange(drag_, Drag::None);
  if (was == Drag::Band) {
    const QRectF area = canvas_.ViewTransform().inverted().mapRect(QRectF(band_));
    // A band no larger than 2 pixels on both sides counts as a click and selects nothing.
    if (band_.width() > 2 || band_.height() > 2) {
      for (const auto& [number, seat] : edit_.Seats()) {
        const QRectF bounds = SeatPaintBounds(seat);
        if (!bounds.isEmpty() && area.intersects(bounds) && (shownSeat_ == 0 || number == shownSeat_)) {
          // The first seat found becomes current when no seat is.
          if (edit_.CurrentSeat() == 0) edit_.Choose(number);
          edit_.SelectAlso(number);
        }
      }
    }
    emit chosen();
  } else if (was == Drag::Move || was == Drag::Resize) {
    if (edit_.EndDrag()) emit edited();
  }
  update();
}

void SeatViewDrawing::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

void SeatViewDrawing::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::AltModifier) {
    // Some platforms turn an Alt+wheel into a sideways one; a fine wheel or a touchpad
    // sends parts of a notch, which add up. Not while a drag holds its undo step open.
    const QPoint delta = event->angleDelta();
    // A wheel notch is 120. Two deltas of 60 add up to one notch, and a remainder waits for the
    // next event; this also works for negative turns, since % keeps the sign, so -130 gives -1 and
    // keeps -10.
    turnDelta_ += delta.y() != 0 ? delta.y() : delta.x();
    const int notches = turnDelta_ / 120;
    turnDelta_ %= 120;
    // Shift turns by 10 per notch instead of 1.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    // Notches that arrive during a drag are dropped, since the remainder was already taken off.
    if (notches != 0 && !edit_.Dragging() && edit_.TurnSelection(notches * step)) emit edited();
    event->accept();
    return;
  }
  if (!(event->modifiers() & Qt::ControlModifier)) {
    // Without Ctrl or Alt the event is ignored, so Qt passes it on to the parent widget.
    event->ignore();
    return;
  }
  // Zoom counts whole notches of each event only, so a fine wheel's delta below 120 does nothing.
  const int steps = event->angleDelta().y() / 120;
  if (steps != 0) emit zoomRequested(steps);
  event->accept();
}

}  // namespace seatviews
