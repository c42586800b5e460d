#pragma once
// Viewers of the local API through the soak: a few WebSocket clients stay connected while one
// is let go and another connects after every vote, and each must be told every counted vote's
// result with the totals the dashboard shows.

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebSocket>
#include <deque>
#include <memory>

class SoakApiClients {
 public:
  static constexpr int kClients = 4;

  SoakApiClients(quint16 port, QString token) : port_(port), token_(std::move(token)) {
    for (int i = 0; i < kClients; ++i) Connect();
  }

  // True when every client connected before the vote ended was told its result with these
  // totals (within the limit).
  bool SawResult(int yes, int no, int abstain, int limitMs) {
    return QTest::qWaitFor(
        [&] {
          for (const Client& c : clients_) {
            const QJsonObject totals = c.lastVote.value(QStringLiteral("totals")).toObject();
            if (c.lastVote.value(QStringLiteral("phase")).toString() != QLatin1String("done") ||
                totals.value(QStringLiteral("yes")).toInt(-1) != yes ||
                totals.value(QStringLiteral("no")).toInt(-1) != no ||
                totals.value(QStringLiteral("abstain")).toInt(-1) != abstain)
              return false;
          }
          return true;
        },
        limitMs);
  }

  // The oldest client leaves; a new one connects and waits for its state.
  bool Churn(int limitMs) {
    clients_.front().socket->close();
    clients_.pop_front();
    Connect();
    return QTest::qWaitFor([&] { return clients_.back().greeted; }, limitMs);
  }

  int Connections() const { return connections_; }

 private:
  struct Client {
    std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
    QJsonObject lastVote;
    bool greeted = false;
  };

  void Connect() {
    clients_.emplace_back();
    Client& c = clients_.back();
    QObject::connect(c.socket.get(), &QWebSocket::textMessageReceived, c.socket.get(), [&c](const QString& text) {
      const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
      const QString type = message.value(QStringLiteral("type")).toString();
      if (type == QLatin1String("state")) {
        c.greeted = true;
        c.lastVote = message.value(QStringLiteral("data")).toObject().value(QStringLiteral("vote")).toObject();
      } else if (type == QLatin1String("vote")) {
        c.lastVote = message.value(QStringLiteral("data")).toObject();
      }
    });
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(port_)));
    request.setRawHeader("Authorization", "Bearer " + token_.toLatin1());
    c.socket->open(request);
    ++connections_;
  }

  quint16 port_;
  QString token_;
  std::deque<Client> clients_;  // a deque: a client's place stays put while others come and go
  int connections_ = 0;
};
