#pragma once
// The advice window: what to check when the central unit does not answer.

#include <QDialog>

class AdviceDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AdviceDialog(QWidget* parent = nullptr);
};
