// Seats drawn with QPainter: the colours of each state, the as-yes rules, turned and
// scaled drawing, background pictures of every readable format and the ones that cannot
// be shown, and blinking that repaints only the blinking objects.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/qt_strings.h"
#include "seat_view_fixture.h"
#include "seatviews/load_seat_view.h"
#include "seatviews/seat_painter.h"
#include "seatviews/seat_view_canvas.h"

using namespace seatviews;

namespace {

// Colours are stored with red in the lowest byte, so kRed is 0x000000FF and kBlue 0x00FF0000;
// SeatColor turns them into QColor.
constexpr std::int32_t kWhite = 0x00FFFFFF;
constexpr std::int32_t kGreen = 0x0000FF00;
constexpr std::int32_t kRed = 0x000000FF;
constexpr std::int32_t kBlue = 0x00FF0000;
constexpr std::int32_t kGray = 0x00808080;
constexpr std::int32_t kYellow = 0x0000FFFF;

// Takes the object by value and returns the copy with its lit and unlit colours replaced.
SeatObject Colored(SeatObject o, std::int32_t on, std::int32_t off) {
  o.onColor = on;
  o.offColor = off;
  return o;
}

// The view drawn into an image of the target's size.
QImage Render(SeatViewCanvas& canvas, const SeatMap& seats, QSize target) {
  // Filled black first, so a pixel the canvas leaves unpainted shows as black, not as the white
  // background.
  QImage image(target, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  canvas.SetSeats(&seats);
  canvas.SetTarget(QRect(QPoint(0, 0), target));
  QPainter painter(&image);
  canvas.Paint(painter);
  return image;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// A seat with a yes square at (50, 50), a no object drawn as yes and an abstain square
// at (100, 50).
SeatMap AsYesSeat(bool independent) {
  SeatMap seats;
  // In list order: an unused slot, the yes square, a no object drawn as yes (the complemented
  // shape) that is red when lit, and the abstain square.
  seats.emplace(
      1, TestSeat(nullptr, independent,
                  {TestObject(kNotInUse, 0, 0), Colored(TestObject(kSquare, 50, 50), kGreen, kGray),
                   Colored(TestObject(~kSquare, 0, 0), kRed, kBlue),
                   Colored(TestObject(kSquare, 100, 50), kYellow, kGray)}));
  return seats;
}

TEST(SeatDrawingTest, AsYesObjectsOnTheDisplayAndInTheEditor) {
  struct Case {
    bool independent;
    int on;  // the vote object switched on, 0 for none
    std::int32_t atYesPlace;
  };
  // Without independent, a lit no object paints red over the yes place; with independent, traced
  // as the editor, that place keeps the yes square's gray unless yes itself is lit.
  const Case cases[] = {
      {false, 0, kGray},
      {false, kNoObject, kRed},
      {false, kYesObject, kGreen},
      {false, kAbstainObject, kGray},
      {true, 0, kGray},
      {true, kNoObject, kGray},
      {true, kYesObject, kGreen},
  };
  for (const auto& c : cases) {
    SeatMap seats = AsYesSeat(c.independent);
    if (c.on) seats.at(1).SetState(c.on, true);
    SeatViewCanvas canvas;
    canvas.SetBackgroundColor(kWhite);
    const QImage image = Render(canvas, seats, {200, 120});
    EXPECT_EQ(At(image, 60, 60), SeatColor(c.atYesPlace))
        << "editor " << c.independent << " on " << c.on;
    // The abstain square turns yellow only when abstain is the lit object.
    EXPECT_EQ(At(image, 110, 60), SeatColor(c.on == kAbstainObject ? kYellow : kGray));
    // The corner lies outside every object, so it must show the background.
    EXPECT_EQ(At(image, 5, 5), SeatColor(kWhite));
  }
}

// A lit object carries the sign of its state, so that two states drawn in one place and
// colour (the yes object and a no object drawn as yes) still differ; a closed vote signs
// only "has voted"; an object that is off has no sign; a present seat shows a dot over its
// present object only while no vote object is lit; the sign stands out in black or white
// from the object's colour.
TEST(SeatDrawingTest, LitObjectsCarryASignOfTheirState) {
  // Two 40-pixel squares centred at (30, 30) and (80, 30), a no object drawn as yes, and a circle
  // centred at (130, 30), all in one colour, so only the states and the marks change the picture.
  const auto render = [](std::int32_t colour, std::vector<int> on, StateMarks marks) {
    SeatMap seats;
    seats.emplace(1, TestSeat(nullptr, false,
                              {Colored(TestObject(kSquare, 10, 10, 40, 40), colour, kGray),
                               Colored(TestObject(kSquare, 60, 10, 40, 40), colour, kGray),
                               Colored(TestObject(~kSquare, 0, 0), colour, kGray),
                               Colored(TestObject(kCircle, 110, 10, 40, 40), colour, kGray)}));
    for (const int k : on) seats.at(1).SetState(k, true);
    SeatViewCanvas canvas;
    canvas.SetBackgroundColor(kWhite);
    canvas.SetStateMarks(marks);
    return Render(canvas, seats, {160, 60});
  };
  const StateMarks none, open{true}, closed{true, kYesObject};
  EXPECT_EQ(render(kGreen, {kYesObject}, none), render(kGreen, {kNoObject}, none));  // colour alone
  EXPECT_NE(render(kGreen, {kYesObject}, open), render(kGreen, {kNoObject}, open));
  // The same lit yes object must look different in an open vote and in a closed one.
  EXPECT_NE(render(kGreen, {kYesObject}, open), render(kGreen, {kYesObject}, closed));
  EXPECT_EQ(render(kGreen, {}, open), render(kGreen, {}, none));
  struct Case {
    std::vector<int> on;
    QPoint centre;
    bool signed_;
  };
  // The no object's sign is looked for at (80, 30) because it is drawn in the yes square's place;
  // the last case lights present and yes together, so the dot over present must not appear.
  for (const Case& c : {Case{{kPresentObject}, {30, 30}, true}, Case{{kYesObject}, {80, 30}, true},
                        Case{{kNoObject}, {80, 30}, true}, Case{{kPresentObject, kYesObject}, {30, 30}, false}}) {
    SCOPED_TRACE(c.on.back());
    // Black on yellow and white on blue: the sign contrasts with the object's colour, while
    // unsigned cases expect the plain object colour.
    const QColor yellowSign = c.signed_ ? QColor(Qt::black) : SeatColor(kYellow);
    const QColor blueSign = c.signed_ ? QColor(Qt::white) : SeatColor(kBlue);
    EXPECT_EQ(At(render(kYellow, c.on, open), c.centre.x(), c.centre.y()), yellowSign);
    EXPECT_EQ(At(render(kBlue, c.on, open), c.centre.x(), c.centre.y()), blueSign);
    EXPECT_EQ(At(render(kBlue, c.on, none), c.centre.x(), c.centre.y()), SeatColor(kBlue));
  }
  // The abstain ring leaves the middle in the object's colour.
  const QImage ring = render(kBlue, {kAbstainObject}, open);
  // (130, 30) is the circle's centre, which stays blue inside the ring.
  EXPECT_EQ(At(ring, 130, 30), SeatColor(kBlue));
  EXPECT_NE(ring, render(kBlue, {kAbstainObject}, none));
}

TEST(SeatDrawingTest, OutlinesTurnedAndScaledShapesLandWhereTheGeometrySays) {
  SeatObject turned = Colored(TestObject(kRectangle, 100, 100, 40, 10, 90), kGreen, kGray);
  SeatObject framed = Colored(TestObject(kRectangle, 20, 20, 40, 30), kGreen, kYellow);
  framed.offOutlineWidth = 6;
  framed.offOutlineColor = kBlue;
  SeatObject circle = Colored(TestObject(kCircle, 140, 20, 40, 20, 45), kGreen, kRed);
  SeatMap seats;
  seats.emplace(1, TestSeat(nullptr, true, {turned, framed, circle}));

  struct Case {
    QSize view, target;
    double scale;
    QPointF offset;
  };
  // With a saved view size, the scale is the smaller of the two ratios and the spare width or
  // height is split evenly: 600 × 320 over 200 × 160 gives min(3, 2) = 2 and an x offset of (600 −
  // 400) / 2 = 100.
  const Case cases[] = {
      {{}, {200, 160}, 1, {0, 0}},            // never saved: unscaled
      {{200, 160}, {400, 320}, 2, {0, 0}},    // twice the saved size
      {{200, 160}, {600, 320}, 2, {100, 0}},  // wider: centred
      {{200, 160}, {100, 80}, 0.5, {0, 0}},
  };
  for (const auto& c : cases) {
    SeatViewCanvas canvas;
    canvas.SetViewSize(c.view);
    canvas.SetBackgroundColor(kWhite);
    const QImage image = Render(canvas, seats, c.target);
    // Maps a point in saved view coordinates to a target pixel; for example, (40, 35) at scale 2
    // with offset 100 becomes (180, 70).
    const auto px = [&](double x, double y) {
      return At(image, static_cast<int>(c.offset.x() + x * c.scale),
                static_cast<int>(c.offset.y() + y * c.scale));
    };
    SCOPED_TRACE(c.scale);
    // Unturned, the rectangle spans x 100 to 140 and y 100 to 110; turned by 90 it covers (95,
    // 120) and leaves (120, 104) bare.
    EXPECT_EQ(px(95, 120), SeatColor(kGray));    // the rectangle turned down and left of its anchor
    EXPECT_EQ(px(120, 104), SeatColor(kWhite));  // where it lay unturned
    EXPECT_EQ(px(40, 35), SeatColor(kYellow));
    // The 6-wide outline on the edge at x 20 reaches from 17 to 23, so 21 falls on it and 14
    // outside.
    EXPECT_EQ(px(21, 35), SeatColor(kBlue));  // the outline, centred on the edge
    EXPECT_EQ(px(14, 35), SeatColor(kWhite));
    EXPECT_EQ(px(160, 30), SeatColor(kRed));  // a circle is never turned
    // (141, 21) lies in the corner of the 40 × 20 bounds, outside the ellipse.
    EXPECT_EQ(px(141, 21), SeatColor(kWhite));
    // HitTest gets the same scaled and offset point, so it must undo the canvas transform to land
    // on seat 1.
    EXPECT_EQ(canvas.HitTest(QPointF(c.offset.x() + 40 * c.scale, c.offset.y() + 35 * c.scale)),
              (SeatHit{1, 1}));
  }
}

TEST(SeatDrawingTest, CopiedLooksMatchTheShapesDrawnDirectlyAtAnyScale) {
  SeatMap seats;
  // Twelve seats 31 pixels apart, each with a circle, a square and a rectangle of varying size,
  // angle and outline width; every other rectangle is a complemented shape.
  for (int i = 0; i < 12; ++i) {
    SeatObject present = Colored(TestObject(kCircle, 7 + i * 31, 5, 13 + i % 3, 11), kYellow, kGray);
    present.onOutlineWidth = 1;
    SeatObject yes = Colored(TestObject(kSquare, 9 + i * 31, 30, 12, 12, i * 29), kGreen, kGray);
    yes.offOutlineWidth = i % 4;
    yes.offOutlineColor = kBlue;
    SeatObject no =
        Colored(TestObject(i % 2 ? ~kRectangle : kRectangle, 9 + i * 31, 55, 17, 7, 359 - i * 13),
                kRed, kGray);
    no.onOutlineWidth = 2;
    seats.emplace(static_cast<unsigned>(i + 1), TestSeat(nullptr, false, {present, yes, no}));
    // Present is lit on two seats in every three, and each seat lights one of states 1 to 3 in
    // turn.
    seats.at(static_cast<unsigned>(i + 1)).SetState(kPresentObject, i % 3 != 0);
    seats.at(static_cast<unsigned>(i + 1)).SetState(1 + i % 3, true);
  }
  for (const double scale : {1.0, 1.37, 0.61, 2.5}) {
    SCOPED_TRACE(scale);
    const QSize view(380, 70);
    const QSize target(static_cast<int>(view.width() * scale),
                       static_cast<int>(view.height() * scale));
    SeatViewCanvas canvas;
    canvas.SetViewSize(view);
    canvas.SetBackgroundColor(kWhite);
    canvas.SetStateMarks({true});
    const QImage copied = Render(canvas, seats, target);
    // The reference draws every seat straight through DrawSeat under the canvas's own
    // ViewTransform, on the same white background.
    QImage direct(target, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::white);
    QPainter painter(&direct);
    painter.setTransform(canvas.ViewTransform());
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& [number, seat] : seats) DrawSeat(painter, seat, false, {true});
    painter.end();
    // Copies stand within an eighth of a pixel of the shape: only edge pixels may differ,
    // and only a little.
    int worst = 0;
    for (int y = 0; y < target.height(); ++y)
      for (int x = 0; x < target.width(); ++x) {
        const QColor a = copied.pixelColor(x, y), b = direct.pixelColor(x, y);
        worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                          std::abs(a.blue() - b.blue())});
      }
    // A limit of 64 out of 255 on any one channel leaves room only for antialiased edge pixels to
    // differ.
    EXPECT_LE(worst, 64);
  }
}

TEST(SeatDrawingTest, StoredColoursAndSystemColours) {
  EXPECT_EQ(SeatColor(0x000000FF), QColor(255, 0, 0));
  // 0x00336699 reads as red 0x99, green 0x66 and blue 0x33, because the lowest byte is red.
  EXPECT_EQ(SeatColor(0x00336699), QColor(0x99, 0x66, 0x33));
  // Values with the top bit set take a colour from the application palette instead of from their
  // bytes.
  EXPECT_EQ(SeatColor(static_cast<std::int32_t>(0xFF00000Fu)),
            QGuiApplication::palette().color(QPalette::Button));
  EXPECT_EQ(SeatColor(static_cast<std::int32_t>(0x8000000Du)),
            QGuiApplication::palette().color(QPalette::Highlight));
}

class PictureTest : public ::testing::Test {
 protected:
  // A 40 × 40 picture centred in a 100 × 100 view with a white background.
  QImage RenderWith(const QString& file, QString* message) {
    // View and target are both 100 × 100, so the scale is 1 and a centred 40 × 40 picture covers
    // pixels 30 to 69.
    canvas_.SetViewSize({100, 100});
    canvas_.SetBackgroundColor(kWhite);
    *message = canvas_.Picture().Load(file);
    return Render(canvas_, seats_, {100, 100});
  }
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

  QTemporaryDir dir_;
  SeatViewCanvas canvas_;
  SeatMap seats_;
};

TEST_F(PictureTest, EveryReadableFormatIsDrawnAtItsNaturalSizeCentred) {
  QImage picture(40, 40, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 200));
  // The upper-case HALL.JPEG checks that the extension is matched without regard to case.
  for (const char* name : {"hall.bmp", "hall.png", "hall.jpg", "HALL.JPEG", "hall.svg"}) {
    SCOPED_TRACE(name);
    const QString file = Path(name);
    if (QString::fromLatin1(name).endsWith(QLatin1String("svg"))) {
      QFile svg(file);
      ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
      // The SVG gives its size in width and height, so its natural size is 40 × 40 like the
      // bitmaps.
      svg.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)"
                R"(<rect width="40" height="40" fill="#0000c8"/></svg>)");
    } else {
      ASSERT_TRUE(picture.save(file));
    }
    QString message;
    const QImage image = RenderWith(file, &message);
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    EXPECT_EQ(canvas_.Picture().NaturalSize(), QSizeF(40, 40));
    const QColor middle = At(image, 50, 50);
    // The channel errors may add up to 12, which allows for lossy JPEG.
    EXPECT_LE(std::abs(middle.blue() - 200) + middle.red() + middle.green(), 12)
        << middle.name().toStdString();
    // x 31 lies just inside the picture's left edge at 30, and x 28 just outside it.
    EXPECT_EQ(At(image, 31, 50).blue(), At(image, 50, 50).blue());
    EXPECT_EQ(At(image, 28, 50), SeatColor(kWhite));
  }
}

TEST_F(PictureTest, AMetafileOrAMissingOrUnreadableFileShowsTheColourAndNamesTheFile) {
  for (const char* name : {"plan.emf", "plan.WMF"}) {
    QFile metafile(Path(name));
    ASSERT_TRUE(metafile.open(QIODevice::WriteOnly));
    metafile.write("\x01\x00\x00\x00", 4);
  }
  QFile broken(Path("broken.png"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("\x89PNG not really");
  broken.close();
  QFile brokenSvg(Path("broken.svg"));
  ASSERT_TRUE(brokenSvg.open(QIODevice::WriteOnly));
  brokenSvg.write("<svg");
  brokenSvg.close();
  // gone.emf does not exist, yet it gets the same text as the metafiles that do exist, not the
  // text that the absent nothing.png gets, so the extension is checked before the file.
  const std::pair<const char*, int> cases[] = {{"plan.emf", 17801},    {"plan.WMF", 17801},
                                               {"nothing.png", 17800}, {"gone.emf", 17801},
                                               {"broken.png", 17802},  {"broken.svg", 17802}};
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    QString message;
    const QImage image = RenderWith(Path(name), &message);
    // The %s in the text is replaced by the path written with native separators.
    EXPECT_EQ(message,
              QStr(text).replace(QStringLiteral("%s"), QDir::toNativeSeparators(Path(name))));
    // After a failed load, neither a picture nor a file name is kept, and the centre shows the
    // background colour.
    EXPECT_TRUE(canvas_.Picture().IsNull());
    EXPECT_TRUE(canvas_.Picture().File().isEmpty());
    EXPECT_EQ(At(image, 50, 50), SeatColor(kWhite));
  }
}

class SeatViewLoadTest : public SeatViewTablesTest {};

TEST_F(SeatViewLoadTest, AViewWithAMissingPictureLoadsItsSeatsAndSaysOnce) {
  const QString missing = QDir::temp().filePath(QStringLiteral("no-such-hall.bmp"));
  dm_->ViewTable.Set("BackgroundImage", missing.toStdString());
  dm_->ViewTable.Set("BackgroundColor", std::int64_t{kYellow});
  dm_->ViewTable.Set("Width", std::int64_t{100});
  dm_->ViewTable.Set("Height", std::int64_t{50});
  ASSERT_TRUE(dm_->ViewTable.Post());
  SeatMap saved;
  saved.emplace(3, TestSeat(nullptr, true, {Colored(TestObject(kSquare, 10, 10), kGreen, kRed)}));
  dm_->SaveSeats(saved);

  SeatMap seats;
  SeatViewCanvas canvas;
  // LoadSeatView returns false for the missing picture, yet the seats are still read and tied to
  // the canvas, and the view keeps its saved 100 × 50 size.
  EXPECT_FALSE(LoadSeatView(*dm_, seats, canvas, false));
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_NE(host_.shown[0].text.find(missing.toStdString()), std::string::npos);
  ASSERT_EQ(seats.size(), 1u);
  EXPECT_EQ(seats.at(3).Canvas(), &canvas);
  EXPECT_EQ(canvas.ViewSize(), QSize(100, 50));
  // At twice the saved size, (40, 40) maps to (20, 20) inside the unlit square, shown in its off
  // colour red, and (150, 80) maps to (75, 40) on the yellow background.
  const QImage image = Render(canvas, seats, {200, 100});
  EXPECT_EQ(At(image, 40, 40), SeatColor(kRed));
  EXPECT_EQ(At(image, 150, 80), SeatColor(kYellow));
}

TEST(SeatBlinkTest, TheTickRepaintsOnlyTheBlinkingObjects) {
  SeatViewCanvas canvas;
  std::vector<QRect> repainted;
  canvas.SetRepaint([&](const QRect& r) { repainted.push_back(r); });
  canvas.SetViewSize({200, 100});
  canvas.SetBackgroundColor(kWhite);
  SeatMap seats;
  // Seat 1's circle blinks, while seat 2's square is lit steadily and must not be repainted by the
  // tick.
  seats.emplace(
      1, TestSeat(&canvas, false, {Colored(TestObject(kCircle, 10, 10, 20, 20), kGreen, kRed)}));
  seats.emplace(2, TestSeat(&canvas, false, {Colored(TestObject(kSquare, 60, 10), kGreen, kRed)}));
  seats.at(1).SetBlink(kPresentObject, true);
  seats.at(2).SetState(kPresentObject, true);
  // Rendered at 400 × 200, the circle covers pixels 20 to 60 and the square starts at x 120.
  QImage image = Render(canvas, seats, {400, 200});  // twice the saved size

  for (const bool phase : {true, false}) {
    repainted.clear();
    canvas.BlinkTick(phase);
    ASSERT_EQ(repainted.size(), 1u);
    EXPECT_TRUE(repainted[0].contains(QRect(20, 20, 40, 40)));
    EXPECT_FALSE(repainted[0].intersects(QRect(120, 20, 40, 40)));
    QPainter painter(&image);
    // Only the reported region is repainted into the existing image, so a wrong rectangle would
    // leave stale pixels behind.
    canvas.Paint(painter, QRegion(repainted[0]));
    painter.end();
    // Phase true shows the blinking object in its lit colour, and phase false in its unlit one.
    EXPECT_EQ(At(image, 40, 40), SeatColor(phase ? kGreen : kRed));
    EXPECT_EQ(At(image, 140, 40), SeatColor(kGreen));
  }
}

}  // namespace
