// The local API in the whole console against the simulator, with Qt's own HTTP and
// WebSocket clients: off by default, tokens guard the snapshot, a request pressed on a unit
// reaches a client as a change, a control client's floor opens the microphone on the wire
// while a viewer's is refused, and a taken port leaves the console running and says so.

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebSocket>

#include "api/api_server.h"
#include "app/console_app.h"
#include "console_over_simulator.h"
#include "cusim/simulator.h"
#include "meeting/meeting_dashboard.h"
#include "settings/api_tokens.h"
#include "settings/settings_store.h"
#include "support/qtest_main.h"
#include "../dialogs/when_shown.h"

namespace {

// A WebSocket client that keeps the messages it receives.
struct EventClient {
  QWebSocket socket;
  QList<QJsonObject> received;

  EventClient(quint16 port, const QString& token) {
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
                     [this](const QString& text) { received.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(port)));
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    socket.open(request);
  }
  // The newest message of the type, once one has come.
  QJsonObject Last(const QString& type) const {
    for (auto it = received.crbegin(); it != received.crend(); ++it)
      if (it->value(QStringLiteral("type")).toString() == type) return *it;
    return {};
  }
  void Send(const QJsonObject& command) {
    socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
  }
};

int HttpStatus(QNetworkAccessManager& network, quint16 port, const QByteArray& authorization) {
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1/state").arg(port)));
  if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
  std::unique_ptr<QNetworkReply> reply(network.get(request));
  QSignalSpy finished(reply.get(), &QNetworkReply::finished);
  if (!finished.wait(5000)) return -1;
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool MicrophoneOpenedFor(const cusim::Simulator& sim, std::uint32_t unit) {
  for (const auto& e : sim.Transcript())
    if (e.direction == cusim::Direction::kFromConsole && e.type == 8 && e.address == unit) return true;
  return false;
}

QString ApiState(app::ConsoleApp& console) {
  auto* label = console.Form().findChild<QLabel*>(QStringLiteral("ApiStateLabel"));
  return label ? label->text() : QString();
}

}  // namespace

class ApiSimTest : public QObject {
  Q_OBJECT

 private slots:
  void offByDefault() {
    ConsoleOverSimulator f;
    QVERIFY(f.Start());
    QVERIFY(!f.console->Api() || !f.console->Api()->Listening());
    QCOMPARE(ApiState(*f.console), QStringLiteral("Ei käytössä"));
    f.Quit();
  }

  void tokensGuardAndAControlClientGivesTheFloorOnTheWire() {
    auto& s = settings::Store();
    s.Write(settings::kSpeakerListControl, 1);  // the manual list: the talk buttons act
    s.Write(settings::kApiEnabled, true);
    s.Write(settings::kApiPort, 0);  // any free port
    cusim::SimulatorOptions options;
    options.micOnDelay = std::chrono::milliseconds(0);
    ConsoleOverSimulator f;
    QVERIFY(f.Start(options));
    api::ApiServer* server = f.console->Api();
    QVERIFY(server && server->Listening());
    const quint16 port = server->Port();
    QVERIFY(ApiState(*f.console).contains(QString::number(port)));
    settings::ApiTokens tokens;
    QVERIFY(settings::EnsureApiTokens(s, tokens));

    QNetworkAccessManager network;
    QCOMPARE(HttpStatus(network, port, {}), 401);
    QCOMPARE(HttpStatus(network, port, "Bearer " + settings::NewApiToken().toLatin1()), 401);
    QCOMPARE(HttpStatus(network, port, "Bearer " + tokens.viewer.toLatin1()), 200);

    SeatDelegate(*f.console, 5, 1005, "Aino", "Laine");
    // Requests are taken during a meeting.
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    f.console->ConferenceDash().StartConferenceButtonClick();
    QCOMPARE(f.console->MeetingState(), 1);
    EventClient viewer(port, tokens.viewer), control(port, tokens.control);
    QTRY_VERIFY(!viewer.Last(QStringLiteral("state")).isEmpty());
    QTRY_VERIFY(!control.Last(QStringLiteral("state")).isEmpty());

    f.sim->WithCentralUnit([](cusim::CentralUnit& u) { u.PressKey(1005, cusim::KeyKind::kSpeak); });
    QTRY_COMPARE(viewer.Last(QStringLiteral("speakers"))[QStringLiteral("data")][QStringLiteral("rows")][0]
                     [QStringLiteral("seat")].toInt(),
                 5);
    const QJsonObject floor{{QStringLiteral("id"), 1}, {QStringLiteral("type"), QStringLiteral("give_floor")},
                            {QStringLiteral("seat"), 5}};
    viewer.Send(floor);
    QTRY_VERIFY(!viewer.Last(QStringLiteral("result")).isEmpty());
    QCOMPARE(viewer.Last(QStringLiteral("result"))[QStringLiteral("error")].toString(), QStringLiteral("forbidden"));
    QVERIFY(!MicrophoneOpenedFor(*f.sim, 1005));

    control.Send(floor);
    QTRY_VERIFY(!control.Last(QStringLiteral("result")).isEmpty());
    QVERIFY(control.Last(QStringLiteral("result"))[QStringLiteral("ok")].toBool());
    QTRY_VERIFY(MicrophoneOpenedFor(*f.sim, 1005));
    QVERIFY(f.console->Form().StatusText(4).startsWith(QStringLiteral("Rajapinnan asiakas")));
    // The channel's new speaker reaches every client, with the seat.
    QTRY_COMPARE(viewer.Last(QStringLiteral("channels"))[QStringLiteral("data")][QStringLiteral("channels")][0]
                     [QStringLiteral("speaker")][QStringLiteral("seat")].toInt(),
                 5);
    // Nobody asks the same seat twice: its request is gone from the list.
    control.Send({{QStringLiteral("id"), 2}, {QStringLiteral("type"), QStringLiteral("give_floor")},
                  {QStringLiteral("seat"), 5}});
    QTRY_COMPARE(control.Last(QStringLiteral("result"))[QStringLiteral("id")].toInt(), 2);
    QCOMPARE(control.Last(QStringLiteral("result"))[QStringLiteral("error")].toString(),
             QStringLiteral("not_in_list"));
    QCOMPARE(control.Last(QStringLiteral("result"))[QStringLiteral("message")].toString(),
             QStringLiteral("Paikalla 5 ei ole pyyntöä listassa."));
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    f.console->ConferenceDash().StopConferenceButtonClick();
    f.console->SetMeetingState(0);
    f.Quit();
  }

  void aTakenPortLeavesTheConsoleRunningAndSaysSo() {
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    auto& s = settings::Store();
    s.Write(settings::kApiEnabled, true);
    s.Write(settings::kApiPort, holder.serverPort());
    ConsoleOverSimulator f;
    QVERIFY(f.Start());
    QCOMPARE(f.console->ConnectionState(), std::uint8_t{0});
    QVERIFY(!f.console->Api()->Listening());
    QVERIFY(ApiState(*f.console).startsWith(QStringLiteral("Rajapinta ei käynnistynyt porttiin %1").arg(holder.serverPort())));
    f.Quit();
  }
};

CONSOLE_QTEST_MAIN(ApiSimTest)
#include "api_sim_test.moc"
