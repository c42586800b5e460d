#pragma once
// One of the main window's two queues: its caption, its table and the action panel with
// the lock, talk, platform talk, move and delete buttons. The buttons act only on rows the
// operator sees selected; from the table, Delete, Ctrl+Up/Down/Home/End and Enter do what
// the delete, move and talk buttons do.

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

  // prefix: "SpeakerList" or "ReplyList"; names the controls. captionText and lockText
  // are string numbers of the caption and of the lock button's hint.
  ListPanel(const QString& prefix, int captionText, int lockText,
            const controller::ListSnapshot& snapshot, Actions actions, QWidget* parent = nullptr);

  // The list's notices: the newest snapshot with count rows.
  void Refresh(int count);
  // Recomputes the selection set and the buttons' enabled state.
  void UpdateButtons();
  // After a refused talk: the talk buttons again, when the selection allows them.
  void EnableTalkButtons() { UpdateButtons(); }
  // Selects the first entry and gives it the floor as the talk button would; false when the
  // list is empty or the floor cannot be given now.
  bool TalkToFirst();

  QLabel* Caption() const { return caption_; }
  QTableView* Table() const { return table_; }
  QWidget* ActionPanel() const { return actionPanel_; }
  // The selected rows, 1-based, in the order they were selected; empty when none is.
  const std::vector<int>& SelectionSet() const { return selection_; }
  int ActiveRow() const { return activeRow_; }
  ListTableModel& Model() { return model_; }

 private:
  QToolButton* Button(const QString& name, int hint, const QString& icon);
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ShowLockState(bool locked);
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
