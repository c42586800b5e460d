/*
 * Builds and places by hand the vote result page: two header panels of labels above a stacked
 * widget holding the vote table, the bar graph and the seat view. The text setters change a label
 * and re-place only the header that label sits in. Relayout recomputes every geometry from the
 * page size and runs on resize, on a look change, on a view switch and on a preview change.
 * Heights, fonts and offsets scale with the page, so no Qt layout manager is used. LayoutHeader1
 * and LayoutHeader2 take their fonts from look_, so SetLook stores the look before anything is
 * placed.
 */
#include "display/vote_result_page.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTableView>

#include "display/display_layout.h"
#include "display/seat_view_box.h"
#include "display/vote_bar_graph.h"
#include "platform/colors.h"
#include "platform/qt_strings.h"

namespace display {
namespace {

// Creates a label owned by parent and named so that styles and lookups by name can find it; its
// geometry is set later by the header layout methods.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// Wraps content in a new page that has no parent; the page gets one when addWidget puts it into
// the stacked widget. Reparenting the content makes the page delete it with itself.
QWidget* MakePage(QWidget* content, const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QString::fromLatin1(name));
  content->setParent(page);
  return page;
}

}  // namespace

VoteResultPage::VoteResultPage(QWidget* parent) : QWidget(parent), voteRows_(this) {
  setObjectName(QStringLiteral("VoteResult"));
  header1_ = new QWidget(this);
  header1_->setObjectName(QStringLiteral("VoteResultHeaderPanel1"));
  matterCaption_ = MakeLabel(header1_, "VoteHeaderLabel5", QStr(3050));
  matter_ = MakeLabel(header1_, "VoteHeaderVoteMatterLabel", QString());
  timeCaption_ = MakeLabel(header1_, "VoteHeaderLabel6", QStr(3051));
  timeLeft_ = MakeLabel(header1_, "VoteTimeLeftLabel", QString());
  header2_ = new QWidget(this);
  header2_->setObjectName(QStringLiteral("VoteResultHeaderPanel2"));
  yesDescription_ = MakeLabel(header2_, "VoteHeaderYesVoteDescription", QString());
  noDescription_ = MakeLabel(header2_, "VoteHeaderNoVoteDescription", QString());
  yesCaption_ = MakeLabel(header2_, "YesVoteHeaderLabel", QStr(3052));
  abstainCaption_ = MakeLabel(header2_, "AbstainVoteHeaderLabel", QStr(3053));
  noCaption_ = MakeLabel(header2_, "NoVoteHeaderLabel", QStr(3054));
  yesWeight_ = MakeLabel(header2_, "YesVoteWeightLabel", QStringLiteral("0"));
  abstainWeight_ = MakeLabel(header2_, "AbstainVoteWeightLabel", QStringLiteral("0"));
  noWeight_ = MakeLabel(header2_, "NoVoteWeightLabel", QStringLiteral("0"));

  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName(QStringLiteral("VoteNotebook"));
  // The table gets no parent here; MakePage reparents it, as it does the bar graph and the seat
  // view.
  voteTable_ = MakeDisplayTable(nullptr, QStringLiteral("VoteListTable"), &voteRows_);
  barGraph_ = new VoteBarGraph;
  seatView_ = new SeatViewBox;
  // Each view fills its page.
  for (auto [content, name] : {std::pair<QWidget*, const char*>{voteTable_, "VoteResultTable"},
                               {barGraph_, "VoteResultBarGraph"},
                               {seatView_, "VoteResultGraphic"}})
    notebook_->addWidget(MakePage(content, name));
}

// Returns early when the view already shows, so a repeated call costs no relayout.
void VoteResultPage::ShowView(View view) {
  if (notebook_->currentIndex() == view) return;
  notebook_->setCurrentIndex(view);
  Relayout();
}

int VoteResultPage::CurrentView() const { return notebook_->currentIndex(); }

// look_ is stored first because Relayout and both header layouts read their fonts and table style
// from it. Each label in header1 takes the upper font colour. In header2 the descriptions and
// weights take the lower font colour, while each caption takes its own vote colour.
void VoteResultPage::SetLook(const voteheaderproperty& look) {
  look_ = look;
  SetPanelColor(*header1_, colors::ToQColor(look.overHeader.background));
  SetPanelColor(*header2_, colors::ToQColor(look.underHeader.background));
  for (QLabel* label : header1_->findChildren<QLabel*>()) SetTextColor(*label, colors::ToQColor(look.overHeader.fontColor));
  for (QLabel* label : {yesDescription_, noDescription_, yesWeight_, abstainWeight_, noWeight_})
    SetTextColor(*label, colors::ToQColor(look.underHeader.fontColor));
  SetTextColor(*yesCaption_, colors::ToQColor(look.yesColor));
  SetTextColor(*abstainCaption_, colors::ToQColor(look.abstainColor));
  SetTextColor(*noCaption_, colors::ToQColor(look.noColor));
  SetPanelColor(*notebook_, colors::ToQColor(look.table.background));
  barGraph_->SetLook(look);
  Relayout();
}

// A null model switches the table back to voteRows_. QTableView::setModel does not take ownership,
// so samples must outlive its use here.
void VoteResultPage::SetPreviewRows(QAbstractItemModel* samples) {
  voteTable_->setModel(samples ? samples : &voteRows_);
  Relayout();
}

// Only header1 is re-placed, because the new text changes the widths that position its neighbours.
void VoteResultPage::SetMatter(const QString& matter) {
  matter_->setText(matter);
  LayoutHeader1();
}

void VoteResultPage::SetTimeLeft(const QString& time) {
  timeLeft_->setText(time);
  LayoutHeader1();
}

void VoteResultPage::SetDescriptions(const QString& yes, const QString& no) {
  yesDescription_->setText(yes);
  noDescription_->setText(no);
  LayoutHeader2();
}

void VoteResultPage::SetWeights(const QString& yes, const QString& abstain, const QString& no) {
  yesWeight_->setText(yes);
  abstainWeight_->setText(abstain);
  noWeight_->setText(no);
  LayoutHeader2();
}

// Picks one of two runs of three consecutive text numbers for the yes, abstain and no captions.
// With inUse false the captions get 3052, 3053 and 3054, the same texts the constructor sets.
// Caption widths change, so header2 is re-placed.
void VoteResultPage::SetWeightsInUse(bool inUse) {
  const int first = inUse ? 18587 : 3052;
  yesCaption_->setText(QStr(first));
  abstainCaption_->setText(QStr(first + 1));
  noCaption_->setText(QStr(first + 2));
  LayoutHeader2();
}

void VoteResultPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

// Header heights are fractions of the page height with floors. For h = 600, header1 is max(24, 54)
// = 54 and header2 is max(40, 96) = 96, which leaves 450 for the views. For h = 200 the floors
// give 24 and 40. The views' height is clamped at 0, so a tiny page gives no negative size.
void VoteResultPage::Relayout() {
  const int w = width(), h = height();
  const int header1 = std::max(24, h * 9 / 100), header2 = std::max(40, h * 16 / 100);
  header1_->setGeometry(0, 0, w, header1);
  header2_->setGeometry(0, header1, w, header2);
  notebook_->setGeometry(0, header1 + header2, w, std::max(0, h - header1 - header2));
  LayoutHeader1();
  LayoutHeader2();
  // Every view is sized to the notebook, not only the visible one, so a switched-to view is
  // already fitted.
  for (QWidget* view : {static_cast<QWidget*>(voteTable_), static_cast<QWidget*>(barGraph_),
                        static_cast<QWidget*>(seatView_)})
    view->setGeometry(0, 0, notebook_->width(), notebook_->height());
  StyleTable(*voteTable_, look_.table, look_.tableFixedRowColumn, ScaledPixels(20, size()), false);
  SetAutomaticWidths(*voteTable_, notebook_->width());
  // The bar graph lines up with the yes caption's x, so this must run after LayoutHeader2 has
  // placed that caption.
  barGraph_->SetYesCaptionLeft(yesCaption_->x(), ScaledPixels(24, size()));
}

// Labels are placed from right to left, each measured width with 2 pixels of slack. For w = 1000
// with a time 80 wide and a caption 60 wide, the time starts at 900 and the caption at 840. The
// matter then ends 50 pixels before 840.
void VoteResultPage::LayoutHeader1() {
  const int w = header1_->width(), h = header1_->height();
  const QFont font = LookFont(look_.overHeader, ScaledPixels(26, size()));
  // The time ends 20 pixels from the right edge, its caption right before it.
  const int timeWidth = QFontMetrics(font).horizontalAdvance(timeLeft_->text()) + 2;
  PlaceLabel(*timeLeft_, font, w - 20 - timeWidth, 0, h);
  const int captionWidth = QFontMetrics(font).horizontalAdvance(timeCaption_->text()) + 2;
  const int captionLeft = timeLeft_->x() - captionWidth;
  PlaceLabel(*timeCaption_, font, captionLeft, 0, h);
  const int matterLeft = PlaceLabel(*matterCaption_, font, 8, 0, h);
  PlaceLabel(*matter_, font, matterLeft, 0, h, captionLeft - 50 - matterLeft);
}

// Both descriptions get the no description's width, so they are equally wide. For w = 1000: noLeft
// is 740, yesLeft is 60, each description is 1000 - 10 - 740 = 250 wide, and each weight is 150
// wide. Each weight follows its caption's returned right edge plus 10.
void VoteResultPage::LayoutHeader2() {
  const int w = header2_->width(), h = header2_->height(), half = h / 2;
  const QFont font = LookFont(look_.underHeader, ScaledPixels(24, size()));
  // Descriptions on the upper line: the no one from 74 % to 10 pixels before the right
  // edge, the yes one from 6 % as wide.
  const int noLeft = w * 74 / 100, yesLeft = w * 6 / 100;
  const int descriptionWidth = std::max(0, w - 10 - noLeft);
  PlaceLabel(*noDescription_, font, noLeft, 0, half, descriptionWidth);
  PlaceLabel(*yesDescription_, font, yesLeft, 0, half, descriptionWidth);
  // Captions and weights on the lower line; the weights 15 % of the width wide.
  const int weightWidth = static_cast<int>(w * 0.15);
  const int yesRight = PlaceLabel(*yesCaption_, font, yesLeft, half, h - half);
  PlaceLabel(*yesWeight_, font, yesRight + 10, half, h - half, weightWidth);
  const int noRight = PlaceLabel(*noCaption_, font, noLeft, half, h - half);
  PlaceLabel(*noWeight_, font, noRight + 10, half, h - half, weightWidth);
  // The abstain caption and weight together, centred on the middle.
  const QFontMetrics metrics(font);
  // The pair's width caps the weight part at weightWidth, matching the label width given below.
  // For example, a caption 100 wide and a weight text of 40 give pair = 142, so on w = 1000 the
  // caption starts at 500 - 71 = 429.
  const int pair = metrics.horizontalAdvance(abstainCaption_->text()) + 2 +
                   std::min(weightWidth, metrics.horizontalAdvance(abstainWeight_->text()) + 2);
  const int abstainRight = PlaceLabel(*abstainCaption_, font, w / 2 - pair / 2, half, h - half);
  PlaceLabel(*abstainWeight_, font, abstainRight, half, h - half, weightWidth);
}

}  // namespace display
