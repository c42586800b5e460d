/*
 * Draws the vote's bar graph. VoteMeter paints one vertical bar filled from the bottom;
 * VoteBarGraph places three of them and the total-weight labels in proportion to its own size.
 * SetLook, SetTotalWeight and SetYesCaptionLeft store their input and run Relayout, as resizes do;
 * SetPercents only updates the meters, and each repaints only when its value changes.
 */
#include "display/vote_bar_graph.h"

#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "display/display_layout.h"
#include "platform/colors.h"
#include "platform/qt_strings.h"

namespace display {

VoteMeter::VoteMeter(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void VoteMeter::SetPercent(int percent) {
  // Out-of-range input is clamped, so 130 shows as 100; an unchanged value skips the repaint.
  percent = std::clamp(percent, 0, 100);
  if (percent == percent_) return;
  percent_ = percent;
  update();
}

void VoteMeter::SetColors(const QColor& filled, const QColor& empty) {
  filled_ = filled;
  empty_ = empty;
  update();
}

void VoteMeter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect box = rect();
  // Integer division rounds down: height 200 at 37 % fills 74 rows.
  const int filled = box.height() * percent_ / 100;
  painter.fillRect(box.adjusted(0, 0, 0, -filled), empty_);
  // box.bottom() is the last row (height-1), so the filled part ends there and the empty part
  // above is shortened by the same number of rows.
  painter.fillRect(QRect(box.left(), box.bottom() - filled + 1, box.width(), filled), filled_);
  painter.setPen(QPen(Qt::black, 1));
  // The outline is pulled in by one pixel so it lies inside the widget's rect.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
}

VoteBarGraph::VoteBarGraph(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BarGraphVotePanel"));
  yes_ = new VoteMeter(QStringLiteral("YesVoteOvcMeter"), this);
  abstain_ = new VoteMeter(QStringLiteral("AbstainVoteOvcMeter"), this);
  no_ = new VoteMeter(QStringLiteral("NoVoteOvcMeter"), this);
  totalCaption_ = new QLabel(QStr(3200), this);
  totalCaption_->setObjectName(QStringLiteral("TotalVoteWeightLabelHeader"));
  total_ = new QLabel(this);
  total_->setObjectName(QStringLiteral("TotalVoteWeightLabel"));
}

void VoteBarGraph::SetLook(const voteheaderproperty& look) {
  look_ = look;
  SetPanelColor(*this, colors::ToQColor(look.voteWeight.background));
  SetTextColor(*totalCaption_, colors::ToQColor(look.voteWeight.fontColor));
  SetTextColor(*total_, colors::ToQColor(look.voteWeight.fontColor));
  yes_->SetColors(colors::ToQColor(look.yesColor), colors::ToQColor(look.yesBarGraphBackground));
  abstain_->SetColors(colors::ToQColor(look.abstainColor), colors::ToQColor(look.abstainBarGraphBackground));
  no_->SetColors(colors::ToQColor(look.noColor), colors::ToQColor(look.noBarGraphBackground));
  Relayout();
}

void VoteBarGraph::SetPercents(int yes, int abstain, int no) {
  yes_->SetPercent(yes);
  abstain_->SetPercent(abstain);
  no_->SetPercent(no);
}

void VoteBarGraph::SetTotalWeight(const QString& text) {
  total_->setText(text);
  Relayout();
}

void VoteBarGraph::SetYesCaptionLeft(int left, int textPixels) {
  yesCaptionLeft_ = left;
  textPixels_ = textPixels;
  Relayout();
}

void VoteBarGraph::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void VoteBarGraph::Relayout() {
  const int w = width(), h = height();
  // For 1000 by 400: meters 100 wide and 280 high, top at 40, centred at 150, 500 and 850.
  const int meterWidth = w * 10 / 100, meterHeight = h * 70 / 100, top = h * 10 / 100;
  const int centres[] = {w * 15 / 100, w * 50 / 100, w * 85 / 100};
  VoteMeter* meters[] = {yes_, abstain_, no_};
  for (int i = 0; i < 3; ++i) meters[i]->setGeometry(centres[i] - meterWidth / 2, top, meterWidth, meterHeight);
  // The total below the meters, centred on the line at 88 % of the height (the room
  // between the meters' foot and the bottom).
  const QFont font = LookFont(look_.voteWeight, textPixels_);
  const int bandTop = top + meterHeight, band = std::max(0, h - bandTop);
  // The caption starts at a third of yesCaptionLeft_, in the band below the meters, which is
  // 400-320 = 80 high in the example above.
  const int captionRight = PlaceLabel(*totalCaption_, font, yesCaptionLeft_ / 3, bandTop, band);
  // The total goes 10 pixels after its caption, with the rest of the width less 20 as its room.
  PlaceLabel(*total_, font, captionRight + 10, bandTop, band, w - captionRight - 20);
}

}  // namespace display
