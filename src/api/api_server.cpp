/*
 * Serves the local API on one TCP listener: plain GET reads of state, votes, the web view page and
 * the seat picture, plus a WebSocket event stream. ApiHttpServer sends every request to
 * HandleRequest and sends refused upgrades to RefuseWebSocket; accepted upgrades arrive through
 * AcceptWebSockets and Admit, which adds them to clients_. A client first gets a hello and the
 * full state, then each backend change through Publish, numbered by sequence_. Its commands pass
 * through CommandReceived: shape, access, rate, then the backend. SetTokens re-judges the
 * connected clients.
 */
#include "api/api_server.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <algorithm>

#include "api/api_backend.h"
#include "api/api_command.h"
#include "api/recorded_votes.h"
#include "api/web_view.h"

namespace api {
namespace {

const QString kEventsPath = QStringLiteral("/api/v1/events");
const QString kStatePath = QStringLiteral("/api/v1/state");
const QString kVotesPath = QStringLiteral("/api/v1/votes");
using Status = QHttpServerResponder::StatusCode;

// The Upgrade header value is compared without case, so "WebSocket" also counts.
bool IsWebSocket(const QHttpServerRequest& request) {
  return request.value(QByteArrayLiteral("Upgrade")).compare(QByteArrayLiteral("websocket"), Qt::CaseInsensitive) == 0;
}

// Every message the server sends carries its type and a sequence number.
QJsonObject Message(const QString& type, qint64 sequence) {
  return {{QStringLiteral("type"), type}, {QStringLiteral("seq"), sequence}};
}

}  // namespace

// Qt's HTTP server with the API's own request handling.
class ApiHttpServer : public QAbstractHttpServer {
 public:
  explicit ApiHttpServer(ApiServer& api) : api_(api) {}
  using QAbstractHttpServer::makeResponder;

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    return api_.HandleRequest(request, socket);
  }
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
    api_.RefuseWebSocket(request, socket);
  }

 private:
  ApiServer& api_;
};

// The connection to changed lasts as long as the server. Before Start or after Stop, Publish still
// increments sequence_ but has no clients to send to.
ApiServer::ApiServer(ApiBackend& backend, QString consoleVersion, QObject* parent)
    : QObject(parent), backend_(backend), consoleVersion_(std::move(consoleVersion)) {
  connect(&backend_, &ApiBackend::changed, this, &ApiServer::Publish);
}

ApiServer::~ApiServer() { Stop(); }

QString ApiServer::Start(const ApiOptions& options) {
  // A second Start first drops all clients and the old listener. An empty token refuses to start
  // and leaves the old options as they were.
  Stop();
  if (options.tokens.viewer.isEmpty() || options.tokens.control.isEmpty())
    return QStringLiteral("no tokens");
  options_ = options;
  auto tcp = std::make_unique<QTcpServer>();
  // localOnly binds to loopback only, otherwise to every interface. Port 0 lets the system pick a
  // free port, which Port() then reports.
  if (!tcp->listen(options.localOnly ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::Any),
                   options.port))
    return tcp->errorString();
  http_ = std::make_unique<ApiHttpServer>(*this);
  connect(http_.get(), &QAbstractHttpServer::newWebSocketConnection, this, &ApiServer::AcceptWebSockets);
  // Ownership moves out of the unique_ptr before bind, because the HTTP server becomes the
  // listener's parent and deletes it with itself.
  tcp_ = tcp.release();
  http_->bind(tcp_);  // the server takes the listener as its child
  return {};
}

void ApiServer::Stop() {
  while (!clients_.empty()) Drop(clients_.back().socket, QWebSocketProtocol::CloseCodeGoingAway, {});
  http_.reset();
  // The listener died with http_, so only the raw pointer is left to clear.
  tcp_ = nullptr;
}

bool ApiServer::Listening() const { return tcp_ != nullptr && tcp_->isListening(); }

quint16 ApiServer::Port() const { return Listening() ? tcp_->serverPort() : 0; }

void ApiServer::SetTokens(const settings::ApiTokens& tokens) {
  options_.tokens = tokens;
  // Collected first and dropped afterwards, because Drop erases from clients_. A client whose
  // token now gives a different access, whether less or more, is closed; it has to connect again.
  std::vector<QWebSocket*> stale;
  for (const Client& client : clients_)
    if (AccessOf(client.token, tokens) != client.access) stale.push_back(client.socket);
  for (QWebSocket* socket : stale) Drop(socket, kCloseUnauthorized, QStringLiteral("unauthorized"));
}

bool ApiServer::HandleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  const Access access =
      AccessOf(PresentedToken(request.value(QByteArrayLiteral("Authorization")), request.url()), options_.tokens);
  // An upgrade is accepted only when Admit would take it. A false return makes the server call
  // missingHandler, which is RefuseWebSocket here.
  if (IsWebSocket(request))
    return access != Access::None && request.url().path() == kEventsPath && ClientCount() < kMaxClients;
  QHttpServerResponder responder = ApiHttpServer::makeResponder(request, socket);
  const QString path = request.url().path();
  // Any path under /api/v1/votes/ counts as known here; AnswerVotes decides whether the serial
  // exists.
  const bool known = path == kStatePath || path == kVotesPath || path.startsWith(kVotesPath + QLatin1Char('/')) ||
                     path == kWebViewPath || path == kSeatViewPath;
  // The checks run in order: no token gives 401 for every path, then an unknown path gives 404,
  // then a method other than GET gives 405.
  if (access == Access::None) {
    responder.write(Status::Unauthorized);
  } else if (!known) {
    responder.write(Status::NotFound);
  } else if (request.method() != QHttpServerRequest::Method::Get) {
    responder.write(Status::MethodNotAllowed);
  } else if (path == kWebViewPath) {
    responder.write(WebViewPage(), {{"Content-Type", kWebViewContentType},
                                    {"Content-Security-Policy", kWebViewSecurityPolicy},
                                    {"Referrer-Policy", "no-referrer"},
                                    {"Cache-Control", "no-store"},
                                    {"X-Content-Type-Options", "nosniff"}});
  } else if (path == kSeatViewPath) {
    const QByteArray png = backend_.SeatViewPicture();
    if (png.isEmpty())
      responder.write(Status::NotFound);
    else
      responder.write(png, {{"Content-Type", "image/png"}, {"Cache-Control", "no-store"}});
  } else if (path == kStatePath) {
    QJsonObject state = backend_.State();
    // The state carries the sequence number of the last published change, the same counter that
    // event messages carry.
    state.insert(QStringLiteral("seq"), sequence_);
    responder.write(QJsonDocument(state));
  } else {
    AnswerVotes(path, responder);
  }
  return true;
}

void ApiServer::AnswerVotes(const QString& path, QHttpServerResponder& responder) {
  const std::optional<QJsonArray> votes = backend_.RecordedVotes();
  // An unreadable record gives 503 with a JSON error body rather than an empty list.
  if (!votes) {
    responder.write(QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("record_unreadable")}}),
                    Status::ServiceUnavailable);
    return;
  }
  if (path == kVotesPath) {
    responder.write(QJsonDocument(VoteList(*votes)));
    return;
  }
  bool number = false;
  // The text after "/api/v1/votes/" must be a number: "/api/v1/votes/12" looks up serial 12, while
  // "abc" or an empty rest gives 404.
  const int serial = path.mid(kVotesPath.size() + 1).toInt(&number);
  const std::optional<QJsonObject> vote = number ? VoteOfSerial(*votes, serial) : std::nullopt;
  if (vote)
    responder.write(QJsonDocument(*vote));
  else
    responder.write(Status::NotFound);
}

void ApiServer::RefuseWebSocket(const QHttpServerRequest& request, QTcpSocket* socket) {
  const Access access =
      AccessOf(PresentedToken(request.value(QByteArrayLiteral("Authorization")), request.url()), options_.tokens);
  // Refused for the same reasons and in the same order as HandleRequest, so the status left here
  // at the end is the client limit.
  Status status = Status::ServiceUnavailable;  // the client limit
  if (access == Access::None)
    status = Status::Unauthorized;
  else if (request.url().path() != kEventsPath)
    status = Status::NotFound;
  ApiHttpServer::makeResponder(request, socket).write(status);
}

void ApiServer::AcceptWebSockets() {
  while (http_ && http_->hasPendingWebSocketConnections()) Admit(http_->nextPendingWebSocketConnection().release());
}

void ApiServer::Admit(QWebSocket* socket) {
  // The server becomes the socket's parent, so the socket is deleted with the server if it is not
  // dropped first.
  socket->setParent(this);
  // A message above the command limit is still read whole (and answered) up to this bound.
  socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(4 * kMaxCommandBytes));
  const auto refuse = [socket](int code, const QString& reason) {
    socket->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
    socket->deleteLater();
  };
  const QString token = PresentedToken(socket->request().rawHeader("Authorization"), socket->requestUrl());
  const Access access = AccessOf(token, options_.tokens);
  // The checks of HandleRequest run again on the socket's own request. Each refusal has its own
  // close code, and the socket is deleted later.
  if (access == Access::None) return refuse(kCloseUnauthorized, QStringLiteral("unauthorized"));
  if (socket->requestUrl().path() != kEventsPath) return refuse(kCloseNotFound, QStringLiteral("not_found"));
  if (ClientCount() >= kMaxClients) return refuse(kCloseTooManyClients, QStringLiteral("too_many_clients"));
  // A new client starts with a full command allowance, and its refill timer starts now.
  clients_.push_back({socket, token, access, kCommandBurst, {}});
  clients_.back().sinceRefill.start();
  // Close code 0 makes Drop send no close frame to a peer that is already gone.
  connect(socket, &QWebSocket::disconnected, this, [this, socket] { Drop(socket, 0, {}); });
  connect(socket, &QWebSocket::textMessageReceived, this,
          [this, socket](const QString& text) { CommandReceived(socket, text); });
  connect(socket, &QWebSocket::binaryMessageReceived, this,
          [this, socket](const QByteArray& bytes) { CommandReceived(socket, QString::fromUtf8(bytes)); });
  Client& client = clients_.back();
  // Hello and state both carry the current sequence_, so the first event afterwards is numbered
  // one higher.
  Send(client, Hello());
  QJsonObject state = Message(QStringLiteral("state"), sequence_);
  state.insert(QStringLiteral("data"), backend_.State());
  Send(client, state);
}

QJsonObject ApiServer::Hello() const {
  QJsonObject hello = Message(QStringLiteral("hello"), sequence_);
  hello.insert(QStringLiteral("api"), kApiVersion);
  hello.insert(QStringLiteral("console"), consoleVersion_);
  hello.insert(QStringLiteral("capabilities"),
               QJsonArray{QStringLiteral("state"), QStringLiteral("events"), QStringLiteral("commands")});
  return hello;
}

void ApiServer::Drop(QWebSocket* socket, int closeCode, const QString& reason) {
  const auto it = std::find_if(clients_.begin(), clients_.end(), [socket](const Client& c) { return c.socket == socket; });
  // A socket that is not a client is ignored, so a second Drop of the same socket does nothing.
  if (it == clients_.end()) return;
  clients_.erase(it);
  // Its signals are cut from the server first, so its disconnected signal after the close does not
  // call Drop again.
  socket->disconnect(this);
  if (closeCode != 0) socket->close(static_cast<QWebSocketProtocol::CloseCode>(closeCode), reason);
  socket->deleteLater();
}

ApiServer::Client* ApiServer::Find(QWebSocket* socket) {
  const auto it = std::find_if(clients_.begin(), clients_.end(), [socket](const Client& c) { return c.socket == socket; });
  return it == clients_.end() ? nullptr : &*it;
}

void ApiServer::Publish(const QString& type, const QJsonObject& data) {
  // Each change raises the sequence by exactly one, whether or not any client is connected.
  QJsonObject message = Message(type, ++sequence_);
  message.insert(QStringLiteral("data"), data);
  const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
  std::vector<QWebSocket*> slow;
  for (Client& client : clients_) {
    // A client whose unsent bytes exceed kMaxQueuedBytes does not get this message. It is
    // collected and dropped after the loop, because Drop erases from clients_.
    if (client.socket->bytesToWrite() > kMaxQueuedBytes) {
      slow.push_back(client.socket);
      continue;
    }
    client.socket->sendTextMessage(text);
  }
  for (QWebSocket* socket : slow) Drop(socket, kCloseTooSlow, QStringLiteral("too_slow"));
}

void ApiServer::Send(Client& client, const QJsonObject& message) {
  client.socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

bool ApiServer::TakeCommandAllowance(Client& client) {
  // restart returns the milliseconds since the last call and resets the timer, so each elapsed
  // interval is credited only once. The allowance is capped at kCommandBurst, and a refused call
  // keeps its credit.
  const double seconds = static_cast<double>(client.sinceRefill.restart()) / 1000.0;
  client.commandAllowance = std::min(kCommandBurst, client.commandAllowance + seconds * kCommandsPerSecond);
  if (client.commandAllowance < 1) return false;
  client.commandAllowance -= 1;
  return true;
}

void ApiServer::CommandReceived(QWebSocket* socket, const QString& text) {
  Client* client = Find(socket);
  if (client == nullptr) return;
  // Checks run in order: shape, then control access (a viewer gets forbidden), then rate, then the
  // backend. So only well-formed commands from control clients spend allowance.
  const ParsedCommand command = ParseCommand(text.toUtf8(), kMaxCommandBytes);
  QJsonObject answer{{QStringLiteral("type"), QStringLiteral("result")}, {QStringLiteral("id"), command.id}};
  ApiBackend::Outcome outcome{command.error, {}};
  if (outcome.error.isEmpty() && client->access != Access::Control) outcome.error = QStringLiteral("forbidden");
  if (outcome.error.isEmpty() && !TakeCommandAllowance(*client)) outcome.error = QStringLiteral("rate_limited");
  if (outcome.error.isEmpty()) outcome = backend_.Execute(command.type, command.fields);
  if (outcome.error.isEmpty()) {
    answer.insert(QStringLiteral("ok"), true);
    // Listeners get the backend's message when it has one, otherwise the command type.
    emit commandDone(outcome.message.isEmpty() ? command.type : outcome.message);
  } else {
    answer.insert(QStringLiteral("ok"), false);
    answer.insert(QStringLiteral("error"), outcome.error);
    // The field is present only for bad_field, the one error that names a field.
    if (!command.field.isEmpty()) answer.insert(QStringLiteral("field"), command.field);
    if (!outcome.message.isEmpty()) answer.insert(QStringLiteral("message"), outcome.message);
  }
  // The backend may have let this client go (a token renewed meanwhile): look again.
  if (Client* still = Find(socket)) Send(*still, answer);
}

}  // namespace api
