/*
 * Builds the three simple audience-display pages (vote time, welcome picture with text, vote
 * summary) as widgets, each covered by one full-size coloured panel that carries named labels.
 * Each page keeps its look record, and every change (a look, a text, a picture, a resize) ends in
 * Relayout, which recomputes all geometry and fonts from the page's current width and height.
 * Because of this, setters can be called in any order. Fonts start from LookFont at a size derived
 * from the page size and are shrunk to fit by FittedFont or by the local WrappedFit. The preview
 * code finds the labels by their object names.
 */
#include "display/display_pages.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <algorithm>

#include "display/display_layout.h"
#include "platform/colors.h"
#include "platform/qt_strings.h"

namespace display {
namespace {

// The label is parented, so Qt deletes it together with its parent; the object name is what
// findChild lookups match.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// Relayout stretches the panel over the whole page, so the panel's colour becomes the page
// background.
QWidget* MakePanel(QWidget* page, const char* name) {
  auto* panel = new QWidget(page);
  panel->setObjectName(QString::fromLatin1(name));
  return panel;
}

// The largest font, not above start, with which text wrapped to width fits height.
QFont WrappedFit(QFont font, const QString& text, int width, int height) {
  // Starts at the font's own pixel size and shrinks by a tenth each step, with integer division
  // and never below 8: 40, 36, 32, 28, 25, 22, 19, 17, 15, 13, 11, 9, 8. At 8 the loop stops
  // whether the text fits or not; a start of 8 or less is kept unchanged.
  int size = font.pixelSize();
  while (size > 8) {
    font.setPixelSize(size);
    // The measuring box is as wide as the target and practically unbounded in height, so the
    // result is the height the wrapped text really needs; max(1, width) keeps a zero or negative
    // width from making an empty box.
    const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, width), 100000),
                                                         Qt::TextWordWrap | Qt::AlignHCenter, text);
    if (needed.height() <= height && needed.width() <= width) break;
    size = std::max(8, size * 9 / 10);
  }
  font.setPixelSize(size);
  return font;
}

}  // namespace

// ---- Vote time ---------------------------------------------------------------------------

VoteTimePage::VoteTimePage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VoteResultTime"));
  panel_ = MakePanel(this, "ShowVoteTimePanel");
  caption_ = MakeLabel(panel_, QStringLiteral("VoteShowTimeCaptionLabel"), QStr(3100));
  time_ = MakeLabel(panel_, QStringLiteral("VoteShowTimeTimeLabel"), QString());
}

// The record is stored so that later Relayout calls, from resizes or new times, use its font; the
// caption and the time share one font colour.
void VoteTimePage::SetLook(const votetimeproperty& look) {
  look_ = look;
  SetPanelColor(*panel_, colors::ToQColor(look.look.background));
  SetTextColor(*caption_, colors::ToQColor(look.look.fontColor));
  SetTextColor(*time_, colors::ToQColor(look.look.fontColor));
  Relayout();
}

void VoteTimePage::SetTimeLeft(const QString& time) {
  time_->setText(time);
  Relayout();
}

void VoteTimePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void VoteTimePage::Relayout() {
  panel_->setGeometry(rect());
  const int w = width(), h = height();
  // The time as large as a third of the height allows, within 90 % of the width.
  QFont font = FittedFont(LookFont(look_.look, h / 3), time_->text(), w * 9 / 10);
  const QFontMetrics metrics(font);
  // The label is made two pixels wider than the text's advance and is centred on both axes. For
  // example, with w = 1000 and h = 600 the font starts at 200 px and may take at most 900 px of
  // width.
  const int timeWidth = metrics.horizontalAdvance(time_->text()) + 2;
  time_->setFont(font);
  time_->setGeometry((w - timeWidth) / 2, (h - metrics.height()) / 2, timeWidth, metrics.height());
  // The caption up and left of it.
  caption_->setFont(LookFont(look_.look, std::max(10, h / 12)));
  caption_->adjustSize();
  // The caption is placed relative to the time label, so the time must be placed first. For
  // example, time at (300, 200) puts the caption at (135, 120), up and to the left.
  caption_->move(static_cast<int>(0.45 * time_->x()), static_cast<int>(0.6 * time_->y()));
}

// ---- Welcome -----------------------------------------------------------------------------

WelcomePage::WelcomePage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Welcome"));
  panel_ = MakePanel(this, "WelcomePanel");
  image_ = MakeLabel(panel_, QStringLiteral("GreetingsImage"), QString());
  image_->setAlignment(Qt::AlignCenter);
  text_ = MakeLabel(panel_, QStringLiteral("WelcomeLabel"), QString());
  // Wrapping lets WrappedFit trade width for lines instead of only shrinking the font.
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void WelcomePage::SetLook(const welcomeproperty& look) {
  look_ = look;
  SetPanelColor(*panel_, colors::ToQColor(look.look.background));
  SetTextColor(*text_, colors::ToQColor(look.look.fontColor));
  Relayout();
}

void WelcomePage::SetText(const QString& text) {
  text_->setText(text);
  Relayout();
}

// reported_ lets each file name through only once for the life of this page. The message text has
// its "%s" replaced by the file name, and without a problem callback it goes to qWarning.
void WelcomePage::Report(int message, const QString& file) {
  if (reported_.contains(file)) return;
  reported_.insert(file);
  const QString text = QStr(message).replace(QStringLiteral("%s"), file);
  if (problem)
    problem(text);
  else
    qWarning("%s", qPrintable(text));
}

void WelcomePage::ShowPicture(const QString& file, bool transparent) {
  // Cleared first, so any failed load leaves no earlier picture behind. The three failures
  // (missing file, emf/wmf suffix, which is never read, or undecodable data) use three different
  // message numbers.
  picture_ = QImage();
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (!QFileInfo::exists(file)) {
    Report(17900, file);
  } else if (suffix == QLatin1String("emf") || suffix == QLatin1String("wmf")) {
    Report(17901, file);
  } else {
    QImageReader reader(file);
    reader.setAutoTransform(true);
    picture_ = reader.read();
    if (picture_.isNull()) Report(17902, file);
  }
  // Only pictures without their own alpha channel are keyed; a picture that has alpha keeps it.
  if (!picture_.isNull() && transparent && !picture_.hasAlphaChannel()) {
    // As a transparent bitmap: the colour of the bottom-left pixel lets the panel through.
    const QRgb key = picture_.pixel(0, picture_.height() - 1);
    // Converted so that every pixel is a QRgb with alpha, where 0 means fully transparent. Only
    // pixels exactly equal to the key are cleared.
    picture_ = picture_.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture_.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
      for (int x = 0; x < picture_.width(); ++x)
        if (line[x] == key) line[x] = 0;
    }
  }
  // Hiding the label when there is no picture lets Relayout's text-only branch take the whole
  // page.
  image_->setVisible(!picture_.isNull());
  Relayout();
}

void WelcomePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void WelcomePage::Relayout() {
  panel_->setGeometry(rect());
  const int w = width(), h = height();
  // With w = 1000 and h = 800: the margin is 50 on each side, the picture area is 560 high, and
  // the text box runs from 575 to 785 (height 210, width 900).
  const int margin = static_cast<int>(w * 0.05);
  int textTop = 15;
  if (!picture_.isNull()) {
    // The picture on top, at most 70 % of the height, centred; a larger one is shrunk.
    const int pictureHeight = static_cast<int>(h * 0.7);
    image_->setGeometry(0, 0, w, pictureHeight);
    // max(1, ...) keeps the scaling target non-empty on a collapsed page.
    const QSize room(std::max(1, w), std::max(1, pictureHeight));
    // Pictures are only ever shrunk, never enlarged; a small picture keeps its natural size and is
    // centred by the label's alignment.
    const QImage shown = picture_.width() > room.width() || picture_.height() > room.height()
                             ? picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : picture_;
    // The pixmap is rebuilt only when the label has none (cache key 0), when the shown size
    // changed, or when picture_ is a different image (its cache key is kept in the label's
    // "source" property). This avoids a conversion on every relayout.
    if (image_->pixmap().cacheKey() == 0 || image_->pixmap().size() != shown.size() ||
        image_->property("source").toLongLong() != picture_.cacheKey()) {
      image_->setPixmap(QPixmap::fromImage(shown));
      image_->setProperty("source", picture_.cacheKey());
    }
    textTop = pictureHeight + 15;
  }
  const int textHeight = std::max(0, h - 15 - textTop);
  const int textWidth = std::max(0, w - 2 * margin);
  // The start size is ScaledPixels(40, size()); WrappedFit then shrinks it until the wrapped text
  // fits the box computed above.
  text_->setFont(WrappedFit(LookFont(look_.look, ScaledPixels(40, size())), text_->text(), textWidth, textHeight));
  text_->setGeometry(margin, textTop, textWidth, textHeight);
  // Without a picture the text stands alone in the middle of the page.
  text_->setAlignment(Qt::AlignHCenter | (picture_.isNull() ? Qt::AlignVCenter : Qt::AlignTop));
}

// ---- Vote summary ------------------------------------------------------------------------

VoteSummaryPage::VoteSummaryPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("VoteResultSummary"));
  panel_ = MakePanel(this, "SummaryVoteResultPanel");
  // These names, the captions and captions_/values_ are parallel arrays of five in the order yes,
  // no, abstain, not voted, absent. Index 3, not voted, is the only line that can be hidden.
  const char* names[] = {"SummaryYesVote", "SummaryNoVote", "SummaryAbstainVote", "SummaryNotVotedVote",
                         "SummaryAbsentVote"};
  const int captions[] = {3461, 3462, 3463, 18586, 3464};
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    captions_[i] = MakeLabel(panel_, QString::fromLatin1(names[i]) + QStringLiteral("Caption"), QStr(captions[i]));
    values_[i] = MakeLabel(panel_, QString::fromLatin1(names[i]) + QStringLiteral("Result"), QStringLiteral("0"));
  }
  outcome_ = MakeLabel(panel_, QStringLiteral("SummaryOutcome"), QString());
  reasoning_ = MakeLabel(panel_, QStringLiteral("SummaryReasoning"), QString());
  reasoning_->setWordWrap(true);
}

// Relayout shows or hides both labels by the outcome text alone, so a reasoning without an outcome
// is never shown.
void VoteSummaryPage::SetOutcome(const QString& outcome, const QString& reasoning) {
  outcome_->setText(outcome);
  reasoning_->setText(reasoning);
  Relayout();
}

void VoteSummaryPage::SetLook(const votesummaryproperty& look) {
  look_ = look;
  SetPanelColor(*panel_, colors::ToQColor(look.look.background));
  for (std::size_t i = 0; i < captions_.size(); ++i) {
    SetTextColor(*captions_[i], colors::ToQColor(look.look.fontColor));
    SetTextColor(*values_[i], colors::ToQColor(look.look.fontColor));
  }
  SetTextColor(*outcome_, colors::ToQColor(look.look.fontColor));
  SetTextColor(*reasoning_, colors::ToQColor(look.look.fontColor));
  Relayout();
}

void VoteSummaryPage::SetValues(const std::array<QString, 5>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) values_[i]->setText(values[i]);
  Relayout();
}

void VoteSummaryPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void VoteSummaryPage::Relayout() {
  panel_->setGeometry(rect());
  const int w = width(), h = height();
  // The rows are indented 14.4 % of the width.
  const int left = static_cast<int>(w * 0.144);
  // With an outcome the rows move up to leave it the lower part of the page.
  const bool outcome = !outcome_->text().isEmpty();
  outcome_->setVisible(outcome);
  reasoning_->setVisible(outcome);
  // The not-voted line shows only when its voters are not counted as absent.
  const bool notVotedShown = !values_[3]->text().isEmpty();
  const double rows = notVotedShown ? 5.0 : 4.0;
  // Without an outcome the rows start at 20 % of the height and share 66 %; with one, they start
  // at 8 % and share 56 %. For example, h = 1000, no outcome, 4 rows: top 200, step 165, font 115
  // px; with an outcome and 5 rows: top 80, step 112, font 78 px.
  const int top = static_cast<int>(h * (outcome ? 0.08 : 0.2)), step = static_cast<int>(h * (outcome ? 0.56 : 0.66) / rows);
  const QFont font = LookFont(look_.look, std::max(10, step * 7 / 10));
  captions_[3]->setVisible(notVotedShown);
  values_[3]->setVisible(notVotedShown);
  int captionsRight = left, row = 0;
  for (std::size_t i = 0; i < captions_.size(); ++i)
    if (i != 3 || notVotedShown) captionsRight = std::max(captionsRight, PlaceLabel(*captions_[i], font, left, top + row++ * step, step));
  row = 0;
  for (std::size_t i = 0; i < values_.size(); ++i)
    if (i != 3 || notVotedShown)
      PlaceLabel(*values_[i], font, captionsRight + 32, top + row++ * step, step, std::max(0, w - captionsRight - 40));
  if (!outcome) return;
  // After the loops, row equals the number of shown lines. The outcome sits a quarter step below
  // the last line, e.g. 80 + 5 × 112 + 28 = 668.
  const int outcomeTop = top + row * step + step / 4;
  PlaceLabel(*outcome_, font, left, outcomeTop, step, std::max(0, w - 2 * left));
  // The reasoning font is 30 % of a step but at least 8 px. The reasoning box runs from one step
  // below the outcome to the bottom, e.g. 33 px text from 780 with height 220 on a 1000 px page.
  const int small = std::max(8, step * 3 / 10);
  reasoning_->setFont(LookFont(look_.look, small));
  reasoning_->setGeometry(left, outcomeTop + step, std::max(0, w - 2 * left), std::max(0, h - outcomeTop - step));
  reasoning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace display
