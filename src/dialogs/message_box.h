#pragma once
// The five message styles of the program, and the test seam of the message box.

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace dialogs {

// Stop icon, OK.
int ShowError(const QString& text);
// Information icon, OK.
int ShowNotice(const QString& text);
// Question icon, Yes and No; focusedButton 0 Yes, 1 No.
int AskQuestion(const QString& text, int focusedButton);
// Warning icon, Yes and No.
int AskWarningQuestion(const QString& text, int focusedButton);
// Question icon, Yes, No and Cancel; Yes focused.
int AskQuestionWithCancel(const QString& text);

// Shows the message on the program's message box; when that box is already open (a
// message raised while another waits for its answer) a second box shows it.
int ShowMessage(const QString& text, int iconKind, int focusedButton, int buttonSet);

// One message as it was shown.
struct ShownMessage {
  QString text;
  int iconKind;
  QString caption;
  int focusedButton;
  int buttonSet;
};

// For tests, and for a shutdown that must not wait for anyone: while a seam exists,
// message boxes are laid out but not shown. Each one is
// recorded and answered with the next preset answer, or, when none is left, with the
// result of its focused button (of Button1 when no button has the focus).
class MessageBoxSeam {
 public:
  MessageBoxSeam();
  ~MessageBoxSeam();
  MessageBoxSeam(const MessageBoxSeam&) = delete;
  MessageBoxSeam& operator=(const MessageBoxSeam&) = delete;

  // The seam in use, or none.
  static MessageBoxSeam* Active();

  void PresetAnswer(int result) { answers_.push_back(result); }
  const std::vector<ShownMessage>& Shown() const { return shown_; }
  // Drops the answers not used and the messages recorded (a long run keeps its memory flat).
  void ForgetAll() {
    answers_.clear();
    shown_.clear();
  }
  // Runs while a message is "on screen", as other events would run while a real box waits.
  std::function<void()> whileShown;

  // Called by the message box.
  int Answer(const ShownMessage& message, int focusedResult);

 private:
  std::deque<int> answers_;
  std::vector<ShownMessage> shown_;
  MessageBoxSeam* previous_;
};

}  // namespace dialogs
