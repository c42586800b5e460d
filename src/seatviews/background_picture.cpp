/*
 * Loads a background picture from a file into either a raster image or an SVG renderer, never
 * both, and draws whichever one it holds into a target rectangle. Load clears first, which
 * advances the generation, so drawing caches can compare Generation(). On refusal it returns a
 * message naming the file. Draw copies a raster image unscaled when it lands at its natural size
 * on whole device pixels, and otherwise scales it smoothly.
 */
#include "seatviews/background_picture.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include "platform/qt_strings.h"

namespace seatviews {
namespace {

constexpr int kPictureMissing = 17800;
constexpr int kPictureMetafile = 17801;
constexpr int kPictureUnreadable = 17802;

// QString::replace swaps every "%s" in the text for the path in the platform's separators.
QString Named(int text, const QString& file) {
  return QStr(text).replace(QStringLiteral("%s"), QDir::toNativeSeparators(file));
}

}  // namespace

BackgroundPicture::BackgroundPicture() = default;
BackgroundPicture::~BackgroundPicture() = default;

void BackgroundPicture::Clear() {
  image_ = QImage();
  svg_.reset();
  file_.clear();
  ++generation_;
}

bool BackgroundPicture::IsNull() const { return image_.isNull() && !svg_; }

QString BackgroundPicture::Load(const QString& file) {
  Clear();
  if (file.isEmpty()) return {};
  const QFileInfo info(file);
  const QString suffix = info.suffix().toLower();
  // Metafiles are refused by suffix before the existence check, so a missing .emf still gets the
  // metafile message.
  if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf"))
    return Named(kPictureMetafile, file);
  if (!info.isFile()) return Named(kPictureMissing, file);
  if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz")) {
    auto svg = std::make_unique<QSvgRenderer>(file);
    // An SVG without a usable default size is refused, since NaturalSize would then be empty.
    if (!svg->isValid() || svg->defaultSize().isEmpty()) return Named(kPictureUnreadable, file);
    svg_ = std::move(svg);
  } else {
    QImageReader reader(file);
    // The format is taken from the bytes rather than the suffix, so a file with the wrong suffix
    // still loads.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) return Named(kPictureUnreadable, file);
    image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  // file_ is set only on success, so File() stays empty after any refused load.
  file_ = file;
  return {};
}

QSizeF BackgroundPicture::NaturalSize() const {
  if (svg_) return svg_->defaultSize();
  return image_.size();
}

void BackgroundPicture::Draw(QPainter& painter, const QRectF& target) const {
  if (svg_) {
    svg_->render(&painter, target);
  } else if (!image_.isNull()) {
    painter.save();
    // The target is mapped to device coordinates. For example, a 200x100 image at (10,20) under an
    // identity transform maps to (10,20,200,100): the size matches and the corner is whole, so the
    // plain-copy path is taken.
    const QRectF device = painter.transform().mapRect(target);
    const QPointF corner = device.topLeft();
    if (device.size() == QSizeF(image_.size()) && corner == QPointF(corner.toPoint())) {
      // At its natural size on whole pixels: a plain copy, many times faster than scaling.
      painter.resetTransform();
      painter.drawImage(corner.toPoint(), image_);
    } else {
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(target, image_);
    }
    painter.restore();
  }
}

}  // namespace seatviews
