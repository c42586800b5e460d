// The local API in the whole console against the simulator, with Qt's own HTTP and
// WebSocket clients: off by default, tokens guard the snapshot, a request pressed on a unit
// reaches a client as a change, a control client's floor opens the microphone on the wire
// while a viewer's is refused, each delegate's speaking time reaches the clients as it goes
// and is written with the meeting's end, and a taken port leaves the console running and says
// so.

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebSocket>

#include "api/api_server.h"
#include "app/console_app.h"
#include "console_over_simulator.h"
#include "cusim/simulator.h"
#include "dialogs/progress_dialog.h"
#include "editors/delegate_list_editor.h"
#include "widgets/db_grid.h"
#include "meeting/meeting_dashboard.h"
#include "meeting/speaking_time_sheet.h"
#include "platform/port_text.h"
#include "platform/qt_strings.h"
#include "vote/vote_dashboard.h"
#include "settings/api_tokens.h"
#include "settings/settings_store.h"
#include "support/qtest_main.h"
#include "../dialogs/when_shown.h"

namespace {

// A WebSocket client that keeps the messages it receives.
struct EventClient {
  // The connection to the events endpoint. Messages arrive only while the event loop runs, which
  // the QTRY waits in the tests provide.
  QWebSocket socket;
  // Every text message in arrival order, parsed as JSON. A message that does not parse as a JSON
  // object is stored as an empty object.
  QList<QJsonObject> received;

  // The slot is connected before open() so no early message is lost. The token travels as a bearer
  // header on the upgrade request. open() returns at once, and the handshake and first messages
  // come later through the event loop.
  EventClient(quint16 port, const QString& token) {
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
                     [this](const QString& text) { received.append(QJsonDocument::fromJson(text.toUtf8()).object()); });
    QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/v1/events").arg(port)));
    request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
    socket.open(request);
  }
  // The newest message of the type, once one has come.
  QJsonObject Last(const QString& type) const {
    // Walks from the newest message back, so the first match is the latest. When none has come yet
    // it gives an empty object, which callers test with isEmpty() inside QTRY loops.
    for (auto it = received.crbegin(); it != received.crend(); ++it)
      if (it->value(QStringLiteral("type")).toString() == type) return *it;
    return {};
  }
  // Sends the object as compact JSON as it stands. No id is added here, so callers that need to
  // match an answer set "id" themselves, as Ask does.
  void Send(const QJsonObject& command) {
    socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
  }
};

// Gets the path over plain HTTP on loopback and gives the status code, or -1 if the reply has not
// finished within 5 seconds. An empty authorization sends no header at all, which is how the
// missing-token case is made. The body is copied out only when a pointer is given.
int HttpStatus(QNetworkAccessManager& network, quint16 port, const QByteArray& authorization,
               const QString& path = QStringLiteral("/api/v1/state"), QByteArray* body = nullptr) {
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
  if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
  // The unique_ptr deletes the reply when the function returns, including on timeout.
  std::unique_ptr<QNetworkReply> reply(network.get(request));
  // The spy is attached right after get(). finished is emitted from the event loop, so it cannot
  // fire before the spy exists.
  QSignalSpy finished(reply.get(), &QNetworkReply::finished);
  if (!finished.wait(5000)) return -1;
  if (body) *body = reply->readAll();
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A record entry without what differs between two runs of the same vote: its times, its
// numbers and its place in the chain.
QJsonObject WithoutRunFields(QJsonObject entry) {
  // Removing a key that is absent does nothing, so entries lacking some of these fields still
  // compare cleanly.
  for (const char* field : {"prev", "sig", "hash", "time", "started", "serial", "voteId"}) entry.remove(QLatin1String(field));
  return entry;
}

// Searches the simulator's record of traffic for a message sent by the console with type 8
// addressed to this unit.
bool MicrophoneOpenedFor(const cusim::Simulator& sim, std::uint32_t unit) {
  for (const auto& e : sim.Transcript())
    if (e.direction == cusim::Direction::kFromConsole && e.type == 8 && e.address == unit) return true;
  return false;
}

// Looks the label up by object name. If it is not found, an empty string comes back, so the
// comparisons fail instead of dereferencing null.
QString ApiState(app::ConsoleApp& console) {
  auto* label = console.Form().findChild<QLabel*>(QStringLiteral("ApiStateLabel"));
  return label ? label->text() : QString();
}

}  // namespace

// Each slot builds its own ConsoleOverSimulator and writes into the shared settings store before
// Start(), so the console starts with those values. Each slot ends with Quit().
class ApiSimTest : public QObject {
  Q_OBJECT

  // Three present voters on units 1001-1003, the API on, the vote dashboard's delay off.
  bool StartWithVoters(ConsoleOverSimulator& f) {
    // Port 0 lets the server take any free port. The real one is read later through Api()->Port().
    auto& s = settings::Store();
    s.Write(settings::kApiEnabled, true);
    s.Write(settings::kApiPort, 0);
    s.Write(settings::kVoteResultDisplayDelayTime, 0);
    s.Write(settings::kVoteType, 0);
    if (!f.Start()) return false;
    // Both tables are emptied so only the three voters seated below exist when votes are counted.
    f.console->Tables().SeatingTable.EmptyTable();
    f.console->Tables().DelegateTable.EmptyTable();
    // Seat i goes to unit 1000+i, so seats 1–3 are units 1001–1003. PressVotes relies on this
    // mapping.
    for (int i = 1; i <= 3; ++i) SeatDelegate(*f.console, i, 1000 + i, "Voter", "V", true);
    // The result decides the test's start: false here or from Start() fails the slot. On success
    // tokens_ holds the viewer and control tokens.
    return settings::EnsureApiTokens(s, tokens_);
  }
  // Waits for the Waiting phase and for any progress dialog to close, so the dashboard is ready
  // before a vote is started through it or the API.
  static void OpenDashboard(VoteDashboard& dash) {
    dash.show();
    QTRY_COMPARE(dash.Phase(), vote::DashPhase::Waiting);
    QTRY_VERIFY(ProgressDialog::Current() == nullptr);
  }
  // codes[i] is pressed on unit 1001+i. For example, {3, 1, 3} presses 3 on 1001, 1 on 1002 and 3
  // on 1003.
  static void PressVotes(cusim::Simulator& sim, const std::vector<std::uint8_t>& codes) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const auto unit = static_cast<std::uint32_t>(1001 + i);
      // QTRY_VERIFY retries until PressVoteKey returns true, so a press refused before the vote is
      // open is tried again instead of lost.
      QTRY_VERIFY(sim.WithCentralUnit([&](cusim::CentralUnit& u) { return u.PressVoteKey(unit, codes[i]); }));
    }
  }
  // Sends the command and gives its answer.
  static QJsonObject Ask(EventClient& client, int id, QJsonObject command) {
    // The id is set here so the answer can be told apart from earlier results.
    command.insert(QStringLiteral("id"), id);
    client.Send(command);
    // The wait sits in a lambda because QTRY_COMPARE returns from the enclosing function on
    // failure, and that bare return only compiles in a void function. On failure the test is
    // marked failed and the last result is still returned.
    [&] { QTRY_COMPARE(client.Last(QStringLiteral("result"))[QStringLiteral("id")].toInt(), id); }();
    return client.Last(QStringLiteral("result"));
  }
  // Filled by StartWithVoters and used by the two vote slots. The other slots keep their own local
  // tokens.
  settings::ApiTokens tokens_;

 private slots:
  // No settings are written here, so the store's defaults decide. Either no server exists or it is
  // not listening.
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
    // The port is read only after the server listens, because port 0 is resolved to a real one
    // only then.
    QVERIFY(server && server->Listening());
    const quint16 port = server->Port();
    QVERIFY(ApiState(*f.console).contains(QString::number(port)));
    settings::ApiTokens tokens;
    QVERIFY(settings::EnsureApiTokens(s, tokens));

    QNetworkAccessManager network;
    // A missing header gives 401, and so does a well-formed token that was never stored. The
    // stored viewer token is accepted.
    QCOMPARE(HttpStatus(network, port, {}), 401);
    QCOMPARE(HttpStatus(network, port, "Bearer " + settings::NewApiToken().toLatin1()), 401);
    QCOMPARE(HttpStatus(network, port, "Bearer " + tokens.viewer.toLatin1()), 200);

    // Aino sits at seat 5 on unit 1005. The floor commands below name the seat, while the
    // simulator checks use the unit.
    SeatDelegate(*f.console, 5, 1005, "Aino", "Laine");
    // Requests are taken during a meeting.
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    f.console->ConferenceDash().StartConferenceButtonClick();
    QCOMPARE(f.console->MeetingState(), 1);
    // Both clients connect after the meeting has started. Each first receives a state message,
    // which the two waits below check for.
    EventClient viewer(port, tokens.viewer), control(port, tokens.control);
    QTRY_VERIFY(!viewer.Last(QStringLiteral("state")).isEmpty());
    QTRY_VERIFY(!control.Last(QStringLiteral("state")).isEmpty());
    QCOMPARE(viewer.Last(QStringLiteral("state"))[QStringLiteral("data")][QStringLiteral("meeting")]
                 [QStringLiteral("state")].toString(),
             QStringLiteral("running"));

    // With the manual list, the press only enters a request in the speaker list. It does not open
    // a microphone, so row 0 of the list becomes seat 5.
    f.sim->WithCentralUnit([](cusim::CentralUnit& u) { u.PressKey(1005, cusim::KeyKind::kSpeak); });
    QTRY_COMPARE(viewer.Last(QStringLiteral("speakers"))[QStringLiteral("data")][QStringLiteral("rows")][0]
                     [QStringLiteral("seat")].toInt(),
                 5);
    // The same command, with id 1, is sent by both clients. Only the control client's copy may
    // act.
    const QJsonObject floor{{QStringLiteral("id"), 1}, {QStringLiteral("type"), QStringLiteral("give_floor")},
                            {QStringLiteral("seat"), 5}};
    viewer.Send(floor);
    QTRY_VERIFY(!viewer.Last(QStringLiteral("result")).isEmpty());
    QCOMPARE(viewer.Last(QStringLiteral("result"))[QStringLiteral("error")].toString(), QStringLiteral("forbidden"));
    // Checked once the refusal has arrived, so the transcript shows no microphone message for 1005
    // at that moment.
    QVERIFY(!MicrophoneOpenedFor(*f.sim, 1005));

    control.Send(floor);
    QTRY_VERIFY(!control.Last(QStringLiteral("result")).isEmpty());
    QVERIFY(control.Last(QStringLiteral("result"))[QStringLiteral("ok")].toBool());
    // The microphone message reaches the simulator asynchronously after the ok answer, so this
    // waits for it.
    QTRY_VERIFY(MicrophoneOpenedFor(*f.sim, 1005));
    // Status panel 4 names the API client as the source of the action.
    QVERIFY(f.console->Form().StatusText(4).startsWith(QStringLiteral("Rajapinnan asiakas")));
    // The channel's new speaker reaches every client, with the seat.
    QTRY_COMPARE(viewer.Last(QStringLiteral("channels"))[QStringLiteral("data")][QStringLiteral("channels")][0]
                     [QStringLiteral("speaker")][QStringLiteral("seat")].toInt(),
                 5);
    // Nobody asks the same seat twice: its request is gone from the list.
    control.Send({{QStringLiteral("id"), 2}, {QStringLiteral("type"), QStringLiteral("give_floor")},
                  {QStringLiteral("seat"), 5}});
    // Last("result") still gives the answer with id 1 until the new one arrives, so the wait is on
    // id 2.
    QTRY_COMPARE(control.Last(QStringLiteral("result"))[QStringLiteral("id")].toInt(), 2);
    QCOMPARE(control.Last(QStringLiteral("result"))[QStringLiteral("error")].toString(),
             QStringLiteral("not_in_list"));
    QCOMPARE(control.Last(QStringLiteral("result"))[QStringLiteral("message")].toString(),
             QStringLiteral("Paikalla 5 ei ole pyyntöä listassa."));
    // The meeting is stopped through its dialog and the state reset to 0 before Quit.
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    f.console->ConferenceDash().StopConferenceButtonClick();
    f.console->SetMeetingState(0);
    f.Quit();
  }


  void speakingTimeReachesClientsAsItGoesAndIsWrittenAtTheMeetingsEnd() {
    auto& s = settings::Store();
    s.Write(settings::kSpeakerListControl, 0);  // the automatic list: a press opens a free channel
    s.Write(settings::kApiEnabled, true);
    s.Write(settings::kApiPort, 0);
    // The folder and the report written into it are removed when the slot returns. It is set as
    // the export folder so the report at the meeting's end lands where it can be counted.
    QTemporaryDir listsFolder;
    QVERIFY(listsFolder.isValid());
    const QString lists = listsFolder.path();
    s.Write(settings::kReportExportDir, lists);
    cusim::SimulatorOptions options;
    options.micOnDelay = std::chrono::milliseconds(0);
    ConsoleOverSimulator f;
    QVERIFY(f.Start(options));
    settings::ApiTokens tokens;
    QVERIFY(settings::EnsureApiTokens(s, tokens));
    f.console->Tables().SeatingTable.EmptyTable();
    f.console->Tables().DelegateTable.EmptyTable();
    SeatDelegate(*f.console, 5, 1005, "Aino", "Laine");
    // After the tables were emptied and Aino seated, she is the only delegate, so this reads her
    // id.
    const qint64 aino = f.console->Tables().DelegateTable.AsInteger("DelegateID");
    EventClient viewer(f.console->Api()->Port(), tokens.viewer);
    QTRY_VERIFY(!viewer.Last(QStringLiteral("state")).isEmpty());
    // The data of the newest speaking_time message. It is empty until one has come, so the bool
    // reads below are false.
    const auto part = [&viewer] { return viewer.Last(QStringLiteral("speaking_time"))[QStringLiteral("data")].toObject(); };
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    f.console->ConferenceDash().StartConferenceButtonClick();
    // Starting the meeting is enough to publish a running part that lists no delegates yet.
    QTRY_VERIFY(part()[QStringLiteral("running")].toBool());
    QVERIFY(part()[QStringLiteral("delegates")].toArray().isEmpty());

    // The automatic list gives Aino a free channel at her press: the clients see who speaks
    // since when, in what role.
    f.sim->WithCentralUnit([](cusim::CentralUnit& u) { u.PressKey(1005, cusim::KeyKind::kSpeak); });
    QTRY_COMPARE(part()[QStringLiteral("speaking")].toArray().size(), 1);
    const QJsonObject speaking = part()[QStringLiteral("speaking")][0].toObject();
    QCOMPARE(speaking[QStringLiteral("seat")].toInt(), 5);
    QCOMPARE(speaking[QStringLiteral("delegate_id")].toInteger(), aino);
    QCOMPARE(speaking[QStringLiteral("role")].toString(), QStringLiteral("speaker"));
    // "since" must parse as an ISO date and time.
    QVERIFY(QDateTime::fromString(speaking[QStringLiteral("since")].toString(), Qt::ISODate).isValid());

    // The delegate list editor's column counts along, as the speaker list's does.
    DelegateListEditor& editor = f.console->DelegateEditor();
    // A negative result means the column was not found.
    const int column = editor.FindDelegateColumn("SpokenTime");
    QVERIFY(column >= 0);
    const QAbstractItemModel* grid = editor.findChild<db::DbGrid*>(QStringLiteral("DelegateDBGrid"))->model();
    // The wait lasts until at least one second has been counted and shown in h:mm:ss form in row
    // 0, which is Aino's, the only row. This also makes her total at least one second.
    QTRY_COMPARE(grid->index(0, column).data().toString(), QStringLiteral("0:00:01"));

    // The meeting's end closes her speech: the last part tells her whole time, and the
    // export folder holds the report with the same figure.
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    f.console->ConferenceDash().StopConferenceButtonClick();
    // The meeting's end closes her speech, so nobody is listed as speaking any more.
    QTRY_VERIFY(!part()[QStringLiteral("running")].toBool());
    QVERIFY(part()[QStringLiteral("speaking")].toArray().isEmpty());
    const QJsonObject total = part()[QStringLiteral("delegates")][0].toObject();
    QCOMPARE(total[QStringLiteral("delegate_id")].toInteger(), aino);
    const qint64 seconds = total[QStringLiteral("speaker_seconds")].toInteger();
    // At least 1, because the grid had already shown one second before the stop.
    QVERIFY(seconds >= 1);
    // She spoke only in the speaker role, so her total equals her speaker seconds.
    QCOMPARE(total[QStringLiteral("total_seconds")].toInteger(), seconds);
    // Exactly one RTF report is written at the meeting's end.
    const QStringList written = QDir(lists).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    QCOMPARE(written.size(), 1);
    // The status panel shows the text porttext::Filled builds from message 19226 and the report's
    // full path.
    QCOMPARE(f.console->Form().StatusText(4), porttext::Filled(19226, {QDir(lists).filePath(written[0])}));
    QFile report(QDir(lists).filePath(written[0]));
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QByteArray rtf = report.readAll();
    QVERIFY(rtf.contains("Laine Aino"));
    // DurationText takes milliseconds, hence seconds * 1000. The text is compared as Latin-1 bytes
    // because the report is read raw.
    QVERIFY(rtf.contains(QString::fromStdString(meeting::DurationText(seconds * 1000)).toLatin1()));

    // The state a new client reads holds the same.
    QNetworkAccessManager network;
    QByteArray body;
    QCOMPARE(HttpStatus(network, f.console->Api()->Port(), "Bearer " + tokens.viewer.toLatin1(),
                        QStringLiteral("/api/v1/state"), &body),
             200);
    // A client reading the state over HTTP after the end sees the same total as the event stream.
    QCOMPARE(QJsonDocument::fromJson(body).object()[QStringLiteral("speaking_time")][QStringLiteral("delegates")][0]
                 [QStringLiteral("total_seconds")].toInteger(),
             seconds);
    f.console->SetMeetingState(0);
    f.Quit();
  }

  // The first run goes through the API and the second through the dashboard's buttons. The two
  // records must match apart from their run fields.
  void aVoteRunThroughTheApiIsRecordedAsOneRunFromTheWindow() {
    ConsoleOverSimulator f;
    QVERIFY(StartWithVoters(f));
    const quint16 port = f.console->Api()->Port();
    EventClient viewer(port, tokens_.viewer), control(port, tokens_.control);
    QTRY_VERIFY(!control.Last(QStringLiteral("state")).isEmpty());
    const QJsonObject start{{QStringLiteral("type"), QStringLiteral("start_vote")},
                            {QStringLiteral("subject"), QStringLiteral("Talousarvio")},
                            {QStringLiteral("duration"), 120}};
    // No vote without the dashboard open, as from the window.
    QJsonObject answer = Ask(control, 1, start);
    QCOMPARE(answer[QStringLiteral("error")].toString(), QStringLiteral("vote_window_closed"));
    QCOMPARE(answer[QStringLiteral("message")].toString(), QStr(18628));

    VoteDashboard& dash = f.console->VoteDash();
    OpenDashboard(dash);
    // Compared without waiting: the phase has already changed by the time the ok answer comes
    // back.
    QVERIFY(Ask(control, 2, start)[QStringLiteral("ok")].toBool());
    QCOMPARE(dash.Phase(), vote::DashPhase::Running);
    // A second start while running is refused, and a viewer may not end the vote.
    QCOMPARE(Ask(control, 3, start)[QStringLiteral("error")].toString(), QStringLiteral("vote_running"));
    QCOMPARE(Ask(viewer, 4, {{QStringLiteral("type"), QStringLiteral("end_vote")}})[QStringLiteral("error")].toString(),
             QStringLiteral("forbidden"));
    // Three votes, 3, 1 and 3. The checks below show two yes and one no, so in this vote 3 counts
    // as yes and 1 as no.
    PressVotes(*f.sim, {3, 1, 3});
    // An open vote's running totals reach the clients.
    QTRY_COMPARE(viewer.Last(QStringLiteral("vote"))[QStringLiteral("data")][QStringLiteral("totals")]
                     [QStringLiteral("yes")].toInt(),
                 2);
    QVERIFY(Ask(control, 5, {{QStringLiteral("type"), QStringLiteral("end_vote")}})[QStringLiteral("ok")].toBool());
    QTRY_COMPARE(dash.Phase(), vote::DashPhase::Done);
    QTRY_COMPARE(viewer.Last(QStringLiteral("vote"))[QStringLiteral("data")][QStringLiteral("phase")].toString(),
                 QStringLiteral("done"));
    const QJsonObject ended = viewer.Last(QStringLiteral("vote"))[QStringLiteral("data")].toObject();
    QCOMPARE(ended[QStringLiteral("subject")].toString(), QStringLiteral("Talousarvio"));
    QCOMPARE(ended[QStringLiteral("totals")][QStringLiteral("no")].toInt(), 1);
    QCOMPARE(ended[QStringLiteral("outcome")].toString(), QStringLiteral("carried"));
    // The broadcast carries the hash of the entry the dashboard recorded, tying the event to the
    // record.
    QCOMPARE(ended[QStringLiteral("entry_hash")].toString().toStdString(), dash.RecordEntryHash());
    QVERIFY(f.console->Form().StatusText(4).contains(QStr(18637)));

    // The same vote once more from the window's buttons.
    f.seam->PresetAnswer(modal::kYes);  // reset without printing the results
    dash.ClearVoteSystemButtonClick();
    QTRY_COMPARE(dash.Phase(), vote::DashPhase::Waiting);
    QTRY_VERIFY(ProgressDialog::Current() == nullptr);
    dash.StartVoteButtonClick();
    PressVotes(*f.sim, {3, 1, 3});
    // Waits until all three presses are counted before ending, so both runs hold the same votes.
    QTRY_COMPARE(f.console->Controller().Vote().GetVoteTally().votesMade, 3u);
    dash.VoteDoneButtonClick();
    QTRY_COMPARE(dash.Phase(), vote::DashPhase::Done);

    QNetworkAccessManager network;
    QByteArray body;
    const QByteArray bearer = "Bearer " + tokens_.viewer.toLatin1();
    // Two runs are listed, and the first is the API run, matched by its hash.
    QCOMPARE(HttpStatus(network, port, bearer, QStringLiteral("/api/v1/votes"), &body), 200);
    const QJsonArray votes = QJsonDocument::fromJson(body).object()[QStringLiteral("votes")].toArray();
    QCOMPARE(votes.size(), 2);
    QCOMPARE(votes[0][QStringLiteral("hash")].toString(), ended[QStringLiteral("entry_hash")].toString());
    // Runs are fetched by number from 1 in recording order. Number 9 does not exist and gives 404.
    QCOMPARE(HttpStatus(network, port, bearer, QStringLiteral("/api/v1/votes/1"), &body), 200);
    const QJsonObject throughApi = QJsonDocument::fromJson(body).object();
    QCOMPARE(HttpStatus(network, port, bearer, QStringLiteral("/api/v1/votes/2"), &body), 200);
    const QJsonObject fromWindow = QJsonDocument::fromJson(body).object();
    QCOMPARE(throughApi[QStringLiteral("voters")].toArray().size(), 3);
    // With times, numbers and chain links removed, the two records must be equal.
    QCOMPARE(WithoutRunFields(throughApi), WithoutRunFields(fromWindow));
    QCOMPARE(HttpStatus(network, port, bearer, QStringLiteral("/api/v1/votes/9")), 404);
    // The preset answers the prompt the exit button raises.
    f.seam->PresetAnswer(modal::kYes);
    dash.ExitVoteButtonClick();
    QTRY_VERIFY(!dash.isVisible());
    f.Quit();
  }

  void aClosedVoteTellsNoChoiceAndItsTotalsOnlyAtItsEnd() {
    ConsoleOverSimulator f;
    QVERIFY(StartWithVoters(f));
    EventClient viewer(f.console->Api()->Port(), tokens_.viewer), control(f.console->Api()->Port(), tokens_.control);
    QTRY_VERIFY(!control.Last(QStringLiteral("state")).isEmpty());
    VoteDashboard& dash = f.console->VoteDash();
    OpenDashboard(dash);
    QVERIFY(Ask(control, 1, {{QStringLiteral("type"), QStringLiteral("start_vote")},
                             {QStringLiteral("vote_type"), QStringLiteral("closed")}})[QStringLiteral("ok")]
                .toBool());
    // Marks where this vote's messages begin, so the loop below checks every later message,
    // including the cancelled run's.
    const qsizetype firstOfVote = viewer.received.size();
    // Three votes, 3, 1 and 2. While the vote runs, clients may learn only that three have voted.
    PressVotes(*f.sim, {3, 1, 2});
    QTRY_COMPARE(viewer.Last(QStringLiteral("vote"))[QStringLiteral("data")][QStringLiteral("totals")]
                     [QStringLiteral("votes_made")].toInt(),
                 3);
    // Cancelled from the API while running, then run again to its end.
    QVERIFY(Ask(control, 2, {{QStringLiteral("type"), QStringLiteral("cancel_vote")}})[QStringLiteral("ok")].toBool());
    QTRY_COMPARE(dash.Phase(), vote::DashPhase::Waiting);
    QTRY_VERIFY(ProgressDialog::Current() == nullptr);
    // The restart sends no subject and no vote type, and the result read at the end is still
    // closed.
    QVERIFY(Ask(control, 3, {{QStringLiteral("type"), QStringLiteral("start_vote")}})[QStringLiteral("ok")].toBool());
    PressVotes(*f.sim, {3, 1, 2});
    // Waits until all three votes are counted before ending, so the final totals cover them.
    QTRY_COMPARE(f.console->Controller().Vote().GetVoteTally().votesMade, 3u);
    QVERIFY(Ask(control, 4, {{QStringLiteral("type"), QStringLiteral("end_vote")}})[QStringLiteral("ok")].toBool());
    QTRY_COMPARE(viewer.Last(QStringLiteral("vote"))[QStringLiteral("data")][QStringLiteral("phase")].toString(),
                 QStringLiteral("done"));
    // No message from this vote on may carry a "voters" or "code" key anywhere in its text.
    for (qsizetype i = firstOfVote; i < viewer.received.size(); ++i) {
      const QJsonObject message = viewer.received[i];
      const QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
      QVERIFY2(!text.contains("\"voters\"") && !text.contains("\"code\""), text.constData());
      const QJsonObject data = message[QStringLiteral("data")].toObject();
      const QString phase = data[QStringLiteral("phase")].toString();
      // Messages of other types and vote messages in the ending or done phase are not held to the
      // running-totals rule.
      if (message[QStringLiteral("type")].toString() != QLatin1String("vote") || phase == QLatin1String("ending") ||
          phase == QLatin1String("done"))
        continue;
      // While it runs, only how many have voted.
      QVERIFY2(!data[QStringLiteral("totals")].toObject().contains(QStringLiteral("yes")), text.constData());
    }
    const QJsonObject ended = viewer.Last(QStringLiteral("vote"))[QStringLiteral("data")].toObject();
    QCOMPARE(ended[QStringLiteral("vote_type")].toString(), QStringLiteral("closed"));
    // The choices are revealed only now: one yes and one abstain among the three votes.
    QCOMPARE(ended[QStringLiteral("totals")][QStringLiteral("yes")].toInt(), 1);
    QCOMPARE(ended[QStringLiteral("totals")][QStringLiteral("abstain")].toInt(), 1);
    f.seam->PresetAnswer(modal::kYes);
    dash.ExitVoteButtonClick();
    QTRY_VERIFY(!dash.isVisible());
    f.Quit();
  }

  void aTakenPortLeavesTheConsoleRunningAndSaysSo() {
    // Holding a loopback port open makes it certain that the API cannot bind to it.
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
    auto& s = settings::Store();
    s.Write(settings::kApiEnabled, true);
    // The held port is written before Start so the server tries exactly that port.
    s.Write(settings::kApiPort, holder.serverPort());
    ConsoleOverSimulator f;
    QVERIFY(f.Start());
    QCOMPARE(f.console->ConnectionState(), std::uint8_t{0});
    // The server exists but is not listening, and the console goes on.
    QVERIFY(!f.console->Api()->Listening());
    // The state label reports the failed start and names the port.
    QVERIFY(ApiState(*f.console).startsWith(QStringLiteral("Rajapinta ei käynnistynyt porttiin %1").arg(holder.serverPort())));
    f.Quit();
  }
};

CONSOLE_QTEST_MAIN(ApiSimTest)
#include "api_sim_test.moc"
