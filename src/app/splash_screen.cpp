/*
 * Shows a stay-on-top splash dialog with a caption, the version and a thin progress bar that runs
 * from 0 to kParts. Advance adds one step and Complete fills the bar. A 500 ms timer counts
 * countdown_ down from 6 and closes the dialog when it reaches 0, about three seconds in, and a
 * mouse press can close it sooner.
 */
#include "app/splash_screen.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "platform/qt_strings.h"

SplashScreen::SplashScreen(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("SplashForm"));
  setWindowTitle(QStr(9000));
  auto* layout = new QVBoxLayout(this);
  splashImage_ = new QLabel(QStringLiteral("Zazuded Aradoza"), this);
  splashImage_->setObjectName(QStringLiteral("SplashImage"));
  QFont big = splashImage_->font();
  big.setPointSize(22);
  big.setBold(true);
  splashImage_->setFont(big);
  splashImage_->setAlignment(Qt::AlignCenter);
  splashImage_->setMinimumSize(420, 160);
  versionLabel_ = new QLabel(QStr(9010) + QApplication::applicationVersion(), this);
  versionLabel_->setObjectName(QStringLiteral("VersionRzLabel"));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("StartProgramRzProgressBar"));
  progress_->setRange(0, kParts);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(6);
  layout->addWidget(splashImage_);
  layout->addWidget(versionLabel_);
  layout->addWidget(progress_);
  splashTimer_.setObjectName(QStringLiteral("SplashTimer"));
  splashTimer_.setInterval(500);
  connect(&splashTimer_, &QTimer::timeout, this, &SplashScreen::SplashTimerTimer);
  splashTimer_.start();
}

void SplashScreen::Advance() {
  // The min keeps any Advance calls past kParts at a full bar: the 19th call gives 19, and a 20th
  // leaves it at 19.
  progress_->setValue(std::min(progress_->value() + 1, kParts));
  // repaint draws the bar at once instead of waiting for the event loop to schedule a paint.
  progress_->repaint();
}

void SplashScreen::Complete() {
  progress_->setValue(kParts);
  progress_->repaint();
}

void SplashScreen::SplashTimerTimer() {
  // Six ticks bring countdown_ from 6 to 0. Once it is 0, the first test stops any further
  // decrement.
  if (countdown_ > 0 && --countdown_ == 0) {
    splashTimer_.stop();
    close();
  }
}

void SplashScreen::mousePressEvent(QMouseEvent* event) {
  QDialog::mousePressEvent(event);
  // A click closes the dialog only after two ticks, when countdown_ is 4 or less (about one
  // second), or once the timer has stopped. An earlier click does nothing.
  if (countdown_ < 5 || !splashTimer_.isActive()) close();
}
