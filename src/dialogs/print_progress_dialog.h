#pragma once
// The print-progress window: follows a report while it is printed or exported, with a
// gauge in percent and a Cancel button. At most one exists; Current names it.

#include <QDialog>

class QLabel;
class QProgressBar;

// What the window needs of the report it follows.
class PrintProgressSource {
 public:
  virtual ~PrintProgressSource() = default;
  // Progress of the printing or export, 0-100.
  virtual int ProgressPercent() const = 0;
  // Asks the report to stop.
  virtual void CancelPrinting() = 0;
};

class PrintProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // Becomes the current print-progress window.
  PrintProgressDialog(PrintProgressSource& report, QWidget* owner = nullptr);
  ~PrintProgressDialog() override;

  // The print-progress window that exists, or none.
  static PrintProgressDialog* Current();

  // Takes the report's progress into the gauge and the label ("42% done"). The report
  // engine calls it whenever its progress moves.
  void UpdateProgress();

 private:
  void SetPercent(int percent);

  PrintProgressSource& report_;
  QProgressBar* gauge_;
  QLabel* progressLabel_;
};
