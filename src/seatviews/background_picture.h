#pragma once
// The background picture of a seat view: any raster format the image readers know
// (BMP, PNG, JPEG, ...) or SVG, drawn at its natural size. Windows metafiles (.EMF,
// .WMF) cannot be drawn here; a view naming one, or a missing or unreadable file, draws
// without a picture and the load says why, naming the file.

#include <QImage>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;
class QRectF;
class QSvgRenderer;

namespace seatviews {

class BackgroundPicture {
 public:
  BackgroundPicture();
  ~BackgroundPicture();
  BackgroundPicture(const BackgroundPicture&) = delete;
  BackgroundPicture& operator=(const BackgroundPicture&) = delete;

  // Loads the file (an empty name means no picture). Returns the message for a file
  // that cannot be shown, empty otherwise; the old picture is gone either way.
  QString Load(const QString& file);
  void Clear();

  bool IsNull() const;
  // The file of the picture shown; empty when none is.
  const QString& File() const { return file_; }
  QSizeF NaturalSize() const;
  // Draws the picture scaled into target (view coordinates).
  void Draw(QPainter& painter, const QRectF& target) const;
  // Changes with every load or clear, for caches of the drawing.
  quint64 Generation() const { return generation_; }

 private:
  QImage image_;
  std::unique_ptr<QSvgRenderer> svg_;
  QString file_;
  quint64 generation_ = 0;
};

}  // namespace seatviews
