/*
 * Builds the time prompt: a bold question, one radio button for the current time and one for a
 * typed time, an HH:mm time edit, and OK and Cancel. Each showing resets the prompt to the current
 * time. OKButtonClick settles the chosen time and runs the optional check before closing.
 * PromptTime runs one such dialog modally and turns its result into an optional time.
 */
#include "dialogs/time_prompt_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>

#include "dialogs/modal.h"
#include "platform/qt_strings.h"

TimePromptDialog::TimePromptDialog(QWidget* owner)
    : QDialog(owner),
      messageLabel_(new QLabel(this)),
      selectCurrent_(new QRadioButton(QStr(12405), this)),
      selectCustom_(new QRadioButton(QStr(12406), this)),
      timeEdit_(new QTimeEdit(this)) {
  setObjectName(QStringLiteral("DialogPromptTimeForm"));
  setWindowTitle(modal::ApplicationTitle());
  auto* timeCaption = new QLabel(QStr(12400), this);
  timeCaption->setObjectName(QStringLiteral("TimeCaptionLabel"));
  messageLabel_->setObjectName(QStringLiteral("MessageLabel"));
  QFont bold = messageLabel_->font();
  bold.setBold(true);
  messageLabel_->setFont(bold);
  selectCurrent_->setObjectName(QStringLiteral("SelectCurrentRadioButton"));
  selectCustom_->setObjectName(QStringLiteral("SelectCustomRadioButton"));
  timeEdit_->setObjectName(QStringLiteral("TimeEdit"));
  timeEdit_->setDisplayFormat(QStringLiteral("HH:mm"));
  auto* okButton = new QPushButton(QStr(12402), this);
  okButton->setObjectName(QStringLiteral("OKButton"));
  okButton->setDefault(true);
  auto* cancelButton = new QPushButton(QStr(12403), this);
  cancelButton->setObjectName(QStringLiteral("CancelButton"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(messageLabel_, 0, 0, 1, 3);
  grid->addWidget(selectCurrent_, 1, 0, 1, 3);
  grid->addWidget(selectCustom_, 2, 0, 1, 3);
  grid->addWidget(timeCaption, 3, 0);
  grid->addWidget(timeEdit_, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  grid->addLayout(buttons, 4, 0, 1, 3);

  // The edit is enabled only while "custom" is checked, and OKButtonClick relies on isEnabled to
  // tell the two choices apart.
  connect(selectCustom_, &QRadioButton::toggled, timeEdit_, &QTimeEdit::setEnabled);
  connect(okButton, &QPushButton::clicked, this, &TimePromptDialog::OKButtonClick);
  connect(cancelButton, &QPushButton::clicked, this, &TimePromptDialog::reject);
}

void TimePromptDialog::SetQuestion(const QString& question) {
  messageLabel_->setText(question);
}

// Cancel, Escape and the window's close button all end here, so PromptTime sees a result other
// than kOk.
void TimePromptDialog::reject() { done(modal::kCancel); }

// Every showing starts on "current time" with the edit prefilled from the clock. The explicit
// disable covers the first showing, when "custom" was never checked and so never toggled off.
void TimePromptDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  timeEdit_->setTime(clock_());
  selectCurrent_->setChecked(true);
  timeEdit_->setEnabled(false);
}

void TimePromptDialog::OKButtonClick() {
  // The edit shows hours and minutes only: a typed time means that minute's start, not the
  // seconds left over from the time the prompt opened with.
  const QTime typed = timeEdit_->time();
  // Typing 14:30 gives 14:30:00; the current choice reads the clock at the moment of OK, seconds
  // included.
  const QTime chosen = timeEdit_->isEnabled() ? QTime(typed.hour(), typed.minute()) : clock_();
  // A refused time returns without done(), so the prompt stays open and chosenTime_ keeps its
  // earlier value.
  if (check_ && !check_(chosen)) return;
  chosenTime_ = chosen;
  done(modal::kOk);
}

namespace dialogs {

// The dialog lives on the stack for one call; ChosenTime is read only when exec returned kOk.
std::optional<QTime> PromptTime(QWidget* owner, const QString& question,
                                std::function<bool(QTime)> check) {
  TimePromptDialog form(owner);
  form.SetQuestion(question);
  form.SetCheck(std::move(check));
  if (form.exec() != modal::kOk) return std::nullopt;
  return form.ChosenTime();
}

}  // namespace dialogs
