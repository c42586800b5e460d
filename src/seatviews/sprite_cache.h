#pragma once
// Drawn objects kept as small images: the seats of a view share a few looks (shape, size,
// angle, colours, outline), so each look is drawn antialiased once per scale and
// quarter-pixel position, and then copied wherever it stands. Drawing thousands of
// objects costs little more than copying them.

#include <QImage>
#include <QPoint>
#include <QTransform>
#include <cstddef>
#include <unordered_map>

#include "seatviews/seat_painter.h"

namespace seatviews {

class SpriteCache {
 public:
  // True when looks can be copied for this view-to-device transform (scaling and moving
  // only); otherwise they are drawn as shapes.
  static bool Suits(const QTransform& viewToDevice) {
    return viewToDevice.type() <= QTransform::TxScale;
  }

  // Draws the look through a painter whose world transform is the identity in device
  // pixels.
  void Draw(QPainter& devicePainter, const QTransform& viewToDevice, const ObjectLook& look);
  std::size_t Size() const { return sprites_.size(); }

 private:
  struct Key {
    int shape, xSize, ySize, angle, penWidth, quarterX, quarterY;
    QRgb fill, pen;
    StateMark mark;
    bool markOnly;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Sprite {
    QImage image;
    QPoint offset;  // of the image's corner from the anchor's device pixel
  };
  Sprite Render(const QTransform& viewToDevice, const ObjectLook& look, QPointF fraction) const;

  std::unordered_map<Key, Sprite, KeyHash> sprites_;
  qreal scaleX_ = 0, scaleY_ = 0;
};

}  // namespace seatviews
