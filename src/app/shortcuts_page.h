#pragma once
// Help › Pikanäppäimet: every keyboard shortcut of the console in one table (what it does,
// the keys, the window it works in), read from the same table the windows take their keys
// from.

#include <QDialog>

class ShortcutsPage : public QDialog {
  Q_OBJECT

 public:
  explicit ShortcutsPage(QWidget* parent = nullptr);
};
