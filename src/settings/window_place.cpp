/*
 * Keeps a window's place as integer settings named by the window plus a suffix: its position
 * always, its size when the place keeps it. Restore reads them only when a Left value exists;
 * without one it installs a one-shot filter that centres the window at its first show. Both paths
 * pass the rectangle through KeepOnScreen, which clamps it into the primary screen's area only
 * when it meets no screen.
 */
#include "settings/window_place.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "settings/settings_store.h"

namespace windowplace {
namespace {

QString Name(const settings::WindowPlace& place, const char* suffix) {
  // No separator: a window "MainForm" with "Left" gives "MainFormLeft".
  return place.window + QLatin1String(suffix);
}

QList<QRect> Screens() {
  QList<QRect> screens;
  // Full geometries, so a window under a taskbar still counts as on a screen.
  for (const QScreen* screen : QGuiApplication::screens()) screens.append(screen->geometry());
  return screens;
}

// Centres its window when the window is first shown.
class CentreWhenShown : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      // Removed first so the filter acts once; deleteLater because the filter is still inside its
      // own call.
      watched->removeEventFilter(this);
      CentreOverMainWindow(*static_cast<QWidget*>(watched));
      deleteLater();
    }
    // False lets the show event go on to the window.
    return false;
  }
};

}  // namespace

void CentreOverMainWindow(QWidget& window) {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary == nullptr) return;
  QRect over = primary->availableGeometry();
  // The last visible top-level named MainForm other than the window itself wins; with none, the
  // primary screen's area stays.
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (top != &window && top->objectName() == QLatin1String("MainForm") && top->isVisible())
      over = top->frameGeometry();
  QRect rect(window.pos(), window.frameGeometry().size());
  rect.moveCenter(over.center());
  window.move(KeepOnScreen(rect, Screens(), primary->availableGeometry()).topLeft());
}

void Restore(settings::SettingsStore& store, const settings::WindowPlace& place, QWidget& window) {
  if (!store.Exists(Name(place, "Left"))) {
    // Parented to the window, so it goes with the window even if that is never shown.
    window.installEventFilter(new CentreWhenShown(&window));
    return;
  }
  QRect rect(window.pos(), window.size());
  // The present position and size are the defaults, so a missing Top, Width or Height is written
  // back from the window as it stands.
  rect.moveLeft(store.ReadIntSetting(Name(place, "Left"), rect.left()));
  rect.moveTop(store.ReadIntSetting(Name(place, "Top"), rect.top()));
  if (place.keepsSize) {
    rect.setWidth(store.ReadIntSetting(Name(place, "Width"), rect.width()));
    rect.setHeight(store.ReadIntSetting(Name(place, "Height"), rect.height()));
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) rect = KeepOnScreen(rect, Screens(), primary->availableGeometry());
  window.move(rect.topLeft());
  if (place.keepsSize) window.resize(rect.size());
}

void Save(settings::SettingsStore& store, const settings::WindowPlace& place,
          const QWidget& window) {
  store.WriteIntSetting(Name(place, "Left"), window.pos().x());
  store.WriteIntSetting(Name(place, "Top"), window.pos().y());
  if (place.keepsSize) {
    store.WriteIntSetting(Name(place, "Width"), window.width());
    store.WriteIntSetting(Name(place, "Height"), window.height());
  }
}

QRect KeepOnScreen(const QRect& rect, const QList<QRect>& screens, const QRect& primary) {
  for (const QRect& screen : screens)
    if (screen.intersects(rect)) return rect;
  QRect moved = rect;
  // Clamped between the area's left and the last left at which the width fits: area 0 to 1919,
  // width 800, left 3000 gives 1120. A window wider than the area goes to the area's left.
  moved.moveLeft(std::clamp(rect.left(), primary.left(),
                            std::max(primary.left(), primary.right() + 1 - rect.width())));
  moved.moveTop(std::clamp(rect.top(), primary.top(),
                           std::max(primary.top(), primary.bottom() + 1 - rect.height())));
  return moved;
}

}  // namespace windowplace
