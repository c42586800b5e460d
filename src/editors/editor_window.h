#pragma once
// The frame the two list editors share: the window's show, hide, activation and close
// events are turned into the editors' handlers, and closing waits until everything typed
// is saved.

#include <QMainWindow>

class EditorWindow : public QMainWindow {
  Q_OBJECT

 public:
  using QMainWindow::QMainWindow;

  // Saves what is still being typed and posts it; false when a post was refused (the
  // reason was shown and the record is in front, to be put right).
  virtual bool PostAll() = 0;

  // Handlers.
  virtual void FormShow() = 0;
  virtual void FormHide() {}
  virtual void FormActivate() {}
  virtual void FormDeactivate() = 0;

 signals:
  // Shown or hidden: the main window checks or unchecks its menu item.
  void shownChanged(bool shown);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
};
