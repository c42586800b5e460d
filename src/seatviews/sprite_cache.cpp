/*
 * Draws seat objects by copying cached antialiased images instead of painting each shape. Draw
 * maps the object's anchor to device pixels and splits it into a whole pixel and a quarter-pixel
 * phase. It then looks up a Key built from the look and that phase; on a miss, Render paints the
 * look into a new image placed so the anchor falls at that phase. The cache serves one scale at a
 * time.
 */
#include "seatviews/sprite_cache.h"

#include <QPainter>
#include <cmath>
#include <functional>

namespace seatviews {
namespace {

// Looks kept at most; a view with more is drawn on with a fresh cache.
constexpr std::size_t kMostSprites = 4096;
constexpr double kFarthestPixel = 1e8;

}  // namespace

// Mixes the eleven key fields in order by multiply-and-xor; equal keys still come from the
// defaulted operator==.
std::size_t SpriteCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = 0;
  for (const std::size_t v :
       {std::size_t(unsigned(k.shape)), std::size_t(unsigned(k.xSize)),
        std::size_t(unsigned(k.ySize)), std::size_t(unsigned(k.angle)),
        std::size_t(unsigned(k.penWidth)), std::size_t(unsigned(k.quarterX)),
        std::size_t(unsigned(k.quarterY)), std::size_t(k.fill), std::size_t(k.pen),
        std::size_t(k.mark), std::size_t(k.markOnly)})
    h = h * 1000003u ^ std::hash<std::size_t>{}(v);
  return h;
}

SpriteCache::Sprite SpriteCache::Render(const QTransform& viewToDevice, const ObjectLook& look,
                                        QPointF fraction) const {
  const QPointF anchor = Anchor(*look.geometry);
  const QRectF reach = LookBounds(look).translated(-anchor);
  // Only the scale terms are applied; Draw supplies the translation through its pixel. Example:
  // reach.left -5 at scale 2 with fraction 0.25 gives -9.75, aligned outward to -10, so offset.x
  // is -10 and the anchor lands at image x 10.25.
  const QRectF device(
      QPointF(reach.left() * viewToDevice.m11(), reach.top() * viewToDevice.m22()) + fraction,
      QPointF(reach.right() * viewToDevice.m11(), reach.bottom() * viewToDevice.m22()) + fraction);
  const QRect pixels = device.normalized().toAlignedRect();
  Sprite sprite{QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied), pixels.topLeft()};
  sprite.image.fill(Qt::transparent);
  QPainter p(&sprite.image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(QPointF(-pixels.topLeft()) + fraction);
  p.scale(viewToDevice.m11(), viewToDevice.m22());
  p.translate(-anchor);
  PaintLook(p, look);
  return sprite;
}

void SpriteCache::Draw(QPainter& devicePainter, const QTransform& viewToDevice,
                       const ObjectLook& look) {
  // A new scale makes every image wrong, so the whole cache is dropped; reaching kMostSprites also
  // starts it over.
  if (viewToDevice.m11() != scaleX_ || viewToDevice.m22() != scaleY_ ||
      sprites_.size() >= kMostSprites) {
    sprites_.clear();
    scaleX_ = viewToDevice.m11();
    scaleY_ = viewToDevice.m22();
  }
  const SeatObject& g = *look.geometry;
  const QPointF at = viewToDevice.map(Anchor(g));
  // Far beyond any screen (and beyond whole pixel numbers): nothing to copy.
  if (std::abs(at.x()) > kFarthestPixel || std::abs(at.y()) > kFarthestPixel) return;
  // The anchor's pixel and its position within it, in quarters.
  int quarterX = static_cast<int>(std::lround((at.x() - std::floor(at.x())) * 4));
  int quarterY = static_cast<int>(std::lround((at.y() - std::floor(at.y())) * 4));
  QPoint pixel(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
  if (quarterX == 4) {
    quarterX = 0;
    pixel.rx() += 1;
  }
  if (quarterY == 4) {
    quarterY = 0;
    pixel.ry() += 1;
  }
  const bool circle = g.BaseShape() == kCircle;
  const Key key{g.BaseShape(),
                g.xSize,
                g.ySize,
                circle ? 0 : g.angle,
                look.penWidth,
                quarterX,
                quarterY,
                look.fill.rgba(),
                look.penWidth ? look.pen.rgba() : 0u,
                look.mark,
                look.markOnly};
  auto it = sprites_.find(key);
  if (it == sprites_.end())
    it = sprites_.emplace(key, Render(viewToDevice, look, QPointF(quarterX / 4.0, quarterY / 4.0)))
             .first;
  devicePainter.drawImage(pixel + it->second.offset, it->second.image);
}

}  // namespace seatviews
