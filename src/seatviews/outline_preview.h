#pragma once
// A preview of an outline width in the seat-view editor's tool window: a line across the
// middle of the box as thick as the outline (no thicker than the box), in its colour, with
// the width's number centred over it.

#include <QColor>
#include <QWidget>

namespace seatviews {

class OutlinePreview : public QWidget {
  Q_OBJECT

 public:
  explicit OutlinePreview(QWidget* parent = nullptr);

  void Show(int width, const QColor& color);
  int Width() const { return width_; }

  QSize sizeHint() const override { return {44, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int width_ = 0;
  QColor color_ = Qt::black;
};

}  // namespace seatviews
