/*
 * Lays out the display's speaker page by hand: a header strip, a footer strip and one or two
 * tables between them, all placed from the page's size. Relayout places everything and runs on
 * resize and after each look, preview or reply-mode change; the text setters re-place only their
 * own strip. Column widths come either from automatic sizing or from per-column values in the
 * settings store. A drag by the operator writes them back, and settingWidths_ is raised around
 * every width change made by the code so those changes are not stored.
 */
#include "display/speaker_queue_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "display/display_layout.h"
#include "platform/colors.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace display {
namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

SpeakerQueuePage::SpeakerQueuePage(settings::SettingsStore& store, QWidget* parent)
    : QWidget(parent), store_(store), speakerRows_(this), replyRows_(this) {
  setObjectName(QStringLiteral("SpeakerQueue"));
  header_ = new QWidget(this);
  header_->setObjectName(QStringLiteral("SpeakerQueueHeaderPanel"));
  matterCaption_ = MakeLabel(header_, "MatterLabelCaption", QStr(3050));
  matter_ = MakeLabel(header_, "MatterLabel", QString());
  queueCaption_ = MakeLabel(header_, "QueueHeaderLabel1", QStr(3420));
  speakerCount_ = MakeLabel(header_, "NumberOfSpeakersInQueueLabel", QStringLiteral("0"));
  replyCaption_ = MakeLabel(header_, "QueueHeaderLabel2", QStr(3422));
  replyCount_ = MakeLabel(header_, "NumberOfReplicatesLabel", QStringLiteral("0"));
  footer_ = new QWidget(this);
  footer_->setObjectName(QStringLiteral("SpeakerQueueFooterPanel"));
  nowSpeaks_ = MakeLabel(footer_, "NowSpeaksLabel", QStr(3424));
  currentSpeakers_ = MakeLabel(footer_, "CurrentSpeakersLabel", QString());
  speakerTable_ = MakeDisplayTable(this, QStringLiteral("SpeakerListTable"), &speakerRows_);
  replyTable_ = MakeDisplayTable(this, QStringLiteral("ReplyListTable"), &replyRows_);
  // The operator's dragged widths are kept for the next start.
  connect(speakerTable_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!settingWidths_) StoreColumnWidths(*speakerTable_, false);
  });
  connect(replyTable_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    if (!settingWidths_) StoreColumnWidths(*replyTable_, true);
  });
  // Starts with replies off, which hides the reply caption, count and table and does the first
  // layout.
  SetReplyFunction(false, false);
}

void SpeakerQueuePage::SetLook(const speakerlistproperty& look) {
  look_ = look;
  SetPanelColor(*header_, colors::ToQColor(look.header.background));
  SetPanelColor(*footer_, colors::ToQColor(look.footer.background));
  // Every QLabel child of a strip, captions and values alike, takes that strip's font colour.
  for (QLabel* label : header_->findChildren<QLabel*>()) SetTextColor(*label, colors::ToQColor(look.header.fontColor));
  for (QLabel* label : footer_->findChildren<QLabel*>()) SetTextColor(*label, colors::ToQColor(look.footer.fontColor));
  // Below the last row the tables show the cells' colour.
  SetPanelColor(*this, colors::ToQColor(look.list.background));
  Relayout();
}

void SpeakerQueuePage::SetPreviewRows(QAbstractItemModel* samples) {
  // A new model lays the columns out anew: not the operator's widths to keep.
  settingWidths_ = true;
  // Null gives each table back its own rows model.
  speakerTable_->setModel(samples ? samples : &speakerRows_);
  replyTable_->setModel(samples ? samples : &replyRows_);
  settingWidths_ = false;
  Relayout();
}

void SpeakerQueuePage::SetMatter(const QString& matter) {
  matter_->setText(matter);
  LayoutHeader();
}

void SpeakerQueuePage::SetSpeakerCount(int count) {
  speakerCount_->setText(QString::number(count));
  LayoutHeader();
}

void SpeakerQueuePage::SetReplyCount(int count) {
  replyCount_->setText(QString::number(count));
  LayoutHeader();
}

void SpeakerQueuePage::SetCurrentSpeakers(const QString& speakers) {
  currentSpeakers_->setText(speakers);
  LayoutFooter();
}

void SpeakerQueuePage::SetReplyFunction(bool on, bool showReplyList) {
  replyFunction_ = on;
  showReplyList_ = showReplyList;
  replyCaption_->setVisible(on);
  replyCount_->setVisible(on);
  replyTable_->setVisible(ReplyTableShown());
  Relayout();
}

void SpeakerQueuePage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void SpeakerQueuePage::Relayout() {
  const int w = width(), h = height();
  // For a page 600 high: header max(40, 96) = 96, footer max(24, 54) = 54, and the tables run from
  // 96 down to 600-54-4 = 542.
  const int headerHeight = std::max(40, h * 16 / 100);
  const int footerHeight = std::max(24, h * 9 / 100);
  header_->setGeometry(0, 0, w, headerHeight);
  footer_->setGeometry(0, h - footerHeight, w, footerHeight);
  LayoutHeader();
  LayoutFooter();
  // Both tables reach down to 4 pixels above the footer.
  const int top = headerHeight, bottom = h - footerHeight - 4;
  const int pixels = ScaledPixels(20, size());
  // Both tables get the same list look, fixed row column and scaled type size, so the two halves
  // match.
  StyleTable(*speakerTable_, look_.list, look_.fixedRowColumn, pixels, true);
  StyleTable(*replyTable_, look_.list, look_.fixedRowColumn, pixels, true);
  // With the reply table shown, the speaker table takes w/2 and the reply table the rest, so for w
  // = 801 they are 400 and 401.
  const int speakerWidth = ReplyTableShown() ? w / 2 : w;
  speakerTable_->setGeometry(0, top, speakerWidth, std::max(0, bottom - top));
  SetColumnWidths(*speakerTable_, speakerWidth, false);
  if (ReplyTableShown()) {
    replyTable_->setGeometry(w / 2, top, w - w / 2, std::max(0, bottom - top));
    SetColumnWidths(*replyTable_, w - w / 2, true);
  }
}

void SpeakerQueuePage::LayoutHeader() {
  // With an odd header height the lower line gets the extra pixel.
  const int w = header_->width(), h = header_->height(), half = h / 2;
  const QFont font = LookFont(look_.header, ScaledPixels(26, size()));
  // Matter on the upper line, the queue numbers on the lower one.
  const int matterLeft = PlaceLabel(*matterCaption_, font, 8, 0, half);
  PlaceLabel(*matter_, font, matterLeft, 0, half, w - matterLeft - 8);
  // The numbers right after their captions, a space's width apart.
  const int gap = font.pixelSize() / 4;
  const int countLeft = PlaceLabel(*queueCaption_, font, 8, half, h - half);
  PlaceLabel(*speakerCount_, font, countLeft + gap, half, h - half);
  const int replyLeft = PlaceLabel(*replyCaption_, font, w / 2 + 8, half, h - half);
  // The reply count sits a fixed 16 pixels after its caption rather than at the gap.
  PlaceLabel(*replyCount_, font, replyLeft + 16, half, h - half);
}

void SpeakerQueuePage::LayoutFooter() {
  const QFont font = LookFont(look_.footer, ScaledPixels(26, size()));
  const int h = footer_->height();
  const int left = PlaceLabel(*nowSpeaks_, font, 8, 0, h);
  // The current speakers get the footer width less their left edge and 16 more, which is the
  // 8-pixel gap plus an 8-pixel right margin.
  PlaceLabel(*currentSpeakers_, font, left + 8, 0, h, footer_->width() - left - 16);
}

void SpeakerQueuePage::SetColumnWidths(QTableView& table, int width, bool reply) {
  // Raised for both branches, since automatic sizing and stored widths both fire sectionResized.
  settingWidths_ = true;
  if (look_.automaticColumnWidth) {
    SetAutomaticWidths(table, width);
  } else {
    const auto stored = [this, reply](int n) {
      // Key 0 holds the row header's width and keys 1 to n the columns; speaker and reply tables
      // use separate key sets.
      return store_.Read(reply ? settings::DisplayRLColumnWidth(n) : settings::DisplaySLColumnWidth(n));
    };
    table.verticalHeader()->setFixedWidth(stored(0));
    for (int c = 0; c < table.model()->columnCount(); ++c) table.horizontalHeader()->resizeSection(c, stored(c + 1));
  }
  settingWidths_ = false;
}

void SpeakerQueuePage::StoreColumnWidths(QTableView& table, bool reply) {
  const auto name = [reply](int n) {
    return reply ? settings::DisplayRLColumnWidth(n) : settings::DisplaySLColumnWidth(n);
  };
  // Writes all widths with the same numbering SetColumnWidths reads, and does so on each
  // sectionResized, so every drag rewrites the whole table's widths.
  store_.Write(name(0), table.verticalHeader()->width());
  for (int c = 0; c < table.model()->columnCount(); ++c)
    store_.Write(name(c + 1), table.horizontalHeader()->sectionSize(c));
}

}  // namespace display
