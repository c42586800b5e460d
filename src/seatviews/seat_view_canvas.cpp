/*
 * Paints a seat view onto a target rectangle and keeps a cached image of the background colour and
 * picture for that target. ViewTransform scales view coordinates uniformly to fit the target and
 * centres them. PrepareBase redraws the cache only when a setter marked it dirty, the picture's
 * generation changed, or the pixel size or ratio changed. Paint copies the exposed part of the
 * cache and then draws the seats reaching into that area, either through the sprite cache in
 * device pixels or directly with antialiasing. DrawObject turns an object's bounds into a repaint
 * request for the target.
 */
#include "seatviews/seat_view_canvas.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRegion>
#include <algorithm>

#include "seatviews/seat_painter.h"

namespace seatviews {

void SeatViewCanvas::SetViewSize(const QSize& size) {
  viewSize_ = size;
  baseDirty_ = true;
}

void SeatViewCanvas::SetBackgroundColor(std::int32_t color) {
  background_ = SeatColor(color);
  baseDirty_ = true;
}

void SeatViewCanvas::SetTarget(const QRect& target) {
  if (target == target_) return;
  target_ = target;
  baseDirty_ = true;
}

QTransform SeatViewCanvas::ViewTransform() const {
  // With no saved view size, or an empty target, the view is drawn unscaled at the target's
  // corner.
  if (viewSize_.isEmpty() || target_.isEmpty())
    return QTransform::fromTranslate(target_.left(), target_.top());
  // The smaller of the two ratios keeps the proportions. A 400 by 300 view in a 1000 by 600 target
  // scales by 2 to 800 by 600, with dx equal to left plus 100 and dy equal to top.
  const double scale = std::min(target_.width() / double(viewSize_.width()),
                                target_.height() / double(viewSize_.height()));
  const double dx = target_.left() + (target_.width() - viewSize_.width() * scale) / 2.0;
  const double dy = target_.top() + (target_.height() - viewSize_.height() * scale) / 2.0;
  return QTransform(scale, 0, 0, scale, dx, dy);
}

void SeatViewCanvas::PrepareBase(qreal devicePixelRatio) {
  // The cache is sized in device pixels, so a 500 by 400 target at ratio 1.5 gives 750 by 600.
  const QSize pixels = (QSizeF(target_.size()) * devicePixelRatio).toSize();
  if (!baseDirty_ && baseGeneration_ == picture_.Generation() && base_.size() == pixels &&
      base_.devicePixelRatio() == devicePixelRatio)
    return;
  base_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  base_.setDevicePixelRatio(devicePixelRatio);
  base_.fill(background_);
  if (!picture_.IsNull()) {
    QPainter p(&base_);
    // After the view transform the drawing shifts back by the target's corner, because the cache
    // starts at the target's top left.
    p.setTransform(ViewTransform() * QTransform::fromTranslate(-target_.left(), -target_.top()));
    // The picture's natural size, centred in the view's drawing area (the target's own
    // size for a view never saved).
    const QSizeF box = viewSize_.isEmpty() ? QSizeF(target_.size()) : QSizeF(viewSize_);
    const QSizeF natural = picture_.NaturalSize();
    // The offset is truncated toward zero, so a 103-wide picture in a 100-wide box is placed at
    // -1.
    const QPointF topLeft(static_cast<int>((box.width() - natural.width()) / 2),
                          static_cast<int>((box.height() - natural.height()) / 2));
    picture_.Draw(p, QRectF(topLeft, natural));
  }
  baseDirty_ = false;
  baseGeneration_ = picture_.Generation();
}

void SeatViewCanvas::Paint(QPainter& painter, const QRegion& exposed) {
  // Nothing outside the target is painted, and an exposure that misses it does no work.
  const QRegion area = exposed.intersected(target_);
  if (area.isEmpty()) return;
  PrepareBase(painter.device() ? painter.device()->devicePixelRatio() : 1.0);
  painter.save();
  const qreal ratio = base_.devicePixelRatio();
  for (const QRect& r : area)
    painter.drawImage(
        r, base_,
        QRectF(QPointF(r.topLeft() - target_.topLeft()) * ratio, QSizeF(r.size()) * ratio));
  if (seats_) {
    // When the whole target is exposed, the per-seat bounds test below is skipped.
    const bool whole = area == QRegion(target_);
    painter.setClipRegion(area, Qt::IntersectClip);
    const QTransform view = ViewTransform();
    const QTransform viewToDevice = view * painter.deviceTransform();
    // SpriteCache::Suits judges the full view-to-device transform. When it fails, the view
    // transform is appended to the painter's and the looks are drawn as antialiased shapes.
    const bool copies = SpriteCache::Suits(viewToDevice);
    if (copies) {
      // Device pixels: the looks are copied to whole pixels.
      painter.setWorldTransform(painter.deviceTransform().inverted() * painter.worldTransform());
    } else {
      painter.setTransform(view, true);
      painter.setRenderHint(QPainter::Antialiasing);
    }
    for (const auto& [number, seat] : *seats_) {
      // The seat's bounds are mapped to target pixels to test whether it reaches the exposed area.
      if (!whole && !area.intersects(view.mapRect(SeatPaintBounds(seat)).toAlignedRect())) continue;
      if (!copies) {
        DrawSeat(painter, seat, phase_, marks_);
        continue;
      }
      ForEachLook(seat, phase_, marks_,
                  [&](const ObjectLook& look) { sprites_.Draw(painter, viewToDevice, look); });
    }
  }
  painter.restore();
}

void SeatViewCanvas::SetStateMarks(const StateMarks& marks) {
  if (marks == marks_) return;
  marks_ = marks;
  RepaintAll();
}

void SeatViewCanvas::RepaintAll() {
  if (repaint_) repaint_(target_);
}

void SeatViewCanvas::BlinkTick(bool phase) {
  // phase_ is set before the seats are ticked, so any paint that follows draws the new phase.
  phase_ = phase;
  if (seats_) seatviews::BlinkTick(*seats_, phase);
}

std::optional<SeatHit> SeatViewCanvas::HitTest(const QPointF& targetPoint) const {
  if (!seats_) return std::nullopt;
  // The point is mapped from target back to view coordinates before the seats are tested.
  const QPointF p = ViewTransform().inverted().map(targetPoint);
  return seatviews::HitTest(*seats_, p.x(), p.y());
}

void SeatViewCanvas::DrawObject(const ViewSeat& seat, int object, bool) {
  if (!repaint_) return;
  QRectF bounds = ObjectPaintBounds(seat, object);
  // A vote object coming on or going off shows or hides the present object's sign.
  if (marks_.shown) bounds |= ObjectPaintBounds(seat, kPresentObject);
  if (bounds.isEmpty()) return;
  repaint_(
      ViewTransform().mapRect(bounds).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(target_));
}

}  // namespace seatviews
