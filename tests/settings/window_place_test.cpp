/*
 * Tests window placing: KeepOnScreen moves a rectangle only when it lies off every screen, Restore
 * centres an unstored window over the main window, and Save then Restore gives back the same
 * place. Each test opens its own settings file in a fresh temporary folder.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

TEST(WindowPlace, OnlyAPlaceOffEveryScreenIsMoved) {
  const QRect left(0, 0, 1920, 1080);
  const QRect right(1920, 0, 1280, 1024);
  // A window below the screens is moved into this work area, not the full screen: at y 2000 with
  // height 300 it ends at 740, which is 1040 − 300, not 1080 − 300.
  const QRect primary(0, 0, 1920, 1040);  // its area without the panel
  const QList<QRect> screens{left, right};
  const struct {
    QRect place;
    QRect expected;
  } cases[] = {
      {{100, 100, 400, 300}, {100, 100, 400, 300}},    // on the first screen
      {{3000, 900, 400, 300}, {3000, 900, 400, 300}},  // partly on the second
      {{5000, 200, 400, 300}, {1520, 200, 400, 300}},  // beyond the right edge
      {{-900, -700, 400, 300}, {0, 0, 400, 300}},      // above and left
      {{100, 2000, 400, 300}, {100, 740, 400, 300}},   // below
      {{-3000, 50, 2500, 1200}, {0, 0, 2500, 1200}},   // larger than the screen
  };
  // A 2500×1200 window cannot fit 1920×1040, so it is put at 0,0 rather than y 1040 − 1200 = −160;
  // one past the right edge goes flush against it, as 5000 becomes 1920 − 400 = 1520.
  for (const auto& c : cases)
    EXPECT_EQ(windowplace::KeepOnScreen(c.place, screens, primary), c.expected) << c.place.x();
}

TEST(WindowPlace, WithoutAStoredPlaceAWindowOpensCentredOverTheMainWindow) {
  QTemporaryDir dir;
  settings::SettingsStore store(dir.filePath(QStringLiteral("store.conf")));
  QWidget mainWindow;
  mainWindow.setObjectName(QStringLiteral("MainForm"));
  mainWindow.setGeometry(200, 150, 800, 600);
  mainWindow.show();
  QWidget window;
  window.resize(320, 200);
  windowplace::Restore(store, settings::kBattStatFormPlace, window);
  EXPECT_FALSE(store.Exists(QStringLiteral("BattStatFormLeft")));  // stored when saved
  window.show();
  // Frame geometry is compared after show(), and the size check shows that Restore kept the
  // 320×200 set before it.
  EXPECT_EQ(window.frameGeometry().center(), mainWindow.frameGeometry().center());
  EXPECT_EQ(window.size(), QSize(320, 200));
}

TEST(WindowPlace, SaveKeepsThePlaceThatRestoreApplies) {
  QTemporaryDir dir;
  settings::SettingsStore store(dir.filePath(QStringLiteral("store.conf")));
  QWidget window;

  window.move(50, 60);
  window.resize(300, 180);
  windowplace::Save(store, settings::kBattStatFormPlace, window);
  QWidget again;
  windowplace::Restore(store, settings::kBattStatFormPlace, again);
  EXPECT_EQ(again.pos(), QPoint(50, 60));
  EXPECT_EQ(again.size(), QSize(300, 180));

  // A window whose size is not kept gets no Width or Height value.
  windowplace::Save(store, settings::kVoteDashFormPlace, window);
  EXPECT_TRUE(store.Exists(QStringLiteral("VoteDashFormTop")));
  EXPECT_FALSE(store.Exists(QStringLiteral("VoteDashFormWidth")));
}

}  // namespace
