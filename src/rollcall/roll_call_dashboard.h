#pragma once
// The roll-call dashboard: takes attendance from the delegate units' key presses in one
// of three modes (connecting unit ids to seats, verifying them, free arrival), with the
// seating list shown and the seat being called on the audience display. Opened modally;
// the program hands it every key press (UnitKeyPressed) and runs PeriodicTick on its
// 500 ms tick.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "meeting/report_output.h"
#include "rollcall/roll_call.h"
#include "rollcall/roll_call_report.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;
class ProgressDialog;

namespace db {
class TableModel;
}
namespace settings {
class SettingsStore;
}

class RollCallDashboard : public QDialog, private rollcall::RollCallHost {
  Q_OBJECT

 public:
  RollCallDashboard(db::ParticipantData& dm, settings::SettingsStore& store, QWidget* owner = nullptr);
  ~RollCallDashboard() override;

  // What the program provides: the connect-id guard, the meeting state, the time of day
  // for the log, and the seat list rebuilt when the window hides.
  std::function<bool()> askPassword;
  std::function<bool()> meetingRunning;
  std::function<std::string()> timeOfDay;
  std::function<void()> rebuildSeatList;
  // The quorum of the chosen majority rule as the seat list stands, or empty.
  std::function<std::string()> quorumText;

  rollcall::Mode Mode() const { return rollCall_.CurrentMode(); }
  int PresentCount() const { return rollCall_.PresentCount(); }
  // The finished roll call's counts and quorum (until the next one starts).
  const rollcall::RollCallResult& Result() const { return result_; }
  void UnitKeyPressed(std::uint32_t unit) { rollCall_.UnitKeyPressed(unit); }
  void PeriodicTick();

  void StartButtonClick();
  void CancelButtonClick();
  void CloseButtonClick();
  void AbsentButtonClick();
  void PresentButtonClick();
  void PrintResultMenuClick();
  void PreviewResultMenuClick();
  void ExportResult(meeting::ExportFormat format, int title);

 signals:
  // The audience display's welcome text.
  void welcomeText(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  // Digits typed in the grid go to the seat of that number.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowStop(const std::string& text) override;
  void SetWelcomeText(const std::string& text) override;
  bool MeetingRunning() const override;
  std::string TimeOfDay() const override;
  void ProgressStart(const std::string& title, int maximum) override;
  void ProgressStep() override;
  void ProgressClose() override;

  void Navigate(int step);
  // The row the operator chose in the grid (mouse or keys) becomes the current seat.
  void SeatChosen(int row);
  void GoToSeatNumber(const QString& typed);
  void ShowSeat();
  void ShowRunning(bool running);
  void ShowCount();
  QPushButton* BuildResultButton();
  // After Valmis: the counts and the quorum kept, and shown on the audience display.
  void KeepResult();
  report::Report ResultReport();

  db::ParticipantData& dm_;
  settings::SettingsStore& store_;
  rollcall::RollCall rollCall_;
  std::unique_ptr<db::TableModel> model_;
  QTableView* grid_ = nullptr;
  QPushButton *startButton_ = nullptr, *absentButton_ = nullptr, *presentButton_ = nullptr,
              *cancelButton_ = nullptr, *closeButton_ = nullptr;
  QGroupBox* typeBox_ = nullptr;
  QButtonGroup* typeGroup_ = nullptr;
  QLineEdit *countEdit_ = nullptr, *absentEdit_ = nullptr;
  QPushButton* resultButton_ = nullptr;
  rollcall::RollCallResult result_;
  std::vector<QLineEdit*> seatEdits_;
  std::vector<QToolButton*> navigator_;
  QPointer<ProgressDialog> progress_;
  bool showingSeat_ = false;  // the grid follows the seating cursor: no choice of the operator's
  QString typedSeat_;
  qint64 typedAt_ = 0;
};
