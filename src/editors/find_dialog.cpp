/*
 * Builds a modeless search dialog with a text field, a match-case box and an up/down choice that
 * can be hidden, and reports each press of find next through the findNext signal. The owner reads
 * FindText, MatchCase and Down when the signal arrives; the dialog only collects the settings and
 * does no search itself.
 */
#include "editors/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt_strings.h"

FindDialog::FindDialog(bool offerDirection, QWidget* owner)
    : QDialog(owner),
      findText_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStr(10472), this)),
      direction_(new QGroupBox(QStr(10473), this)),
      up_(new QRadioButton(QStr(10474), direction_)),
      down_(new QRadioButton(QStr(10475), direction_)) {
  setObjectName(QStringLiteral("FindDialog"));
  setWindowTitle(QStr(10470));
  findText_->setObjectName(QStringLiteral("FindText"));
  matchCase_->setObjectName(QStringLiteral("MatchCase"));
  up_->setObjectName(QStringLiteral("UpButton"));
  down_->setObjectName(QStringLiteral("DownButton"));
  down_->setChecked(true);
  auto* directionLayout = new QHBoxLayout(direction_);
  directionLayout->addWidget(up_);
  directionLayout->addWidget(down_);
  // When the choice is not offered the group is hidden, and Down then reports true because it
  // tests whether the group is hidden.
  direction_->setVisible(offerDirection);

  auto* findNextButton = new QPushButton(QStr(10476), this);
  findNextButton->setObjectName(QStringLiteral("FindNextButton"));
  // As the default button it is pressed by Enter in the text field.
  findNextButton->setDefault(true);
  auto* cancelButton = new QPushButton(QStr(63), this);
  cancelButton->setObjectName(QStringLiteral("CancelButton"));
  connect(findNextButton, &QPushButton::clicked, this, [this] {
    // With an empty text nothing is emitted, so the editor is never asked to search for nothing.
    if (!findText_->text().isEmpty()) emit findNext();
  });
  // Reject only hides the dialog, so Open can show the same object again with the last text and
  // settings.
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* label = new QLabel(QStr(10471), this);
  // The buddy lets the label's shortcut, if its text has one, move the focus to the text field.
  label->setBuddy(findText_);
  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(findText_, 0, 1);
  layout->addWidget(findNextButton, 0, 2);
  layout->addWidget(matchCase_, 1, 0, 1, 2);
  layout->addWidget(cancelButton, 1, 2);
  layout->addWidget(direction_, 2, 0, 1, 2);
}

QString FindDialog::FindText() const { return findText_->text(); }

bool FindDialog::MatchCase() const { return matchCase_->isChecked(); }

bool FindDialog::Down() const { return direction_->isHidden() || down_->isChecked(); }
