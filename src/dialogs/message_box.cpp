/*
 * Routes every message style through ShowMessage onto the program's message box. It also keeps a
 * stack of test seams in one static pointer: each new seam hides the one before it until it is
 * destroyed.
 */
#include "dialogs/message_box.h"

#include <QApplication>
#include <memory>

#include "dialogs/message_box_dialog.h"
#include "dialogs/modal.h"

namespace dialogs {
namespace {

MessageBoxSeam* activeSeam = nullptr;

}  // namespace

int ShowMessage(const QString& text, int iconKind, int focusedButton, int buttonSet) {
  MessageBoxDialog* form = MessageBoxDialog::Instance();
  std::unique_ptr<MessageBoxDialog> spare;
  // A missing or already open box gets a temporary second box, owned by the open box or by the
  // active window and deleted when this call returns; with no program box yet, that temporary box
  // is itself Instance while it lives.
  if (form == nullptr || form->isVisible()) {
    QWidget* owner = form != nullptr ? static_cast<QWidget*>(form) : QApplication::activeWindow();
    spare = std::make_unique<MessageBoxDialog>(owner);
    form = spare.get();
  }
  return form->ShowMessageBox(text, iconKind, modal::ApplicationTitle(), focusedButton, buttonSet);
}

int ShowError(const QString& text) {
  return ShowMessage(text, MessageBoxDialog::kIconStop, 0, MessageBoxDialog::kButtonsOk);
}

int ShowNotice(const QString& text) {
  return ShowMessage(text, MessageBoxDialog::kIconInformation, 0, MessageBoxDialog::kButtonsOk);
}

int AskQuestion(const QString& text, int focusedButton) {
  return ShowMessage(text, MessageBoxDialog::kIconQuestion, focusedButton,
                     MessageBoxDialog::kButtonsYesNo);
}

int AskWarningQuestion(const QString& text, int focusedButton) {
  return ShowMessage(text, MessageBoxDialog::kIconWarning, focusedButton,
                     MessageBoxDialog::kButtonsYesNo);
}

int AskQuestionWithCancel(const QString& text) {
  return ShowMessage(text, MessageBoxDialog::kIconQuestion, 0, MessageBoxDialog::kButtonsYesNoCancel);
}

MessageBoxSeam::MessageBoxSeam() : previous_(activeSeam) { activeSeam = this; }

MessageBoxSeam::~MessageBoxSeam() { activeSeam = previous_; }

MessageBoxSeam* MessageBoxSeam::Active() { return activeSeam; }

// Records the message and runs whileShown, then answers with the oldest preset answer, or with the
// focused result once the presets run out.
int MessageBoxSeam::Answer(const ShownMessage& message, int focusedResult) {
  shown_.push_back(message);
  if (whileShown) whileShown();
  if (answers_.empty()) return focusedResult;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace dialogs
