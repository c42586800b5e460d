#pragma once
// The splash window: welcome caption, version, and a thin progress bar that the
// start-up advances once per long-lived window.

#include <QDialog>
#include <QTimer>

class QProgressBar;
class QLabel;

class SplashScreen : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kParts = 19;

  explicit SplashScreen(QWidget* parent = nullptr);
  void Advance();
  // Fills the bar: the start-up has created every window it has.
  void Complete();
  int Countdown() const { return countdown_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void SplashTimerTimer();

  QLabel* splashImage_ = nullptr;
  QLabel* versionLabel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTimer splashTimer_;
  int countdown_ = 6;
};
