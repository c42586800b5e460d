#pragma once
// Help › Tietoja ohjelmasta: the program's name, its version as built, and the libraries it
// uses with their versions, with a button that closes the box.

#include <QDialog>

class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AboutDialog(QWidget* parent = nullptr);

  // The libraries and their versions, one a line ("Qt 6.4.2").
  static QString LibraryLines();
};
