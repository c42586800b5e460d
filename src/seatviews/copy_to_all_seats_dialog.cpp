/*
 * Builds a dialog of check boxes: one group with a box per seat object, one with a box per
 * copyable property, and a separate prompt box. Their state is reported as a CopyChoice. The
 * constructor sets the starting ticks, with every box on except angle and prompt. Choice reads the
 * boxes back, so ticks stay for as long as the dialog object lives. OK and Cancel close the dialog
 * with modal::kOk and modal::kCancel.
 */
#include "seatviews/copy_to_all_seats_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/modal.h"
#include "platform/qt_strings.h"

CopyToAllSeatsDialog::CopyToAllSeatsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EditVRSAllForm"));
  setWindowTitle(QStr(6500));
  auto* objectGroup = new QGroupBox(QStr(6510).trimmed(), this);
  objectGroup->setLayout(new QVBoxLayout);
  const char* objectNames[] = {"PresentCheckBox", "YesCheckBox", "NoCheckBox", "AbstainCheckBox"};
  // The box at index k takes string id 6511 + k and the k-th name, and Choice reads objects_[k]
  // into c.objects[k], so names, ids and indices must stay in the same order.
  for (int k = 0; k < seatviews::kObjectCount; ++k)
    objects_[static_cast<std::size_t>(k)] = AddBox(objectGroup, 6511 + k, objectNames[k], true);
  auto* propertyGroup = new QGroupBox(QStr(6520).trimmed(), this);
  propertyGroup->setLayout(new QVBoxLayout);
  shape_ = AddBox(propertyGroup, 6521, "ShapeCheckBox", true);
  size_ = AddBox(propertyGroup, 6529, "SizeCheckBox", true);
  angle_ = AddBox(propertyGroup, 6524, "AngleCheckBox", false);
  onColor_ = AddBox(propertyGroup, 6522, "OnColorCheckBox", true);
  offColor_ = AddBox(propertyGroup, 6523, "OffColorCheckBox", true);
  onOutlineColor_ = AddBox(propertyGroup, 6526, "OnOutlineColorCheckBox", true);
  onOutlineWidth_ = AddBox(propertyGroup, 6525, "OnOutlineWidthCheckBox", true);
  offOutlineColor_ = AddBox(propertyGroup, 6528, "OffOutlineColorCheckBox", true);
  offOutlineWidth_ = AddBox(propertyGroup, 6527, "OffOutlineWidthCheckBox", true);
  prompt_ = new QCheckBox(QStr(6501), this);
  prompt_->setObjectName(QStringLiteral("PromptCheckBox"));

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStr(62), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("OKButton"));
  buttons->addButton(QStr(63), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelButton"));
  // The dialog ends with the modal codes rather than accept/reject, so callers compare the result
  // with modal::kOk.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(modal::kOk); });
  connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(modal::kCancel); });

  auto* groups = new QHBoxLayout;
  groups->addWidget(objectGroup, 0, Qt::AlignTop);
  groups->addWidget(propertyGroup);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addWidget(prompt_);
  layout->addWidget(buttons);
}

// The box goes into the group's layout, so a layout must already be set on the group, as the
// constructor does before each group's boxes.
QCheckBox* CopyToAllSeatsDialog::AddBox(QWidget* group, int text, const char* name, bool ticked) {
  auto* box = new QCheckBox(QStr(text), group);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(ticked);
  group->layout()->addWidget(box);
  return box;
}

seatviews::edit::CopyChoice CopyToAllSeatsDialog::Choice() const {
  seatviews::edit::CopyChoice c;
  for (std::size_t k = 0; k < objects_.size(); ++k) c.objects[k] = objects_[k]->isChecked();
  c.shape = shape_->isChecked();
  c.size = size_->isChecked();
  c.angle = angle_->isChecked();
  c.onColor = onColor_->isChecked();
  c.offColor = offColor_->isChecked();
  c.onOutlineColor = onOutlineColor_->isChecked();
  c.onOutlineWidth = onOutlineWidth_->isChecked();
  c.offOutlineColor = offOutlineColor_->isChecked();
  c.offOutlineWidth = offOutlineWidth_->isChecked();
  c.prompt = prompt_->isChecked();
  return c;
}
