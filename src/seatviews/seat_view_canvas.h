#pragma once
// The surface a seat view is drawn on: the background colour, the picture centred at its
// natural size and the seats, all in view coordinates scaled to fit the target (a paint
// box, a printer page or an image) while keeping the view's proportions. The seats' state
// changes and the blink tick ask to repaint only the places of the objects they change.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTransform>
#include <functional>
#include <optional>

#include "seatviews/background_picture.h"
#include "seatviews/view_seat.h"
#include "seatviews/sprite_cache.h"

class QPainter;

namespace seatviews {

class SeatViewCanvas : public SeatCanvas {
 public:
  SeatViewCanvas() = default;
  SeatViewCanvas(const SeatViewCanvas&) = delete;
  SeatViewCanvas& operator=(const SeatViewCanvas&) = delete;

  void SetSeats(const SeatMap* seats) { seats_ = seats; }
  // The view's saved drawing size; an empty size draws the view unscaled at the target.
  void SetViewSize(const QSize& size);
  QSize ViewSize() const { return viewSize_; }
  void SetBackgroundColor(std::int32_t color);
  QColor BackgroundColor() const { return background_; }
  BackgroundPicture& Picture() { return picture_; }
  // Where the view is drawn on the painted device.
  void SetTarget(const QRect& target);
  // Asks the device to paint a rectangle of it again (a widget's update).
  void SetRepaint(std::function<void(const QRect&)> repaint) { repaint_ = std::move(repaint); }

  // The signs drawn inside lit objects (none by default); repaints when they change.
  void SetStateMarks(const StateMarks& marks);
  const StateMarks& Marks() const { return marks_; }

  // View coordinates to target coordinates.
  QTransform ViewTransform() const;
  // Paints the part exposed of the target (a paint event's region): background, picture,
  // and the seats reaching into it.
  void Paint(QPainter& painter, const QRegion& exposed);
  void Paint(QPainter& painter) { Paint(painter, QRegion(target_)); }
  // Repaints the whole target (after the picture, colour or seats changed).
  void RepaintAll();

  // The blink tick: flips to phase and repaints the places of the blinking objects.
  void BlinkTick(bool phase);
  bool BlinkPhase() const { return phase_; }

  // The seat object under a point of the target.
  std::optional<SeatHit> HitTest(const QPointF& targetPoint) const;

  // SeatCanvas: repaints the place of the object.
  void DrawObject(const ViewSeat& seat, int object, bool on) override;

 private:
  void PrepareBase(qreal devicePixelRatio);

  const SeatMap* seats_ = nullptr;
  QSize viewSize_;
  QColor background_ = Qt::white;
  BackgroundPicture picture_;
  QRect target_;
  std::function<void(const QRect&)> repaint_;
  bool phase_ = false;
  StateMarks marks_;

  // Background and picture as drawn for the current target, reused by every paint.
  QImage base_;
  bool baseDirty_ = true;
  quint64 baseGeneration_ = 0;
  SpriteCache sprites_;
};

}  // namespace seatviews
