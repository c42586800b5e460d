#pragma once
// One of the main window's two queues: its caption, its table and the action panel with
// the lock, talk, platform talk, move and delete buttons.

#include <QWidget>
#include <functional>
#include <vector>

#include "mainwindow/list_table_model.h"

class QLabel;
class QTableView;
class QToolButton;

class ListPanel : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<bool(int row, bool platform)> talk;
    std::function<void(int operation, const std::vector<int>& rows)> rangeOperation;
    std::function<void(bool locked)> lock;
    std::function<bool()> talkAllowed;  // the talk buttons may be enabled for one row
  };

  // prefix: "SpeakerList" or "ReplyList"; names the controls.
  ListPanel(const QString& prefix, int captionText, const controller::ListSnapshot& snapshot, Actions actions,
            QWidget* parent = nullptr);

  // The list's notices: the newest snapshot with count rows.
  void Refresh(int count);
  // Recomputes the selection set and the buttons' enabled state.
  void UpdateButtons();
  void EnableTalkButtons();

  QLabel* Caption() const { return caption_; }
  QTableView* Table() const { return table_; }
  QWidget* ActionPanel() const { return actionPanel_; }
  const std::vector<int>& SelectionSet() const { return selection_; }
  int ActiveRow() const { return activeRow_; }
  ListTableModel& Model() { return model_; }

 private:
  QToolButton* Button(const QString& name, int hint, const QString& icon);
  void Talk(bool platform);
  void RangeOperation(int operation);

  ListTableModel model_;
  Actions actions_;
  QLabel* caption_ = nullptr;
  QTableView* table_ = nullptr;
  QWidget* actionPanel_ = nullptr;
  QToolButton *lock_ = nullptr, *platformTalk_ = nullptr, *talk_ = nullptr;
  std::vector<QToolButton*> rangeButtons_;  // first, up, down, last, delete
  std::vector<int> selection_;              // 1-based rows
  int activeRow_ = 0;                       // 1-based, 0 = none
};
