#include "dialogs/message_box.h"

#include <QApplication>
#include <memory>

#include "dialogs/message_box_form.h"
#include "dialogs/modal.h"

namespace dialogs {
namespace {

MessageBoxSeam* activeSeam = nullptr;

}  // namespace

int ShowMessage(const QString& text, int iconKind, int focusedButton, int buttonSet) {
  TMessageBoxForm* form = TMessageBoxForm::Instance();
  std::unique_ptr<TMessageBoxForm> spare;
  if (form == nullptr || form->isVisible()) {
    QWidget* owner = form != nullptr ? static_cast<QWidget*>(form) : QApplication::activeWindow();
    spare = std::make_unique<TMessageBoxForm>(owner);
    form = spare.get();
  }
  return form->ShowMessageBox(text, iconKind, modal::ApplicationTitle(), focusedButton, buttonSet);
}

int ShowError(const QString& text) {
  return ShowMessage(text, TMessageBoxForm::kIconStop, 0, TMessageBoxForm::kButtonsOk);
}

int ShowNotice(const QString& text) {
  return ShowMessage(text, TMessageBoxForm::kIconInformation, 0, TMessageBoxForm::kButtonsOk);
}

int AskQuestion(const QString& text, int focusedButton) {
  return ShowMessage(text, TMessageBoxForm::kIconQuestion, focusedButton,
                     TMessageBoxForm::kButtonsYesNo);
}

int AskWarningQuestion(const QString& text, int focusedButton) {
  return ShowMessage(text, TMessageBoxForm::kIconWarning, focusedButton,
                     TMessageBoxForm::kButtonsYesNo);
}

int AskQuestionWithCancel(const QString& text) {
  return ShowMessage(text, TMessageBoxForm::kIconQuestion, 0, TMessageBoxForm::kButtonsYesNoCancel);
}

MessageBoxSeam::MessageBoxSeam() : previous_(activeSeam) { activeSeam = this; }

MessageBoxSeam::~MessageBoxSeam() { activeSeam = previous_; }

MessageBoxSeam* MessageBoxSeam::Active() { return activeSeam; }

int MessageBoxSeam::Answer(const ShownMessage& message, int focusedResult) {
  shown_.push_back(message);
  if (whileShown) whileShown();
  if (answers_.empty()) return focusedResult;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

}  // namespace dialogs
