// The web view's update: the page open in headless chromium, fed by the API server; a vote
// count change told to it, and the time until the page has shown it (the page notes when it
// drew each change). Prints "web view update: <ms> ms" (the 99th percentile of the rounds)
// and the median beside it. Without a browser it says so and prints nothing else.

#include <QApplication>
#include <QJsonArray>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "api/api_backend.h"
#include "api/api_server.h"
#include "bench_api.h"
#include "support/headless_browser.h"

namespace {

class BenchConsole : public api::ApiBackend {
 public:
  QJsonObject State() override {
    return {{"display", QJsonObject{{"page", "vote"}, {"vote_view", "table"}}},
            {"vote", Counts(0)}};
  }
  Outcome Execute(const QString&, const QJsonObject&) override { return {}; }
  void Notice(const QJsonObject& vote) { emit changed(QStringLiteral("vote"), vote); }
  static QJsonObject Counts(int round) {
    return {{"window_open", true},
            {"phase", "running"},
            {"vote_type", "open"},
            {"time_left", 60 - round % 60},
            {"totals", QJsonObject{{"votes_made", round}, {"yes", round}, {"no", round / 2}, {"abstain", round / 3}}}};
  }
};

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (HeadlessBrowser::Program().isEmpty()) {
    std::fprintf(stderr, "web_view_bench: no chromium installed (scripts/install-deps.sh installs it)\n");
    return 0;
  }
  BenchConsole console;
  api::ApiServer server(console, QStringLiteral("bench"));
  api::ApiOptions options;
  if (!StartBenchApi(server, options, "web_view_bench")) return 1;
  HeadlessBrowser browser;
  if (!browser.Open(QStringLiteral("http://127.0.0.1:%1/display?token=%2").arg(server.Port()).arg(options.tokens.viewer))) {
    std::fprintf(stderr, "web_view_bench: %s\n", qPrintable(browser.why()));
    return 1;
  }
  if (!browser.Wait(QStringLiteral("window.displayState && window.displayState.vote !== undefined"))) {
    std::fprintf(stderr, "web_view_bench: the page did not connect\n");
    return 1;
  }
  constexpr int kRounds = 200;
  std::vector<double> latencies;
  for (int round = 1; round <= kRounds + 10; ++round) {
    const double start = NowMs();
    console.Notice(BenchConsole::Counts(round));
    const qint64 sequence = server.Sequence();
    const QString shown = QStringLiteral("window.renderedAt[%1]").arg(sequence);
    if (!browser.Wait(shown + QStringLiteral(" !== undefined"))) {
      std::fprintf(stderr, "web_view_bench: change %lld was not shown\n", static_cast<long long>(sequence));
      return 1;
    }
    if (round > 10) latencies.push_back(browser.Evaluate(shown).toDouble() - start);  // the first rounds warm up
  }
  std::sort(latencies.begin(), latencies.end());
  const auto at = [&](double share) {
    return latencies[static_cast<std::size_t>(share * static_cast<double>(latencies.size() - 1))];
  };
  std::printf("web view update: %.2f ms\n", at(0.99));
  std::printf("web view update median: %.2f ms\n", at(0.5));
  return 0;
}
