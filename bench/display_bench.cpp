// The audience display's speaker list changed with 50 entries: the model takes the new
// snapshot and the table repaints what changed. Prints "display update: <ms> ms", the mean
// of many updates (alternating between two orders of the same 50 names).

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

#include "display/audience_display.h"
#include "settings/settings_store.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  settings::SettingsStore store(dir.filePath(QStringLiteral("settings.conf")));
  controller::ListSnapshot speakers, replies;
  AudienceDisplay form(store);
  form.SetListSources(&speakers, &replies);
  form.resize(1920, 1080);
  form.ShowPage(AudienceDisplay::kSpeakerQueuePage);
  form.show();
  QTableView* table = form.findChild<QTableView*>(QStringLiteral("SpeakerListTable"));

  controller::ListSnapshot::Rows forward, backward;
  for (int i = 0; i < 50; ++i) {
    const std::string n = std::to_string(i + 1);
    forward.push_back({"Delegate " + n + " Lastname", "Organisation " + n, "Member", "", 0});
  }
  backward.assign(forward.rbegin(), forward.rend());
  const auto update = [&](const controller::ListSnapshot::Rows& rows) {
    speakers.Publish(rows);
    form.SpeakerListChanged(50);
    table->viewport()->repaint();  // the paint the update asks for, done now
    QCoreApplication::processEvents();
  };
  for (int i = 0; i < 20; ++i) update(i % 2 ? backward : forward);  // warm-up
  constexpr int kRuns = 300;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i) update(i % 2 ? backward : forward);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kRuns;
  std::printf("display update: %.3f ms\n", ms);
  return 0;
}
