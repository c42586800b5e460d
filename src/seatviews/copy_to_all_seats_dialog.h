#pragma once
// CopyToAllSeatsDialog: which objects and properties of the current seat "copy to all seats"
// copies, and whether to ask before each seat. Its ticks stay between uses.

#include <QDialog>

#include "seatviews/seat_edit_ops.h"

class QCheckBox;

class CopyToAllSeatsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CopyToAllSeatsDialog(QWidget* parent = nullptr);

  seatviews::edit::CopyChoice Choice() const;

 private:
  QCheckBox* AddBox(QWidget* group, int text, const char* name, bool ticked);

  std::array<QCheckBox*, seatviews::kObjectCount> objects_{};
  QCheckBox *shape_, *size_, *angle_, *onColor_, *offColor_, *onOutlineColor_, *onOutlineWidth_;
  QCheckBox *offOutlineColor_, *offOutlineWidth_, *prompt_;
};
