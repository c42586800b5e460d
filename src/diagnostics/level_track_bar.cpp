/*
 * Paints tick marks over a standard slider, on both edges, at each value that is a whole multiple
 * of the tick step. The marks line up with the handle's centre at those values, and a new step
 * repaints at once.
 */
#include "diagnostics/level_track_bar.h"

#include <QPainter>
#include <algorithm>
#include <QStyleOptionSlider>

LevelTrackBar::LevelTrackBar(Qt::Orientation orientation, const QString& name, QWidget* parent)
    : QSlider(orientation, parent) {
  setObjectName(name);
  // With a page step of 1, Page Up, Page Down and a click on the groove move one position instead
  // of Qt's default of ten.
  setPageStep(1);
}

void LevelTrackBar::SetTickStep(int step) {
  tickStep_ = step;
  update();
}

// Integer division: a range of 0..31 gives 3, and 0..5 gives 0, which is raised to 1.
int LevelTrackBar::TenthOfRange(int minimum, int maximum) { return std::max(1, (maximum - minimum) / 10); }

void LevelTrackBar::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);
  if (tickStep_ <= 0 || maximum() <= minimum()) return;
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  const bool horizontal = orientation() == Qt::Horizontal;
  const int handleLength = horizontal ? handle.width() : handle.height();
  // The handle's centre travels the groove less one handle length, starting half a handle in. For
  // 0..31 with step 3 this places eleven marks, at 0, 3, ..., 30.
  const int span = (horizontal ? groove.width() : groove.height()) - handleLength;
  const int start = (horizontal ? groove.left() : groove.top()) + handleLength / 2;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  for (int value = minimum(); value <= maximum(); ++value) {
    if (value % tickStep_ != 0) continue;
    const int at = start + QStyle::sliderPositionFromValue(minimum(), maximum(), value, span, option.upsideDown);
    if (horizontal) {
      painter.drawLine(at, 4, at, 10);
      painter.drawLine(at, height() - 5, at, height() - 11);
    } else {
      painter.drawLine(4, at, 10, at);
      painter.drawLine(width() - 5, at, width() - 11, at);
    }
  }
}
