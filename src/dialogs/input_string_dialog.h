#pragma once
// The one-line text input: a prompt, an edit and OK / Cancel. Created for each use.

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class InputStringDialog : public QDialog {
  Q_OBJECT

 public:
  explicit InputStringDialog(QWidget* owner = nullptr);

  // The prompt; the window widens to show it whole, never below its minimum width.
  void SetPrompt(const QString& prompt);
  void SetOKText(const QString& text);
  void SetCancelText(const QString& text);
  void SetInputText(const QString& text);
  QString GetInputText() const;
  // Shows '*' for each typed character (the access password).
  void SetPasswordMode(bool on);
  // At most this many characters can be typed (0: no limit).
  void SetMaxLength(int length);

  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Edit and buttons follow the width (a hidden window gets its resize event only when
  // shown, so this also runs directly).
  void ArrangeControls();

  QLabel* stringEditCaption_;
  QLineEdit* textInput_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

namespace dialogs {

// Says what is wrong with an input, or nothing (an empty text) when it is valid.
using InputCheck = std::function<QString(const QString& input)>;

// The text input's calling pattern: asks with the prompt until the check accepts the
// input or the operator cancels (empty result). The proposal fills the edit each time;
// a refused input shows the check's message in the error style. maxLength limits the typing
// (0: no limit).
std::optional<QString> AskString(QWidget* owner, const QString& prompt, const QString& proposal,
                                 const InputCheck& check, bool passwordMode = false, int maxLength = 0);

}  // namespace dialogs
