/*
 * Stateless functions on the fonts and widgets passed in; PlaceLabel fits its font with FittedFont
 * before it measures the text.
 */
#include "display/display_layout.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace display {

int ScaledPixels(int design, const QSize& area) {
  // Example: a 1600 × 900 area gives min(2.0, 1.5) = 1.5, so design 20 becomes 30. A 400 × 300
  // area gives 0.5, so 16 becomes 8 and is then raised to 10.
  const double factor = std::min(area.width() / 800.0, area.height() / 600.0);
  return std::max(10, static_cast<int>(design * factor));
}

QFont FittedFont(const QFont& font, const QString& text, int maxWidth) {
  QFont fitted = font;
  if (maxWidth < 0) return fitted;
  int size = fitted.pixelSize();
  // Each pass cuts about a tenth and truncates, so 20 goes to 18, 16, 14, 12, 10, 9 and 8. At 8
  // the loop stops even if the text is still too wide. A font sized in points has pixelSize -1, so
  // it is never shrunk.
  while (size > 8 && QFontMetrics(fitted).horizontalAdvance(text) > maxWidth) {
    size = std::max(8, size * 9 / 10);
    fitted.setPixelSize(size);
  }
  return fitted;
}

int PlaceLabel(QLabel& label, const QFont& font, int x, int top, int height, int maxWidth) {
  const QFont fitted = FittedFont(font, label.text(), maxWidth);
  if (label.font() != fitted) label.setFont(fitted);
  const QFontMetrics metrics(fitted);
  int width = metrics.horizontalAdvance(label.text()) + 2;
  if (maxWidth >= 0) width = std::min(width, std::max(0, maxWidth));
  const int h = metrics.height();
  label.setGeometry(x, top + (height - h) / 2, width, h);
  return x + width;
}

void SetPanelColor(QWidget& panel, const QColor& color) {
  QPalette palette = panel.palette();
  palette.setColor(QPalette::Window, color);
  panel.setPalette(palette);
  panel.setAutoFillBackground(true);
}

void SetTextColor(QWidget& label, const QColor& color) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, color);
  label.setPalette(palette);
}

}  // namespace display
