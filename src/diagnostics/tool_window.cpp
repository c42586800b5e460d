/*
 * Serves as the base of the diagnostic tool windows: the constructor makes a stay-on-top tool
 * window, and the show and hide handlers save the shown flag and the window place to the settings
 * store and emit shownChanged. Only shows and hides made from code count.
 */
#include "diagnostics/tool_window.h"

#include <QShowEvent>

#include "settings/settings_store.h"
#include "settings/window_place.h"

ToolWindow::ToolWindow(settings::SettingsStore& store, const settings::WindowPlace& place,
                       const settings::BoolSetting& shownSetting, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      store_(store),
      place_(place),
      shownSetting_(shownSetting) {
  // Qt ignores this window when it decides whether the last window has closed, so this window
  // never holds the program open.
  setAttribute(Qt::WA_QuitOnClose, false);
}

bool ToolWindow::WasShown() const { return store_.Read(shownSetting_); }

void ToolWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous()) return;  // restored from minimised: nothing changed
  store_.Write(shownSetting_, true);
  emit shownChanged(true);
}

void ToolWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;
  windowplace::Save(store_, place_, *this);
  // While closing_ is set the flag stays true, so WasShown reports the window at the next start.
  if (!closing_) store_.Write(shownSetting_, false);
  emit shownChanged(false);
}
