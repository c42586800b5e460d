// The API server against a fake console: tokens, the hello and state, sequenced change
// events, commands by access, bad input and the slow client's bound, over real sockets
// with Qt's own clients.

#include "api/api_server.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <memory>

#include "api/api_backend.h"

namespace {

// Stands in for the console behind the server. State returns one speaker at seat 5. Execute
// records each command type it is handed and succeeds, or returns no_link with a fixed message
// when refuse is set. Change emits the backend's changed signal so the server pushes an event.
class FakeConsole : public api::ApiBackend {
 public:
  QJsonObject State() override { return {{"speakers", QJsonArray{QJsonObject{{"seat", 5}}}}}; }
  Outcome Execute(const QString& type, const QJsonObject&) override {
    executed.append(type);
    return refuse ? Outcome{"no_link", "Yhteyttä keskusyksikköön ei ole."} : Outcome{{}, "done"};
  }
  void Change(const QString& type, const QJsonObject& data) { emit changed(type, data); }
  QStringList executed;
  bool refuse = false;
};

// A WebSocket client that keeps what it receives.
struct Client {
  std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
  QList<QJsonObject> received;
  int closeCode = -1;

  // Each text frame is parsed as JSON and appended in arrival order, so tests index received by
  // position: 0 is hello, 1 is state, and answers and events follow.
  Client() {
    QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [this](const QString& text) {
      received.append(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    // closeCode stays -1 until the socket is disconnected, which is what the token renewal test
    // waits on.
    QObject::connect(socket.get(), &QWebSocket::disconnected, [this] { closeCode = socket->closeCode(); });
  }
  void Open(quint16 port, const QString& token, const QString& path = "/api/v1/events") {
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
    // An empty token sends no Authorization header at all, which is the no token case.
    if (!token.isEmpty()) request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    socket->open(request);
  }
  // Spins the event loop for up to 5 s until at least count messages have arrived; counts are
  // cumulative, so WaitFor(3) after hello and state means one more message.
  bool WaitFor(qsizetype count) {
    return QTest::qWaitFor([&] { return received.size() >= count; }, 5000);
  }
  void Send(const QJsonObject& command) {
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
  }
};

class ApiServerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick; the actual port is read back from the server after Start.
    options.port = 0;  // any free port
    // The first token acts as the viewer's and the second as the control's, as SetTokens in the
    // renewal test shows; Start returns an empty text on success.
    options.tokens = {settings::NewApiToken(), settings::NewApiToken()};
    ASSERT_TRUE(server.Start(options).isEmpty());
    port = server.Port();
  }
  // Returns the HTTP status, or -1 if no reply finishes within 5 s, keeping the body in lastBody.
  // A refused connection finishes with no status attribute, which reads as 0.
  int HttpStatus(const QString& pathAndQuery, const QByteArray& authorization = {}) {
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery)));
    if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(5000)) return -1;
    lastBody = reply->readAll();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  }

  FakeConsole console;
  api::ApiServer server{console, "0.1.0"};
  api::ApiOptions options;
  quint16 port = 0;
  QNetworkAccessManager network;
  QByteArray lastBody;

  // Sends a WebSocket's opening request by hand once connected; the answer is left unread.
  void OpenByHand(QTcpSocket& socket, const QByteArray& token, const QByteArray& path = "/api/v1/events") {
    // A bare HTTP upgrade request written over raw TCP, so tests can read the status line
    // themselves and keep a client that never reads its WebSocket frames.
    QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                         "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                         "Sec-WebSocket-Version: 13\r\n";
    if (!token.isEmpty()) request += "Authorization: Bearer " + token + "\r\n";
    request += "\r\n";
    // The request is written only once connected, and the lambda holds the socket by reference, so
    // the caller's socket must stay alive until then.
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&socket, request] { socket.write(request); });
    socket.connectToHost(QHostAddress::LocalHost, port);
  }
};

// Tokens are accepted in an Authorization: Bearer header or as a token query parameter; a
// shortened token, a Basic scheme or an unknown token gets 401 with an empty body.
TEST_F(ApiServerTest, StateNeedsAValidTokenInTheHeaderOrTheAddress) {
  const QByteArray viewer = options.tokens.viewer.toLatin1();
  struct Case {
    const char* label;
    QString path;
    QByteArray authorization;
    int status;
  } cases[] = {
      {"no token", "/api/v1/state", {}, 401},
      {"wrong token", "/api/v1/state", "Bearer " + settings::NewApiToken().toLatin1(), 401},
      {"a token cut short", "/api/v1/state", "Bearer " + viewer.left(63), 401},
      {"not bearer", "/api/v1/state", "Basic " + viewer, 401},
      {"viewer token", "/api/v1/state", "Bearer " + viewer, 200},
      {"control token in the address", "/api/v1/state?token=" + options.tokens.control, {}, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(HttpStatus(c.path, c.authorization), c.status);
    if (c.status == 401) {
      EXPECT_TRUE(lastBody.isEmpty());
    }
  }
  // lastBody now belongs to the final case, the control token in the address, so this checks that
  // an accepted request is answered with the console's state.
  EXPECT_EQ(QJsonDocument::fromJson(lastBody).object().value("speakers").toArray().size(), 1);
}

// Judged from the raw status line: a wrong token gets 401 even on an unknown path, a valid token
// on an unknown path gets 404, and only a valid token on /api/v1/events gets 101.
TEST_F(ApiServerTest, WebSocketWithoutAValidTokenGets401AndNothingElse) {
  struct Case {
    const char* label;
    QByteArray token;
    QByteArray path;
    QByteArray status;
  } cases[] = {
      {"no token", {}, "/api/v1/events", "HTTP/1.1 401"},
      {"wrong token", settings::NewApiToken().toLatin1(), "/api/v1/events", "HTTP/1.1 401"},
      {"wrong token elsewhere", settings::NewApiToken().toLatin1(), "/api/v1/other", "HTTP/1.1 401"},
      {"valid token elsewhere", options.tokens.viewer.toLatin1(), "/api/v1/other", "HTTP/1.1 404"},
      {"valid token", options.tokens.viewer.toLatin1(), "/api/v1/events", "HTTP/1.1 101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QTcpSocket socket;
    OpenByHand(socket, c.token, c.path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000));
    EXPECT_TRUE(socket.readLine().startsWith(c.status));
  }
  // Each case's socket is destroyed at the end of its iteration, including the upgraded one, so
  // the server must end with no clients.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.ClientCount() == 0; }, 5000));
}

// The first two messages are hello (carrying api 1) and then state with a seq. Each later change
// takes the next seq, so two changes after a state with seq n arrive as n + 1 and n + 2.
TEST_F(ApiServerTest, HelloAndStateThenChangesInSequence) {
  Client viewer;
  viewer.Open(port, options.tokens.viewer);
  ASSERT_TRUE(viewer.WaitFor(2));
  EXPECT_EQ(viewer.received[0].value("type").toString(), "hello");
  EXPECT_EQ(viewer.received[0].value("api").toInt(), 1);
  EXPECT_EQ(viewer.received[1].value("type").toString(), "state");
  const qint64 first = viewer.received[1].value("seq").toInteger();
  console.Change("speakers", {{"rows", QJsonArray{}}});
  console.Change("channels", {{"channels", QJsonArray{}}});
  ASSERT_TRUE(viewer.WaitFor(4));
  EXPECT_EQ(viewer.received[2].value("type").toString(), "speakers");
  EXPECT_EQ(viewer.received[2].value("seq").toInteger(), first + 1);
  EXPECT_EQ(viewer.received[3].value("seq").toInteger(), first + 2);
}

// A viewer's command is answered forbidden and never reaches Execute. A control's command is
// executed, answered ok with its own id and announced once by commandDone. A refusal passes the
// backend's error code and message through unchanged.
TEST_F(ApiServerTest, OnlyTheControlTokenActsAndARefusalCarriesTheWindowsText) {
  Client viewer, control;
  viewer.Open(port, options.tokens.viewer);
  control.Open(port, options.tokens.control);
  ASSERT_TRUE(viewer.WaitFor(2) && control.WaitFor(2));
  const QJsonObject floor{{"id", 1}, {"type", "give_floor"}, {"seat", 5}};
  viewer.Send(floor);
  ASSERT_TRUE(viewer.WaitFor(3));
  EXPECT_EQ(viewer.received[2].value("error").toString(), "forbidden");
  EXPECT_TRUE(console.executed.isEmpty());

  QSignalSpy told(&server, &api::ApiServer::commandDone);
  control.Send(floor);
  ASSERT_TRUE(control.WaitFor(3));
  EXPECT_TRUE(control.received[2].value("ok").toBool());
  EXPECT_EQ(control.received[2].value("id").toInt(), 1);
  EXPECT_EQ(told.size(), 1);

  // With refuse set, the command still reaches Execute, so executed ends with two entries; the
  // viewer's attempt is not among them.
  console.refuse = true;
  control.Send(floor);
  ASSERT_TRUE(control.WaitFor(4));
  EXPECT_FALSE(control.received[3].value("ok").toBool());
  EXPECT_EQ(control.received[3].value("error").toString(), "no_link");
  EXPECT_EQ(control.received[3].value("message").toString(), "Yhteyttä keskusyksikköön ei ole.");
  EXPECT_EQ(console.executed.size(), 2);
}

// Each bad message gets its own answer in sending order, with the id echoed when one could be
// read, and Execute is never called.
TEST_F(ApiServerTest, BadMessagesAreAnsweredAndChangeNothing) {
  Client control;
  control.Open(port, options.tokens.control);
  ASSERT_TRUE(control.WaitFor(2));
  control.socket->sendTextMessage("{not json");
  control.socket->sendTextMessage(R"({"id":2,"type":"nope"})");
  // About 70 KiB of text, large enough to be answered too_large.
  control.socket->sendTextMessage(QString(R"({"id":3,"type":"give_floor","seat":5,"x":")") +
                                  QString(70 * 1024, u'x') + "\"}");
  ASSERT_TRUE(control.WaitFor(5));
  EXPECT_EQ(control.received[2].value("error").toString(), "bad_json");
  EXPECT_EQ(control.received[3].value("error").toString(), "unknown_type");
  EXPECT_EQ(control.received[3].value("id").toInt(), 2);
  EXPECT_EQ(control.received[4].value("error").toString(), "too_large");
  EXPECT_TRUE(console.executed.isEmpty());
  // The client is still counted, so bad input does not end the connection.
  EXPECT_EQ(server.ClientCount(), 1);
}

TEST_F(ApiServerTest, AClientThatDoesNotReadIsLetGoWhileTheOthersKeepReceiving) {
  Client reader;
  reader.Open(port, options.tokens.viewer);
  ASSERT_TRUE(reader.WaitFor(2));
  // A client that opens the WebSocket by hand and then reads nothing more.
  QTcpSocket stalled;
  // A 1 KiB read buffer makes Qt stop reading from the kernel once it is full, so the server's
  // unsent data for this client keeps growing.
  stalled.setReadBufferSize(1024);
  OpenByHand(stalled, options.tokens.viewer.toLatin1());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.ClientCount() == 2; }, 5000));
  const QJsonObject big{{"pad", QString(256 * 1024, u'x')}};
  int sent = 0;
  // Far more than the bound and the system's socket buffers together.
  while (server.ClientCount() == 2 && sent < 400) {
    console.Change("speakers", big);
    ++sent;
    ASSERT_TRUE(reader.WaitFor(2 + sent));
  }
  EXPECT_EQ(server.ClientCount(), 1);
  // With the stalled client gone, the next change still reaches the reader as its newest message.
  console.Change("channels", {});
  ASSERT_TRUE(reader.WaitFor(3 + sent));
  EXPECT_EQ(reader.received.back().value("type").toString(), "channels");
}

TEST_F(ApiServerTest, AFloodOfCommandsIsSlowedDown) {
  Client control;
  control.Open(port, options.tokens.control);
  ASSERT_TRUE(control.WaitFor(2));
  constexpr int kFlood = 40;  // four times the burst, sent at once
  for (int i = 0; i < kFlood; ++i) control.Send({{"id", i}, {"type", "give_floor"}, {"seat", 5}});
  // One answer per command after hello and state; each answer is either rate_limited or the result
  // of an Execute call, so the two counts add up to the flood.
  ASSERT_TRUE(control.WaitFor(2 + kFlood));
  int limited = 0;
  for (qsizetype i = 2; i < control.received.size(); ++i)
    if (control.received[i].value("error").toString() == "rate_limited") ++limited;
  EXPECT_GT(limited, 0);
  EXPECT_EQ(console.executed.size() + limited, kFlood);
}

TEST_F(ApiServerTest, TheClientBeyondTheLimitIsRefused) {
  // Opens exactly kMaxClients raw upgrades, which stay connected while the vector holds their
  // sockets.
  std::vector<std::unique_ptr<QTcpSocket>> admitted;
  for (int i = 0; i < api::ApiServer::kMaxClients; ++i) {
    admitted.push_back(std::make_unique<QTcpSocket>());
    OpenByHand(*admitted.back(), options.tokens.viewer.toLatin1());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.ClientCount() == api::ApiServer::kMaxClients; }, 10000));
  QTcpSocket refused;
  OpenByHand(refused, options.tokens.viewer.toLatin1());
  ASSERT_TRUE(QTest::qWaitFor([&] { return refused.canReadLine(); }, 5000));
  // One more upgrade is answered 503 at the HTTP level and is not counted as a client.
  EXPECT_TRUE(refused.readLine().startsWith("HTTP/1.1 503"));
  EXPECT_EQ(server.ClientCount(), api::ApiServer::kMaxClients);
  // A place let go is a place for the next one.
  admitted.pop_back();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.ClientCount() < api::ApiServer::kMaxClients; }, 5000));
  QTcpSocket next;
  OpenByHand(next, options.tokens.viewer.toLatin1());
  ASSERT_TRUE(QTest::qWaitFor([&] { return next.canReadLine(); }, 5000));
  EXPECT_TRUE(next.readLine().startsWith("HTTP/1.1 101"));
}

// Replacing the viewer token while keeping the control token closes the connected viewer with
// kCloseUnauthorized and leaves no clients.
TEST_F(ApiServerTest, RenewedTokensLetGoOfTheirClients) {
  Client viewer;
  viewer.Open(port, options.tokens.viewer);
  ASSERT_TRUE(viewer.WaitFor(2));
  server.SetTokens({settings::NewApiToken(), options.tokens.control});
  ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.closeCode != -1; }, 5000));
  EXPECT_EQ(viewer.closeCode, api::ApiServer::kCloseUnauthorized);
  EXPECT_EQ(server.ClientCount(), 0);
}

// Start returns a non-empty message and leaves the server not listening, both on a port already
// held and with no tokens. After Stop, a request finds nothing listening and HttpStatus reads 0.
TEST_F(ApiServerTest, ATakenPortIsToldAndAStoppedServerServesNothing) {
  QTcpServer holder;
  ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
  api::ApiServer second(console, "0.1.0");
  api::ApiOptions taken = options;
  taken.port = holder.serverPort();
  EXPECT_FALSE(second.Start(taken).isEmpty());
  EXPECT_FALSE(second.Listening());
  api::ApiOptions tokenless = options;
  tokenless.tokens = {};
  EXPECT_FALSE(second.Start(tokenless).isEmpty());
  server.Stop();
  EXPECT_EQ(HttpStatus("/api/v1/state", "Bearer " + options.tokens.viewer.toLatin1()), 0);
}

}  // namespace
