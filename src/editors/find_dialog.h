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

  // Shows an editor's search dialog, made on first use with find called for every
  // press of "find next".
  template <class Find>
  static FindDialog* Open(FindDialog* dialog, bool offerDirection, QWidget* owner, Find find) {
    if (!dialog) {
      dialog = new FindDialog(offerDirection, owner);
      connect(dialog, &FindDialog::findNext, owner, find);
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
  }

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
