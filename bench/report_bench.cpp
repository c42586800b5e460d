// Renders a 5,000-row delegate list in every export format.

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

#include "reports/qt_render.h"
#include "reports/writers.h"

int main(int argc, char** argv) {
  // The offscreen platform is used unless the environment already names one, so rendering needs no
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  report::Report r;
  r.heading = report::Heading("Valtuusto", "Valtuutettujen lista");
  r.dateText = "12.12.2026";
  r.pageCaption = "Sivu";
  // Each column pairs a caption with a width.
  r.columns = {{"Sukunimi", 35}, {"Etunimi", 30}, {"Organisaatio", 45}, {"Asema", 35}, {"Sotu", 30}};
  report::Group g;
  // There are 5,000 rows. Last names repeat every 900 rows and organisations every 12, so row 905
  // gets Sukunimi5 and Ryhmä 5.
  for (int i = 0; i < 5000; ++i)
    g.rows.push_back({{{"Sukunimi" + std::to_string(i % 900)},
                       {"Etunimi" + std::to_string(i)},
                       {"Ryhmä " + std::to_string(i % 12)},
                       {"Jäsen"},
                       {"010101-" + std::to_string(1000 + i)}},
                      false});
  r.groups.push_back(std::move(g));

  const auto dir = std::filesystem::temp_directory_path() / ("report-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  using Writer = report::ExportResult (*)(const report::Report&, const std::filesystem::path&, const report::Progress&);
  const std::pair<const char*, Writer> formats[] = {
      {"pdf", report::WritePdf}, {"rtf", report::WriteRtf}, {"csv", report::WriteCsv}, {"xlsx", report::WriteXlsx}};
  int rc = 0;
  for (const auto& [name, write] : formats) {
    const auto t0 = std::chrono::steady_clock::now();
    // An empty Progress is passed, so no progress reporting is added to the timed work.
    const auto result = write(r, dir / (std::string("list.") + name), {});
    const auto t1 = std::chrono::steady_clock::now();
    // A failed format sets the exit code to 1, but its time is still printed and the remaining
    // formats still run.
    if (!result.ok()) rc = 1;
    std::printf("report %s: %.1f ms\n", name, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  // The output folder is removed after all formats, including when one failed.
  std::filesystem::remove_all(dir);
  return rc;
}
