#pragma once
// The bad readings of the vote under way: the voters whose units could not be read, in
// the order the readings failed. The operator enters a voter's vote by hand, has the unit
// read again, or ends the final reading although bad readings remain. The actions are
// requests the controller carries out on its next pass; the buttons wait for its notice.

#include <QDialog>
#include <array>
#include <vector>

#include "controller/conference_controller.h"

class QPushButton;
class QStandardItemModel;
class QTableView;

class BadReadingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit BadReadingsDialog(controller::ConferenceController& controller, QWidget* owner = nullptr);

  // The list empty: the heading and one empty row.
  void ResetList();
  // A bad reading of the voter at this present-voter position.
  void AddEntry(int presentVoter);
  // The controller took the last request in: the rows show the seats' states again.
  void ManualEntryHandled();
  int EntryCount() const { return static_cast<int>(entries_.size()); }

  void ManualVoteClick(std::uint8_t code);  // 3 yes, 1 no, 2 abstain, 0 not voted
  void TryAgainButtonClick();
  void FinishVoteButtonClick();

 signals:
  // The final reading was ended here: the dashboard's Handle button goes off.
  void finalReadingFinished();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Redraw();
  void SetActionsEnabled(bool on);
  int SelectedEntry() const;

  controller::ConferenceController& controller_;
  std::vector<int> entries_;  // present-voter positions
  QStandardItemModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  std::array<QPushButton*, 6> actions_{};  // finish, try again, no, not voted, yes, abstain
};
