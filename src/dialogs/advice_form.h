#pragma once
// The advice window: what to check when the central unit does not answer.

#include <QDialog>

class TMainAdviceAndHelp : public QDialog {
  Q_OBJECT

 public:
  explicit TMainAdviceAndHelp(QWidget* parent = nullptr);
};
