#pragma once
// The display's speaker page: the header with the matter and the numbers of speakers and
// replies waiting, the speaker and reply tables side by side, and the footer with the
// current speakers. Column widths are automatic or the operator's, who can drag them.

#include <QWidget>

#include "display/display_looks.h"
#include "display/display_tables.h"

class QLabel;
class QTableView;

namespace settings {
class SettingsStore;
}

namespace display {

class SpeakerQueuePage : public QWidget {
  Q_OBJECT

 public:
  SpeakerQueuePage(settings::SettingsStore& store, QWidget* parent = nullptr);

  ListRowsModel& SpeakerRows() { return speakerRows_; }
  ListRowsModel& ReplyRows() { return replyRows_; }
  QTableView* SpeakerTable() const { return speakerTable_; }
  QTableView* ReplyTable() const { return replyTable_; }

  void SetLook(const speakerlistproperty& look);
  // Both tables show the sample rows instead of their lists; null shows the lists again.
  void SetPreviewRows(QAbstractItemModel* samples);
  void SetMatter(const QString& matter);
  void SetSpeakerCount(int count);
  void SetReplyCount(int count);
  void SetCurrentSpeakers(const QString& speakers);
  // Replies allowed (the reply count shows) and the reply table shown beside the speakers.
  void SetReplyFunction(bool on, bool showReplyList);
  bool ReplyTableShown() const { return replyFunction_ && showReplyList_; }

  // Places every control by the page's size; the column widths too.
  void Relayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutHeader();
  void LayoutFooter();
  void SetColumnWidths(QTableView& table, int width, bool reply);
  void StoreColumnWidths(QTableView& table, bool reply);

  settings::SettingsStore& store_;
  speakerlistproperty look_;
  bool replyFunction_ = false, showReplyList_ = false;
  bool settingWidths_ = false;
  ListRowsModel speakerRows_, replyRows_;
  QWidget *header_ = nullptr, *footer_ = nullptr;
  QLabel *matterCaption_ = nullptr, *matter_ = nullptr;
  QLabel *queueCaption_ = nullptr, *speakerCount_ = nullptr;
  QLabel *replyCaption_ = nullptr, *replyCount_ = nullptr;
  QLabel *nowSpeaks_ = nullptr, *currentSpeakers_ = nullptr;
  QTableView *speakerTable_ = nullptr, *replyTable_ = nullptr;
};

}  // namespace display
