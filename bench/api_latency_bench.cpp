// The local API's event latency: 50 WebSocket clients connected over the loopback, and the
// console's notices of a speaker list change (20 rows) and a vote count change turned into
// events. Prints "api event latency p99: <ms> ms", from the notice to the last client's
// receipt, and the median beside it.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebSocket>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "api/api_backend.h"
#include "api/api_server.h"
#include "bench_api.h"

namespace {

// A backend with no state of its own: State and Execute answer with empty objects, and Notice only
// re-emits its arguments through changed, so each measured event starts from one Notice call.
class BenchConsole : public api::ApiBackend {
 public:
  QJsonObject State() override { return {}; }
  Outcome Execute(const QString&, const QJsonObject&) override { return {}; }
  void Notice(const QString& type, const QJsonObject& data) { emit changed(type, data); }
};

// Twenty rows whose seats shift with the round, so that consecutive speaker notices differ. For
// example, round 2 gives row 0 seat (0 + 2) % 500 + 1 = 3, and round 498 wraps row 3 to seat 2.
QJsonObject SpeakerRows(int round) {
  QJsonArray rows;
  for (int i = 0; i < 20; ++i)
    rows.append(QJsonObject{{"seat", (i + round) % 500 + 1},
                            {"unit", 1000 + i},
                            {"name", QStringLiteral("Delegate %1 Lastname").arg(i)},
                            {"organisation", QStringLiteral("Organisation %1").arg(i)},
                            {"function", "Member"}});
  return {{"rows", rows}};
}

// The totals follow the round, so no two consecutive vote notices carry the same payload. For
// example, round 301 gives votes_made 301, yes 1 and no 101.
QJsonObject VoteCounts(int round) {
  return {{"window_open", true},
          {"phase", "running"},
          {"vote_type", "open"},
          {"time_left", 60},
          {"totals", QJsonObject{{"votes_made", round % 500}, {"yes", round % 300}, {"no", round % 200}}}};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  BenchConsole console;
  api::ApiServer server(console, QStringLiteral("bench"));
  api::ApiOptions options;
  if (!StartBenchApi(server, options, "api_latency_bench")) return 1;
  constexpr int kClients = 50;
  std::vector<std::unique_ptr<QWebSocket>> clients;
  std::vector<qint64> seen(kClients, -1);  // the sequence number each client has received
  for (int i = 0; i < kClients; ++i) {
    auto socket = std::make_unique<QWebSocket>();
    // Each client keeps only the highest-numbered message it has seen, its seq. A message without
    // seq is read as 0, which still counts as received.
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&seen, i](const QString& text) {
      seen[static_cast<std::size_t>(i)] = QJsonDocument::fromJson(text.toUtf8()).object().value("seq").toInteger();
    });
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(server.Port())));
    request.setRawHeader("Authorization", "Bearer " + options.tokens.viewer.toLatin1());
    socket->open(request);
    clients.push_back(std::move(socket));
  }
  // The setup waits until the server counts all 50 clients and every client has had at least one
  // message. Only then does a round's wait measure delivery alone, not connection setup.
  while (server.ClientCount() < kClients || std::any_of(seen.begin(), seen.end(), [](qint64 s) { return s < 0; }))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

  // This uses >= rather than ==, so a client that has already seen a later sequence still counts
  // as having this one.
  const auto allHave = [&](qint64 sequence) {
    return std::all_of(seen.begin(), seen.end(), [sequence](qint64 s) { return s >= sequence; });
  };
  constexpr int kRounds = 400;
  std::vector<double> latencies;
  // The run does 420 rounds, and the first 20 are dropped, which leaves exactly 400 samples. Even
  // rounds send speaker lists and odd rounds send vote counts.
  for (int round = 0; round < kRounds + 20; ++round) {
    const auto start = std::chrono::steady_clock::now();
    if (round % 2 == 0)
      console.Notice(QStringLiteral("speakers"), SpeakerRows(round));
    else
      console.Notice(QStringLiteral("vote"), VoteCounts(round));
    // The sequence is read right after the notice. The wait below therefore lasts until the
    // slowest of the 50 clients has caught up to it.
    const qint64 sequence = server.Sequence();
    while (!allHave(sequence)) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (round >= 20) latencies.push_back(ms);  // the first rounds warm up
  }
  std::sort(latencies.begin(), latencies.end());
  // The index is share × (n − 1), truncated. With 400 samples, p99 picks index 395 (0.99 × 399 =
  // 395.01) and the median picks index 199 (0.5 × 399 = 199.5).
  const auto at = [&](double share) { return latencies[static_cast<std::size_t>(share * static_cast<double>(latencies.size() - 1))]; };
  std::printf("api event latency p99: %.3f ms\n", at(0.99));
  std::printf("api event latency median: %.3f ms\n", at(0.5));
  return 0;
}
