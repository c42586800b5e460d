/*
 * Shows a stay-on-top window with a 0-100 progress bar that registers itself as Current; because
 * the window is deleted on close, its destructor clears Current however it is closed.
 */
#include "dialogs/progress_dialog.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt_strings.h"

namespace {

ProgressDialog* current = nullptr;

}  // namespace

ProgressDialog::ProgressDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint),
      progressBar_(new QProgressBar(this)) {
  setObjectName(QStringLiteral("ProgressBarForm"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStr(12800));
  progressBar_->setObjectName(QStringLiteral("ProgressBar"));
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(progressBar_);
  resize(320, sizeHint().height());
  current = this;
}

ProgressDialog::~ProgressDialog() {
  if (current == this) current = nullptr;
}

ProgressDialog* ProgressDialog::Current() { return current; }

void ProgressDialog::StepIt() {
  // Stops at the bar's maximum, so with the default range a step at 100 keeps 100.
  progressBar_->setValue(std::min(progressBar_->maximum(), progressBar_->value() + 1));
}

void ProgressDialog::AddStopButton() {
  auto* stop = new QPushButton(QStr(18506), this);
  stop->setObjectName(QStringLiteral("StopButton"));
  // Closing through the stop button also deletes the window, since WA_DeleteOnClose is set.
  connect(stop, &QPushButton::clicked, this, &QDialog::close);
  // Goes into the vertical layout the constructor installed, below the bar, and the window is
  // refitted to its new height.
  layout()->addWidget(stop);
  resize(320, sizeHint().height());
}
