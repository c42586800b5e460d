#pragma once
// The vote's bar graph: three vertical meters (yes, abstain, no) filled to their whole
// percent of the total weight, and the total weight below them.

#include <QWidget>

#include "display/display_looks.h"

class QLabel;

namespace display {

// One vertical meter: the filled part from the bottom in one colour, the rest in another.
class VoteMeter : public QWidget {
  Q_OBJECT

 public:
  explicit VoteMeter(const QString& name, QWidget* parent = nullptr);
  void SetPercent(int percent);
  int Percent() const { return percent_; }
  void SetColors(const QColor& filled, const QColor& empty);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int percent_ = 0;
  QColor filled_, empty_;
};

class VoteBarGraph : public QWidget {
  Q_OBJECT

 public:
  explicit VoteBarGraph(QWidget* parent = nullptr);

  void SetLook(const voteheaderproperty& look);
  void SetPercents(int yes, int abstain, int no);
  void SetTotalWeight(const QString& text);
  // The yes caption's left on the header above (the total's caption starts at a third of
  // it), and the header's type size, which the total takes too.
  void SetYesCaptionLeft(int left, int textPixels);
  void Relayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  voteheaderproperty look_;
  int yesCaptionLeft_ = 0, textPixels_ = 24;
  VoteMeter *yes_ = nullptr, *abstain_ = nullptr, *no_ = nullptr;
  QLabel *totalCaption_ = nullptr, *total_ = nullptr;
};

}  // namespace display
