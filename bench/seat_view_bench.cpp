// Draws a seat view of 500 seats (2,000 objects) over a 1920 × 1080 background picture
// into an image of that size: the full redraw, and the blink tick repainting only the
// blinking objects. An optional argument names a PNG file the drawn view is saved to.

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "seatviews/seat_view_canvas.h"

using namespace seatviews;

namespace {

constexpr int kColumns = 25, kRows = 20;  // 500 seats
constexpr QSize kViewSize(1920, 1080);

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

template <typename Fn>
double MedianMs(int runs, Fn&& fn) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    fn(i);
    times.push_back(Ms(std::chrono::steady_clock::now() - t0));
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[static_cast<std::size_t>(runs / 2)];
}

// A room plan: a gradient floor with the rows' platforms.
QString WritePicture(const QTemporaryDir& dir) {
  QImage picture(kViewSize, QImage::Format_RGB32);
  QPainter p(&picture);
  QLinearGradient floor(0, 0, 0, kViewSize.height());
  floor.setColorAt(0, QColor(230, 226, 214));
  floor.setColorAt(1, QColor(180, 170, 150));
  p.fillRect(picture.rect(), floor);
  p.setPen(QPen(QColor(120, 110, 100), 3));
  for (int row = 0; row < kRows; ++row)
    p.drawLine(20, 60 + row * 50, kViewSize.width() - 20, 60 + row * 50);
  p.end();
  const QString file = dir.filePath(QStringLiteral("room.png"));
  picture.save(file);
  return file;
}

SeatObject Object(int shape, int x, int y, int xSize, int ySize, int angle, std::int32_t on,
                 std::int32_t off) {
  SeatObject o;
  o.shape = static_cast<std::int8_t>(shape);
  o.xPos = x;
  o.yPos = y;
  o.xSize = xSize;
  o.ySize = ySize;
  o.angle = angle;
  o.onColor = on;
  o.offColor = off;
  o.onOutlineWidth = 2;
  o.offOutlineWidth = 1;
  o.offOutlineColor = 0x00404040;
  return o;
}

// Every seat with a round present lamp and three turned vote lamps; the seats in every
// vote state, every tenth one's present lamp blinking.
SeatMap Seats(SeatCanvas* canvas) {
  SeatMap seats;
  for (int i = 0; i < kColumns * kRows; ++i) {
    const int x = 40 + (i % kColumns) * 74, y = 30 + (i / kColumns) * 50;
    ViewSeat seat(canvas, false);
    seat.SetProperties(kPresentObject, Object(kCircle, x, y, 14, 14, 0, 0x0000FFFF, 0x00808080));
    seat.SetProperties(kYesObject, Object(kSquare, x + 22, y, 12, 12, 15, 0x0000C000, 0x00C0C0C0));
    seat.SetProperties(kNoObject, Object(i % 7 == 0 ? ~kRectangle : kRectangle, x + 38, y, 16, 8,
                                         30, 0x000000E0, 0x00C0C0C0));
    seat.SetProperties(kAbstainObject,
                       Object(kSquare, x + 58, y, 10, 10, 45, 0x00E0A000, 0x00C0C0C0));
    seat.SetVisible(true);
    seat.SetState(kPresentObject, true);
    if (i % 4 != 0) seat.SetState(i % 4, true);
    if (i % 10 == 0) seat.SetBlink(kPresentObject, true);
    seats.emplace(static_cast<unsigned>(i + 1), std::move(seat));
  }
  return seats;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QTemporaryDir dir;
  SeatViewCanvas canvas;
  canvas.SetViewSize(kViewSize);
  canvas.SetBackgroundColor(0x00F0F0F0);
  if (const QString problem = canvas.Picture().Load(WritePicture(dir)); !problem.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(problem));
    return 1;
  }
  const SeatMap seats = Seats(&canvas);
  canvas.SetSeats(&seats);
  QImage image(kViewSize, QImage::Format_ARGB32_Premultiplied);
  canvas.SetTarget(image.rect());

  const auto drawAll = [&](int) {
    QPainter painter(&image);
    canvas.Paint(painter);
  };
  // The first draw also prepares the background for the target's size.
  const double first = MedianMs(1, drawAll);
  const double full = MedianMs(61, drawAll);

  // The places the tick asks to repaint, gathered into one paint as a widget gets them.
  QRegion repaint;
  canvas.SetRepaint([&](const QRect& r) { repaint += r; });
  const double blink = MedianMs(61, [&](int i) {
    repaint = QRegion();
    canvas.BlinkTick(i % 2 == 0);
    QPainter painter(&image);
    canvas.Paint(painter, repaint);
  });

  std::printf("seat view first draw: %.2f ms\n", first);
  std::printf("seat view draw: %.2f ms\n", full);
  std::printf("seat view blink redraw: %.2f ms\n", blink);
  if (argc > 1 && !image.save(QString::fromLocal8Bit(argv[1]))) return 1;
  return 0;
}
