#pragma once
// The local API's server: HTTP (GET /api/v1/state, /api/v1/votes[/{serial}]) and the WebSocket /api/v1/events on one
// port. A WebSocket client gets a `hello` and one `state`, then one message per change, each
// with a sequence number, so a gap shows; a control client's commands go to the backend.
// Everything runs on the user-interface thread without waiting: sockets only queue bytes, and
// a client whose queue passes a bound is let go.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

#include "api/api_access.h"
#include "settings/api_tokens.h"

class QHttpServerRequest;
class QHttpServerResponder;
class QTcpServer;
class QTcpSocket;
class QWebSocket;

namespace api {

class ApiBackend;
class ApiHttpServer;

struct ApiOptions {
  quint16 port = 8765;
  bool localOnly = true;  // 127.0.0.1; otherwise every address of this machine
  settings::ApiTokens tokens;
};

class ApiServer : public QObject {
  Q_OBJECT

 public:
  static constexpr int kApiVersion = 1;
  static constexpr int kMaxClients = 64;
  // A command message's largest size.
  static constexpr qsizetype kMaxCommandBytes = 64 * 1024;
  // A client whose unsent events pass this many bytes is disconnected.
  static constexpr qint64 kMaxQueuedBytes = 4 * 1024 * 1024;
  // A client's commands: this many at once, then this many a second (a token bucket).
  static constexpr double kCommandBurst = 10;
  static constexpr double kCommandsPerSecond = 5;
  // WebSocket close codes (the 4000 range is the application's own).
  static constexpr int kCloseUnauthorized = 4401;
  static constexpr int kCloseNotFound = 4404;
  static constexpr int kCloseTooManyClients = 4429;
  static constexpr int kCloseTooSlow = 4408;

  ApiServer(ApiBackend& backend, QString consoleVersion, QObject* parent = nullptr);
  ~ApiServer() override;

  // Listens on the port; an empty text when it does, else the system's reason. Without both
  // tokens it serves nothing and says so.
  QString Start(const ApiOptions& options);
  // Stops listening and lets every client go.
  void Stop();
  bool Listening() const;
  // The port listened on (the one asked for, or the one given when 0 was asked).
  quint16 Port() const;
  // New tokens: the clients that came with an old one are let go.
  void SetTokens(const settings::ApiTokens& tokens);
  int ClientCount() const { return static_cast<int>(clients_.size()); }
  qint64 Sequence() const { return sequence_; }

 signals:
  // A control client's command was done: what was done, as the operator is told it (the
  // command's type when the console has no text for it).
  void commandDone(const QString& told);

 private:
  friend class ApiHttpServer;
  struct Client {
    QWebSocket* socket;
    QString token;
    Access access;
    double commandAllowance = kCommandBurst;
    QElapsedTimer sinceRefill;
  };
  // Takes one command from the client's allowance; false when it has none left now.
  static bool TakeCommandAllowance(Client& client);

  // Every HTTP request, a WebSocket's opening one too: answered here, or (a WebSocket with a
  // valid token on the events address) left to the WebSocket server when true is returned.
  bool HandleRequest(const QHttpServerRequest& request, QTcpSocket* socket);
  // GET /api/v1/votes and /api/v1/votes/{serial}.
  void AnswerVotes(const QString& path, QHttpServerResponder& responder);
  // A WebSocket refused by HandleRequest: why, as an HTTP status.
  void RefuseWebSocket(const QHttpServerRequest& request, QTcpSocket* socket);
  void AcceptWebSockets();
  void Admit(QWebSocket* socket);
  void Drop(QWebSocket* socket, int closeCode, const QString& reason);
  void Publish(const QString& type, const QJsonObject& data);
  void Send(Client& client, const QJsonObject& message);
  void CommandReceived(QWebSocket* socket, const QString& text);
  Client* Find(QWebSocket* socket);
  QJsonObject Hello() const;

  ApiBackend& backend_;
  QString consoleVersion_;
  ApiOptions options_;
  std::unique_ptr<ApiHttpServer> http_;
  QTcpServer* tcp_ = nullptr;  // owned by http_ once bound
  std::vector<Client> clients_;
  qint64 sequence_ = 0;
};

}  // namespace api
