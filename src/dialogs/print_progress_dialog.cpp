/*
 * Shows a stay-on-top progress window for a report: UpdateProgress fills the gauge and label from
 * the report's ProgressPercent. Cancel only asks the report to stop and does not close the window.
 * The newest window registers itself in a static pointer that its destructor clears.
 */
#include "dialogs/print_progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt_strings.h"

namespace {

PrintProgressDialog* current = nullptr;

}  // namespace

PrintProgressDialog::PrintProgressDialog(PrintProgressSource& report, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint),
      report_(report),
      gauge_(new QProgressBar(this)),
      progressLabel_(new QLabel(this)) {
  setObjectName(QStringLiteral("QRPrintProgressForm"));
  setWindowTitle(QStr(7000));
  gauge_->setObjectName(QStringLiteral("Gague"));
  gauge_->setRange(0, 100);
  gauge_->setTextVisible(false);
  progressLabel_->setObjectName(QStringLiteral("ProgressLabel"));
  progressLabel_->setAlignment(Qt::AlignCenter);
  auto* cancelButton = new QPushButton(QStr(7010), this);
  cancelButton->setObjectName(QStringLiteral("CancelButton"));
  connect(cancelButton, &QPushButton::clicked, this, [this] { report_.CancelPrinting(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gauge_);
  layout->addWidget(progressLabel_);
  layout->addWidget(cancelButton, 0, Qt::AlignHCenter);
  SetPercent(0);
  resize(320, sizeHint().height());
  // A second window would replace the first as Current; the first then leaves the pointer alone
  // when destroyed.
  current = this;
}

PrintProgressDialog::~PrintProgressDialog() {
  if (current == this) current = nullptr;
}

PrintProgressDialog* PrintProgressDialog::Current() { return current; }

void PrintProgressDialog::UpdateProgress() { SetPercent(report_.ProgressPercent()); }

void PrintProgressDialog::SetPercent(int percent) {
  // Out-of-range progress is clamped, e.g. -5 shows 0% and 130 shows 100%.
  percent = std::clamp(percent, 0, 100);
  gauge_->setValue(percent);
  progressLabel_->setText(QString::number(percent) + QStringLiteral("% ") + QStr(7011));
}
