/*
 * A bare main window with its object name and starting size.
 */
#include "mainwindow/main_form.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainForm"));
  resize(1024, 700);
}

TMainForm::~TMainForm() = default;
