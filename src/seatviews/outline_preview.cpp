/*
 * Paints an outline-width sample. Show stores the width and colour and asks for a repaint only
 * when either changed; paintEvent draws the bar and the number from those two fields.
 */
#include "seatviews/outline_preview.h"

#include <QPainter>
#include <algorithm>

namespace seatviews {

OutlinePreview::OutlinePreview(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OutlinePreview::Show(int width, const QColor& color) {
  if (width == width_ && color == color_) return;
  width_ = width;
  color_ = color;
  setToolTip(QString::number(width));
  update();
}

void OutlinePreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect box = rect();
  if (width_ > 0) {
    // The bar is never taller than the widget. A width of 0 or less draws no bar but still shows
    // the number.
    const int thickness = std::min(box.height(), width_);
    // Starting thickness / 2 above the centre line keeps the bar vertically centred.
    painter.fillRect(QRect(box.left(), box.center().y() - thickness / 2, box.width(), thickness), color_);
  }
  // The number stays readable on any colour: drawn with a light halo.
  const QString text = QString::number(width_);
  painter.setPen(palette().color(QPalette::Window));
  for (const QPoint d : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
    painter.drawText(box.translated(d), Qt::AlignCenter, text);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace seatviews
