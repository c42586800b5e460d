/*
 * Builds a one-line text prompt from absolutely placed widgets: a caption, an edit and OK / Cancel
 * buttons. Their positions follow the window width through ArrangeControls, run from the
 * constructor, SetPrompt and every resize. OK ends with modal::kOk, every other way out with
 * modal::kCancel. AskString drives one dialog in a loop until the caller's check accepts the input
 * or the operator cancels.
 */
#include "dialogs/input_string_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "platform/qt_strings.h"

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// The top edge of both buttons; the fixed window height is this plus the button height and one
// margin: 60 + 25 + 8 = 93.
constexpr int kButtonTop = 60;
constexpr int kTextOk = 62;
constexpr int kTextCancel = 63;

}  // namespace

InputStringDialog::InputStringDialog(QWidget* owner)
    : QDialog(owner),
      stringEditCaption_(new QLabel(this)),
      textInput_(new QLineEdit(this)),
      okButton_(new QPushButton(QStr(kTextOk), this)),
      cancelButton_(new QPushButton(QStr(kTextCancel), this)) {
  setObjectName(QStringLiteral("InputStringForm"));
  setWindowTitle(modal::ApplicationTitle());
  stringEditCaption_->setObjectName(QStringLiteral("StringEditCaption"));
  stringEditCaption_->setTextFormat(Qt::PlainText);
  stringEditCaption_->move(kMargin, kMargin);
  textInput_->setObjectName(QStringLiteral("TextInput"));
  textInput_->move(kMargin, 28);
  okButton_->setObjectName(QStringLiteral("OKButton"));
  okButton_->setDefault(true);
  cancelButton_->setObjectName(QStringLiteral("CancelButton"));
  for (QPushButton* button : {okButton_, cancelButton_}) {
    button->resize(kButtonWidth, kButtonHeight);
    button->move(button->x(), kButtonTop);
  }
  connect(okButton_, &QPushButton::clicked, this, [this] { done(modal::kOk); });
  connect(cancelButton_, &QPushButton::clicked, this, &InputStringDialog::reject);

  // Room for both buttons plus margins: 75 + 75 + 32 = 182, which ArrangeControls turns into OK at
  // x 8 and Cancel at x 99.
  setMinimumWidth(cancelButton_->width() + okButton_->width() + 32);
  setFixedHeight(kButtonTop + kButtonHeight + kMargin);
  resize(minimumWidth(), height());
  ArrangeControls();
}

void InputStringDialog::SetPrompt(const QString& prompt) {
  stringEditCaption_->setText(prompt);
  stringEditCaption_->adjustSize();
  const int promptRight = stringEditCaption_->x() + stringEditCaption_->width();
  // Widens to fit the prompt, e.g. a prompt ending at x 300 gives a width of 308; a short prompt
  // keeps the minimum width.
  resize(std::max(minimumWidth(), promptRight + kMargin), height());
  ArrangeControls();
}

void InputStringDialog::SetOKText(const QString& text) { okButton_->setText(text); }

void InputStringDialog::SetCancelText(const QString& text) { cancelButton_->setText(text); }

void InputStringDialog::SetInputText(const QString& text) { textInput_->setText(text); }

QString InputStringDialog::GetInputText() const { return textInput_->text(); }

void InputStringDialog::SetPasswordMode(bool on) {
  textInput_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

// Zero or a negative length sets 32767, QLineEdit's default maximum, so the edit has no practical
// limit.
void InputStringDialog::SetMaxLength(int length) { textInput_->setMaxLength(length > 0 ? length : 32767); }

// Escape and closing the window both end up here, so every way out other than OK returns
// modal::kCancel.
void InputStringDialog::reject() { done(modal::kCancel); }

void InputStringDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ArrangeControls();
}

// Cancel is anchored to the right margin and OK sits 16 pixels to its left; the edit stretches to
// the right margin.
void InputStringDialog::ArrangeControls() {
  textInput_->resize(width() - textInput_->x() - kMargin, textInput_->height());
  cancelButton_->move(width() - cancelButton_->width() - kMargin, kButtonTop);
  okButton_->move(cancelButton_->x() - okButton_->width() - 16, kButtonTop);
}

void InputStringDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The edit takes the focus each time the window opens, so typing starts there even though OK is
  // the default button.
  textInput_->setFocus(Qt::OtherFocusReason);
}

namespace dialogs {

std::optional<QString> AskString(QWidget* owner, const QString& prompt, const QString& proposal,
                                 const InputCheck& check, bool passwordMode, int maxLength) {
  InputStringDialog form(owner);
  form.SetPrompt(prompt);
  form.SetOKText(QStr(kTextOk));
  form.SetCancelText(QStr(kTextCancel));
  form.SetPasswordMode(passwordMode);
  form.SetMaxLength(maxLength);
  // The edit is reset to the proposal on each round, so a refused input is not kept for
  // correction.
  for (;;) {
    form.SetInputText(proposal);
    if (form.exec() != modal::kOk) return std::nullopt;
    const QString input = form.GetInputText();
    const QString problem = check(input);
    if (problem.isEmpty()) return input;
    ShowError(problem);
  }
}

}  // namespace dialogs
