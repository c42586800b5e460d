#pragma once
// A level slider that draws its own tick marks: a short line 4 to 10 pixels in from each
// side at every position that is a whole multiple of the tick step.

#include <QSlider>

class LevelTrackBar : public QSlider {
 public:
  LevelTrackBar(Qt::Orientation orientation, const QString& name, QWidget* parent = nullptr);

  // 0: no marks of its own.
  void SetTickStep(int step);
  int TickStep() const { return tickStep_; }
  // The step for a tenth of the range (fraction dropped); a range of fewer than ten steps
  // gets a mark at every position.
  static int TenthOfRange(int minimum, int maximum);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int tickStep_ = 0;
};
