#include <QDialog>
#include <QTest>

#include "../dialogs/when_shown.h"
#include "app/console_app.h"
#include "console_over_simulator.h"
#include "cusim/simulator.h"
#include "mainwindow/list_panel.h"
#include "mainwindow/main_window.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "support/qtest_main.h"

// A meeting with speakers run from the keyboard alone, as an operator without a mouse runs
// it: F2 opens the meeting's window, F5 and Shift+F5 start and end the meeting, F6 gives
// the floor to the first of the speaker list, F7 closes the microphone opened last.
class LiveMeetingKeysTest : public QObject {
  Q_OBJECT

  ConsoleOverSimulator run_;

  MainWindow& Form() { return run_.console->Form(); }

  // Keys go to the active window, as the window manager makes a window the user turns to.
  static void Press(QWidget* window, const QKeySequence& keys) {
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
    QTest::keySequence(window, keys);
  }

  // F2 on the main window, then the keys given in the meeting's window; the time prompt a
  // start or an end asks is taken with Enter, and Escape closes the window.
  void InMeetingWindow(const QKeySequence& keys) {
    bool done = false;
    WhenShown::Next(QStringLiteral("ConferenceDashForm"), [&done, keys](QWidget* dash) {
      WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* prompt) {
        Press(prompt, QKeySequence(Qt::Key_Return));
      });
      Press(dash, keys);
      Press(dash, QKeySequence(Qt::Key_Escape));
      done = true;
    });
    Press(&Form(), QKeySequence(Qt::Key_F2));
    QTRY_VERIFY(done);
  }

  void Speak(std::uint32_t unit) {
    QVERIFY(run_.sim->WithCentralUnit([unit](cusim::CentralUnit& u) { return u.PressKey(unit, cusim::KeyKind::kSpeak); }));
  }

 private slots:
  void initTestCase() {
    settings::Store().Write(settings::kSpeakerListControl, 1);  // the manual list: the operator gives the floor
    QVERIFY(run_.Start());
    QTRY_COMPARE(run_.console->ConnectionState(), 0);
    SeatDelegate(*run_.console, 5, 1005, "Aino", "Laine");
    SeatDelegate(*run_.console, 6, 1006, "Eero", "Virta");
    Form().show();
  }
  void cleanupTestCase() { run_.Quit(); }

  void aMeetingWithSpeakersRunsFromTheKeys() {
    InMeetingWindow(QKeySequence(Qt::Key_F5));
    QCOMPARE(run_.console->MeetingState(), 1);

    Press(&Form(), QKeySequence(Qt::Key_F6));  // nobody has asked yet: told, nothing sent
    QCOMPARE(Form().StatusText(4), QStr(18660));
    Speak(1005);
    Speak(1006);
    QTRY_COMPARE(Form().SpeakerPanel()->Model().Count(), 2);
    Press(&Form(), QKeySequence(Qt::Key_F6));
    QTRY_VERIFY(Form().CurrentSpeakers().contains(QStringLiteral("Laine")));
    Press(&Form(), QKeySequence(Qt::Key_F6));
    QTRY_VERIFY(Form().CurrentSpeakers().contains(QStringLiteral("Virta")));
    QVERIFY(Form().CurrentSpeakers().contains(QStringLiteral("Laine")));

    // The microphone opened last goes first, then the one before it.
    Press(&Form(), QKeySequence(Qt::Key_F7));
    QTRY_VERIFY(!Form().CurrentSpeakers().contains(QStringLiteral("Virta")));
    QVERIFY(Form().CurrentSpeakers().contains(QStringLiteral("Laine")));
    Press(&Form(), QKeySequence(Qt::Key_F7));
    QTRY_VERIFY(Form().CurrentSpeakers().isEmpty());
    Press(&Form(), QKeySequence(Qt::Key_F7));
    QCOMPARE(Form().StatusText(4), QStr(18661));

    InMeetingWindow(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    QCOMPARE(run_.console->MeetingState(), 0);
    // Outside a meeting the floor keys do nothing.
    Speak(1005);
    Press(&Form(), QKeySequence(Qt::Key_F6));
    QVERIFY(Form().CurrentSpeakers().isEmpty());
  }
};

CONSOLE_QTEST_MAIN(LiveMeetingKeysTest)
#include "live_meeting_keys_test.moc"
