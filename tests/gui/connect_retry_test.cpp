/*
 * Drives the console against the simulator to check that it reconnects without the operator, and
 * checks the back-off whose waits decide when each try comes. In each GUI test the port is written
 * to the settings store first and a MessageBoxSeam records message boxes instead of letting them
 * block. The form is then created, and the test ends with QuitWithoutQuestions before FormDestroy.
 * WhenShown::Next is armed before the click that opens a modal dialog, so the dialog is answered
 * as soon as it appears.
 */
#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include "../dialogs/when_shown.h"
#include "app/connect_retry.h"
#include "app/console_app.h"
#include "configure/settings_dialog.h"
#include "console_over_simulator.h"
#include "controller/conference_controller.h"
#include "cusim/simulator.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "meeting/meeting_dashboard.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "support/qtest_main.h"

// The console connects by itself once the central unit can be reached: a port that appears
// after the start, a central unit that answers again after a silence.
class ConnectRetryTest : public QObject {
  Q_OBJECT

  static constexpr int kWithinBackOffMs = 15000;  // the first tries: 1 + 2 + 4 s and their waits

  // Counts the recorded messages whose text begins with start, so a test can count one kind of
  // message whatever detail follows its opening words.
  static int Count(const dialogs::MessageBoxSeam& seam, const QString& start) {
    int count = 0;
    for (const auto& shown : seam.Shown()) count += shown.text.startsWith(start) ? 1 : 0;
    return count;
  }
  // Looks up an action of the main form by its object name; findChild returns null when no child
  // has that name.
  static QAction* Entry(app::ConsoleApp& console, const char* name) {
    return console.Form().findChild<QAction*>(QString::fromLatin1(name));
  }

 private slots:
  // Traced with limits of 1 s and 30 s, the waits go 1000, 2000, 4000, 8000 and 16000; the next,
  // 32000, is capped to 30000 and stays there. Reset starts again at the lower limit, and limits
  // of zero give a one-second wait each time.
  void waitsDoubleUpToTheLongest() {
    using std::chrono::milliseconds;
    app::ConnectBackOff backOff;
    backOff.SetLimits(milliseconds(1000), milliseconds(30000));
    std::vector<long> waits;
    for (int i = 0; i < 7; ++i) waits.push_back(static_cast<long>(backOff.Next().count()));
    QCOMPARE(waits, (std::vector<long>{1000, 2000, 4000, 8000, 16000, 30000, 30000}));
    backOff.Reset();
    QCOMPARE(backOff.Next().count(), 1000);
    backOff.SetLimits(milliseconds(0), milliseconds(0));  // nonsense settings: a second every time
    QCOMPARE(backOff.Next().count(), 1000);
    QCOMPARE(backOff.Next().count(), 1000);
  }

  // The configured port path points at nothing when the console starts, so it starts disconnected
  // with a retry scheduled; only then is a link to the simulator created at that path.
  void aPortThatAppearsAfterTheStartIsConnectedWithoutTheOperator() {
    cusim::Simulator sim;
    QVERIFY(sim.Open());
    QVERIFY(sim.Start());
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("cu-link"));
    settings::Store().Write(settings::kComPort, port);
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    // State 1 comes here with a pending retry, and the link panel names the time of the next try.
    QCOMPARE(console.ConnectionState(), std::uint8_t{1});
    QVERIFY(console.ConnectRetryPending());
    QVERIFY(console.Form()
                .StatusText(MainWindow::kLinkPanel)
                .contains(QStringLiteral("yritetään uudelleen klo")));

    // QFile::link makes a symbolic link, so a later retry opens the simulator's end at the
    // configured path. QTRY keeps the event loop running until the state reaches 0 or the back-off
    // window runs out.
    QVERIFY(QFile::link(QString::fromStdString(sim.ConsolePath()), port));
    QTRY_COMPARE_WITH_TIMEOUT(console.ConnectionState(), std::uint8_t{0}, kWithinBackOffMs);
    QVERIFY(console.Controller().Running());
    QVERIFY(!console.PortInvalid());
    QVERIFY(!console.ConnectRetryPending());
    QVERIFY(Entry(console, "CentralUnitSettingsMenu")->isEnabled());
    QCOMPARE(seam.Shown().size(), std::size_t{1});  // only the start-up's message
    QVERIFY(console.Form()
                .StatusText(MainWindow::kLinkPanel)
                .startsWith(QStringLiteral("Yhteys keskusyksikköön")));
    // Taken up as at start: the whole handshake with the vote keys off, then requests
    // cancelled and vote mode left.
    const auto types = ConsoleTypes(sim);
    // The first three message types sent after the connection must match exactly. From the first
    // 76 on, the next four types must follow in this order, and the size check keeps the
    // four-element copy inside the transcript.
    const std::vector<std::uint8_t> head(types.begin(), types.begin() + 3);
    QCOMPARE(head, (std::vector<std::uint8_t>{40, 5, 22}));
    const auto last = std::find(types.begin(), types.end(), std::uint8_t{76});
    QVERIFY(types.end() - last >= 4);
    QCOMPARE(std::vector<std::uint8_t>(last, last + 4), (std::vector<std::uint8_t>{76, 49, 9, 16}));
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }

  // A meeting is started while connected, and then the simulator stops answering. After the
  // settings dialog has been opened and cancelled, with Yes preset for the question asked during a
  // meeting, the console is disconnected with a retry pending.
  void aCentralUnitSilentThroughTheSettingsComesBackDuringTheMeeting() {
    cusim::Simulator sim;
    QVERIFY(sim.Open());
    QVERIFY(sim.Start());
    settings::Store().Write(settings::kComPort, QString::fromStdString(sim.ConsolePath()));
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    QCOMPARE(console.ConnectionState(), std::uint8_t{0});
    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"),
                    [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    console.ConferenceDash().StartConferenceButtonClick();
    QCOMPARE(console.MeetingState(), 1);

    sim.SetAnswering(false);
    seam.PresetAnswer(modal::kYes);  // changes during the meeting: go on
    WhenShown::Next(QStringLiteral("TConfigure"),
                    [](QWidget* w) { static_cast<SettingsDialog*>(w)->CancelClick(); });
    console.ConfigureMenuClick();
    // The no-connection message is matched by its start, so the count stays correct whatever
    // detail the message adds.
    const QString noConnection = QStr(120);
    QCOMPARE(console.ConnectionState(), std::uint8_t{1});
    QCOMPARE(Count(seam, noConnection), 1);
    QVERIFY(!console.Controller().Running());
    QVERIFY(console.ConnectRetryPending());
    // The meeting can be ended; a vote cannot start, and its entry says why.
    QVERIFY(Entry(console, "ControlConferenceMenu")->isEnabled());
    QVERIFY(!Entry(console, "ControlVoteMenu")->isEnabled());
    QCOMPARE(Entry(console, "ControlVoteMenu")->toolTip(), QStr(18872));

    // Once the simulator answers again, the retry reconnects within the back-off window without a
    // further message. The vote entry is enabled again, and its tooltip no longer gives the
    // reason.
    sim.SetAnswering(true);
    QTRY_COMPARE_WITH_TIMEOUT(console.ConnectionState(), std::uint8_t{0}, kWithinBackOffMs);
    QVERIFY(console.Controller().Running());  // polling again
    QCOMPARE(Count(seam, noConnection), 1);   // the tries themselves say nothing
    QVERIFY(Entry(console, "ControlVoteMenu")->isEnabled());
    QVERIFY(Entry(console, "ControlVoteMenu")->toolTip() != QStr(18872));

    WhenShown::Next(QStringLiteral("DialogPromptTimeForm"),
                    [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    console.ConferenceDash().StopConferenceButtonClick();
    QCOMPARE(console.MeetingState(), 3);
    // Clearing the ended state 3 lets the quit go ahead without a refusal.
    console.SetMeetingState(0);
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }
};

CONSOLE_QTEST_MAIN(ConnectRetryTest)
#include "connect_retry_test.moc"
