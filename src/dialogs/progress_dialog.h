#pragma once
// The stay-on-top progress window (arming the units before a vote). At most one exists;
// Current names it. Closing it by any path releases it.

#include <QDialog>

class QProgressBar;

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // Becomes the current progress window. Caption "the vote starts" unless changed.
  explicit ProgressDialog(QWidget* owner = nullptr);
  ~ProgressDialog() override;

  // The progress window that exists, or none.
  static ProgressDialog* Current();

  QProgressBar& ProgressBar() { return *progressBar_; }
  // Moves the bar one step on.
  void StepIt();
  // A button that closes the window (for work that goes on without being watched).
  void AddStopButton();

 private:
  QProgressBar* progressBar_;
};
