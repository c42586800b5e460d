#pragma once
// The editors' search dialog: a text, match case and, where offered, the direction.
// It stays open beside its editor; every press of "find next" asks the editor to search.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

class FindDialog : public QDialog {
  Q_OBJECT

 public:
  FindDialog(bool offerDirection, QWidget* owner);

  QString FindText() const;
  bool MatchCase() const;
  bool Down() const;  // always down without the direction choice

 signals:
  void findNext();

 private:
  QLineEdit* findText_;
  QCheckBox* matchCase_;
  QGroupBox* direction_;
  QRadioButton* up_;
  QRadioButton* down_;
};
