/*
 * Turns window events into the editor handlers: show and hide also emit shownChanged, activation
 * changes call FormActivate or FormDeactivate, and a close is refused while PostAll fails.
 */
#include "editors/editor_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>

void EditorWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Shows and hides the window system starts, such as restoring a minimised window, are skipped.
  if (event->spontaneous()) return;
  emit shownChanged(true);
  FormShow();
}

void EditorWindow::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  if (event->spontaneous()) return;
  emit shownChanged(false);
  FormHide();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (!PostAll()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

void EditorWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isVisible()) return;
  if (isActiveWindow())
    FormActivate();
  else
    FormDeactivate();
}
