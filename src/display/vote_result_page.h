#pragma once
// The display's vote page: the matter and the time left over the yes and no descriptions
// and the yes, abstain and no weights, then one of three views of the result: the vote
// table, the bar graph or the seat view.

#include <QWidget>

#include "display/display_looks.h"
#include "display/display_tables.h"

class QLabel;
class QStackedWidget;
class QTableView;

namespace display {

class SeatViewBox;
class VoteBarGraph;

class VoteResultPage : public QWidget {
  Q_OBJECT

 public:
  enum View { kTableView = 0, kBarGraphView = 1, kSeatView = 2 };

  explicit VoteResultPage(QWidget* parent = nullptr);

  VoteRowsModel& VoteRows() { return voteRows_; }
  QTableView* VoteTable() const { return voteTable_; }
  VoteBarGraph& BarGraph() { return *barGraph_; }
  SeatViewBox& SeatView() { return *seatView_; }
  void ShowView(View view);
  int CurrentView() const;

  void SetLook(const voteheaderproperty& look);
  // The vote table shows the sample rows instead of the voters; null shows the voters again.
  void SetPreviewRows(QAbstractItemModel* samples);
  void SetMatter(const QString& matter);
  void SetTimeLeft(const QString& time);
  void SetDescriptions(const QString& yes, const QString& no);
  void SetWeights(const QString& yes, const QString& abstain, const QString& no);
  // The captions say the figures are weights where some voter's weight is not 1.
  void SetWeightsInUse(bool inUse);

  void Relayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutHeader1();
  void LayoutHeader2();

  voteheaderproperty look_;
  VoteRowsModel voteRows_;
  QWidget *header1_ = nullptr, *header2_ = nullptr;
  QLabel *matterCaption_ = nullptr, *matter_ = nullptr, *timeCaption_ = nullptr, *timeLeft_ = nullptr;
  QLabel *yesDescription_ = nullptr, *noDescription_ = nullptr;
  QLabel *yesCaption_ = nullptr, *abstainCaption_ = nullptr, *noCaption_ = nullptr;
  QLabel *yesWeight_ = nullptr, *abstainWeight_ = nullptr, *noWeight_ = nullptr;
  QStackedWidget* notebook_ = nullptr;
  QTableView* voteTable_ = nullptr;
  VoteBarGraph* barGraph_ = nullptr;
  SeatViewBox* seatView_ = nullptr;
};

}  // namespace display
