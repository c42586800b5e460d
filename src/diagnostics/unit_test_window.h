#pragma once
// `UnitTestWindow`: tests that the seated delegate units answer. Every unit is called
// in turn with the unit-test message and its answer (a key press with the battery level)
// awaited; the grid shows each unit's status, time, battery voltage and good and failed
// contacts as the test goes. The finished test's results go to the unit-test table, from
// which they are printed or exported. The program feeds the window the units' key presses
// and its 500 ms periodic tick.

#include <QAbstractTableModel>
#include <QDialog>
#include <cstdint>

#include "diagnostics/unit_test_report.h"
#include "diagnostics/unit_test_run.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace controller {
class ConferenceController;
}
namespace seats {
class SeatSnapshot;
}
namespace settings {
class SettingsStore;
}

// The test units as the grid shows them.
class UnitTestTableModel : public QAbstractTableModel {
 public:
  explicit UnitTestTableModel(const unittest::UnitTestRun& run, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void RowChanged(int row);
  void Reset();

 private:
  const unittest::UnitTestRun& run_;
};

class UnitTestWindow : public QDialog {
  Q_OBJECT

 public:
  UnitTestWindow(controller::ConferenceController& controller, const seats::SeatSnapshot& seats,
                        unittest::UnitTestTable& unitTestTable, settings::SettingsStore& store, QWidget* owner = nullptr);
  ~UnitTestWindow() override;

  // What the program feeds the window: every key press a unit reports, and the 500 ms tick.
  void UnitKeyPressed(std::uint32_t unit, int level);
  void PeriodicTick();

  void TestWhatRadioGroupClick();
  void TestHowRadioGroupClick();
  void ShowRetryCountRzEditChange();
  void TestTimeEditExit();
  void StartButtonClick();
  // byOperator: the button itself, which asks first.
  void DoneButtonClick(bool byOperator = true);
  void PrintButtonClick();
  void AsRTFMenuClick();
  void AsExcelMenuClick();

  const unittest::UnitTestRun& Run() const { return run_; }
  // The report of the last finished test, from the unit-test table.
  report::Report TestReport() const;

  // Ends the window unless a running test or the discard question keeps it open.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void LoadTexts();
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void RecomputeTestTime();
  void ShowTestTime(int seconds);
  void ShowState();
  void SetControlsForRun(bool running);
  void TestFinished();
  bool ResultsExist() const;
  // Asks whether the results may go; true when there are none or the operator says yes.
  bool DiscardResults();
  void Export(int title, int format);

  controller::ConferenceController& controller_;
  const seats::SeatSnapshot& seats_;
  unittest::UnitTestTable& unitTestTable_;
  settings::SettingsStore& store_;
  unittest::UnitTestRun run_;
  UnitTestTableModel* model_ = nullptr;
  bool oddTick_ = false;

  QTabWidget* pageControl_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit* showState_ = nullptr;
  QLineEdit* showTestCount_ = nullptr;
  QLineEdit* showFailCount_ = nullptr;
  QLineEdit* showRunningTime_ = nullptr;
  QGroupBox* testWhat_ = nullptr;
  QGroupBox* testHow_ = nullptr;
  QRadioButton* whatAll_ = nullptr;
  QRadioButton* whatPresent_ = nullptr;
  QRadioButton* howContact_ = nullptr;
  QRadioButton* howEndurance_ = nullptr;
  QSpinBox* retryCount_ = nullptr;
  QSpinBox* tryTimeout_ = nullptr;
  QLineEdit* testTimeEdit_ = nullptr;
  QPushButton* startButton_ = nullptr;
  QPushButton* doneButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* exportButton_ = nullptr;
};
