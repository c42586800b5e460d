#pragma once
// Window places kept in the settings store: the window's name followed by Left, Top
// and, for windows whose size is kept, Width and Height. Left and Top are the outer
// position of the window, Width and Height the size of its contents.

#include <QList>
#include <QRect>

#include "settings/setting_values.h"

class QWidget;

namespace settings {
class SettingsStore;
}

namespace windowplace {

// Applies the stored place. A stored place that lies entirely off every screen is brought
// back onto the primary screen. With no place stored the window keeps its designed size and
// opens centred over the main window (the screen, for the main window itself) when first
// shown; its place is stored when it is saved.
void Restore(settings::SettingsStore& store, const settings::WindowPlace& place, QWidget& window);

// Moves the window so that it stands centred over the shown main window, else over the
// primary screen, and on a screen.
void CentreOverMainWindow(QWidget& window);

// Writes the window's present place.
void Save(settings::SettingsStore& store, const settings::WindowPlace& place,
          const QWidget& window);

// The rectangle unchanged when it meets one of the screens, else moved into the primary
// screen's area (its size kept).
QRect KeepOnScreen(const QRect& rect, const QList<QRect>& screens, const QRect& primary);

}  // namespace windowplace
