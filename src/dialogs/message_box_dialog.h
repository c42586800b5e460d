#pragma once
// The program's message box: an icon, a text and one of four button sets. One instance
// lives from the main window's creation to its destruction; the style functions in
// message_box.h show every message through it.

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class MessageBoxDialog : public QDialog {
  Q_OBJECT

 public:
  // Icon kinds: 0 and 1 warning, 2 and 3 information, 4 question, 5-7 stop.
  static constexpr int kIconWarning = 1;
  static constexpr int kIconInformation = 2;
  static constexpr int kIconQuestion = 4;
  static constexpr int kIconStop = 5;
  // Button sets: 0 OK; 1 OK, Cancel; 2 Yes, No; 3 Yes, No, Cancel.
  static constexpr int kButtonsOk = 0;
  static constexpr int kButtonsOkCancel = 1;
  static constexpr int kButtonsYesNo = 2;
  static constexpr int kButtonsYesNoCancel = 3;

  // The first one created is the program's message box (see Instance).
  explicit MessageBoxDialog(QWidget* parent = nullptr);
  ~MessageBoxDialog() override;

  // The program's message box, or none before the main window has made it.
  static MessageBoxDialog* Instance();

  // Shows the text modally with the icon kind and button set, the button with the
  // focused index (0-2) holding the focus when it is shown; returns the modal result
  // of the pressed button (modal::kOk, kCancel, kYes, kNo). An unknown icon kind or
  // button set keeps the previous icon or buttons; an unknown index keeps the focus.
  // While a MessageBoxSeam exists nothing is shown and the seam answers.
  int ShowMessageBox(const QString& text, int iconKind, const QString& caption, int focusedButton,
                     int buttonSet);

  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetIcon(int iconKind);
  void SetButtons(int buttonSet);
  void LayOut();
  // The box opens over the middle of its owner or the shown main window, else of the screen.
  void CentreOnMainWindow();
  int FocusedResult() const;

  QLabel* messageLabel_;
  std::array<QLabel*, 4> images_{};
  std::array<QPushButton*, 3> buttons_{};
  std::array<int, 3> results_{};
  // The button that answers the Escape key: Cancel, else No, else the only OK.
  int escapeButton_ = 0;
  int focusedButton_ = 0;
};
