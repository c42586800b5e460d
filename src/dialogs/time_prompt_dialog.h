#pragma once
// The time prompt: a question, and the current or a chosen clock time. Created for each
// use.

#include <QDialog>
#include <QTime>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;

class TimePromptDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TimePromptDialog(QWidget* owner = nullptr);

  void SetQuestion(const QString& question);
  // The time chosen at OK: the edited time when "custom" is chosen, else the local time
  // at the moment of OK.
  QTime ChosenTime() const { return chosenTime_; }
  // Where the local time comes from (tests set a clock of their own).
  void SetClock(std::function<QTime()> clock) { clock_ = std::move(clock); }
  // Decides at OK whether the chosen time is taken; a refused time keeps the prompt open
  // (the check says why).
  void SetCheck(std::function<bool(QTime)> check) { check_ = std::move(check); }

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OKButtonClick();

  QLabel* messageLabel_;
  QRadioButton* selectCurrent_;
  QRadioButton* selectCustom_;
  QTimeEdit* timeEdit_;
  std::function<QTime()> clock_ = [] { return QTime::currentTime(); };
  std::function<bool(QTime)> check_;
  QTime chosenTime_;
};

namespace dialogs {

// Asks the question; the chosen time, or nothing when the operator cancels. A time that
// check refuses is not taken: the prompt stays open.
std::optional<QTime> PromptTime(QWidget* owner, const QString& question,
                                std::function<bool(QTime)> check = {});

}  // namespace dialogs
