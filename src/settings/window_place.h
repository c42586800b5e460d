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

// Reads the place, the window's present geometry giving the defaults (written when
// missing), and applies it. A stored place that lies entirely off every screen is
// brought back onto the primary screen.
void Restore(settings::SettingsStore& store, const settings::WindowPlace& place, QWidget& window);
// Writes the window's present place.
void Save(settings::SettingsStore& store, const settings::WindowPlace& place,
          const QWidget& window);

// The rectangle unchanged when it meets one of the screens, else moved into the primary
// screen's area (its size kept).
QRect KeepOnScreen(const QRect& rect, const QList<QRect>& screens, const QRect& primary);

}  // namespace windowplace
