/*
 * Starts the whole console against the simulator, or against a port that cannot be opened, and
 * checks what the operator sees and what is sent to the central unit. It covers the about box,
 * command-line parsing and the choice of language, and a meeting with key presses. It also covers
 * the access password, old firmware, a silent unit, unsaved editor records, a quiet quit, a
 * missing or refused port, a second start and the window-button popup. A MessageBoxSeam records
 * messages and takes preset answers in order, and WhenShown::Next answers a dialog ahead of the
 * call that shows it. Each test shares the settings store, so a test that changes the language or
 * the password sets it back before it ends.
 */
#include <QContextMenuEvent>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QMessageBox>
#include <QTableView>
#include <QToolBar>
#include <QTest>

#include "app/about_dialog.h"
#include "app/console_app.h"
#include "app/program_entry.h"
#include "platform/single_instance.h"
#include "editors/delegate_list_editor.h"
#include "editors/seating_list_editor.h"
#include "meeting/meeting_dashboard.h"
#include "cusim/simulator.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "platform/paths.h"
#include "platform/port_text.h"
#include "common/string_table.h"
#include "seatviews/seat_view_store.h"
#include "platform/qt_strings.h"
#include "settings/password.h"
#include "settings/settings_store.h"
#include "dialogs/input_string_dialog.h"
#include "../dialogs/when_shown.h"
#include "console_over_simulator.h"
#include "support/isolated_env.h"
#include "support/refused_path.h"
#include "support/qtest_main.h"

// The whole console started against the simulator, as the program starts it.
class ConsoleAppTest : public QObject {
  Q_OBJECT

 private slots:
  // The close button rejects the dialog, so exec returns Rejected; the labels are read afterwards
  // from the dialog object, which still exists. The version label must be string 9010 followed by
  // the version set just before.
  void aboutBoxNamesTheProgramItsVersionAndLibrariesAndCloses() {
    QApplication::setApplicationVersion(QStringLiteral("9.8.7"));
    AboutDialog about;
    WhenShown::Next(QStringLiteral("AboutForm"), [](QWidget* w) {
      w->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    });
    QCOMPARE(about.exec(), int(QDialog::Rejected));
    const auto text = [&about](const char* label) {
      return about.findChild<QLabel*>(QLatin1String(label))->text();
    };
    QCOMPARE(text("ProgramNameLabel"), app::kApplicationTitle);
    QCOMPARE(text("VersionLabel"), QStr(9010) + QStringLiteral("9.8.7"));
    // Each library must be named; Qt is checked with the version that is running, the others only
    // by their name and a space.
    for (const QString& library : {QStringLiteral("Qt ") + QLatin1String(qVersion()), QStringLiteral("SQLite "),
                                   QStringLiteral("libxlsxwriter "), QStringLiteral("libsodium ")})
      QVERIFY2(text("LibrariesLabel").contains(library), qPrintable(library));
  }

  // CommandLine returns no value when the program should go on to start and 0 when it has answered
  // an option and should exit. It returns 1 when the record check ran on a file that does not
  // exist, and 2 for arguments it refuses.
  void commandLineTakesHelpAndRefusesEverythingElse() {
    QCOMPARE(app::CommandLine({}), std::optional<int>());
    QCOMPARE(app::CommandLine({QStringLiteral("--help")}), std::optional<int>(0));
    QCOMPARE(app::CommandLine({QStringLiteral("--version")}), std::optional<int>(0));
    QCOMPARE(app::CommandLine({QStringLiteral("--version"), QStringLiteral("x")}), std::optional<int>(2));
    QCOMPARE(app::CommandLine({QStringLiteral("--demo")}), std::optional<int>(2));
    QCOMPARE(app::CommandLine({QStringLiteral("kokous.db")}), std::optional<int>(2));
    // The record check without its file is refused as such, not as an unknown option.
    QCOMPARE(app::CommandLine({QStringLiteral("--verify-record")}), std::optional<int>(2));
    QCOMPARE(app::CommandLine({QStringLiteral("--verify-record"), QStringLiteral("/nonexistent/VoteRecord.jsonl")}),
             std::optional<int>(1));
    // Its key and expected entry follow the file; a missing or malformed value is refused.
    const QString missing = QStringLiteral("/nonexistent/VoteRecord.jsonl");
    // With a key and the ten hex digits 0123abcdEF, the arguments are accepted and the missing
    // file again gives 1. A key with no value, a four-character expectation, a non-hex one or an
    // unknown option gives 2.
    QCOMPARE(app::CommandLine({"--verify-record", missing, "--key", "1a2b-3c4d-5e6f-7a8b", "--expect", "0123abcdEF"}),
             std::optional<int>(1));
    QCOMPARE(app::CommandLine({"--verify-record", missing, "--key"}), std::optional<int>(2));
    QCOMPARE(app::CommandLine({"--verify-record", missing, "--expect", "12ab"}), std::optional<int>(2));
    QCOMPARE(app::CommandLine({"--verify-record", missing, "--expect", "zzzzzzzzzz"}), std::optional<int>(2));
    QCOMPARE(app::CommandLine({"--verify-record", missing, "--other", "x"}), std::optional<int>(2));
    // Qt's own options are left to the application; the program's own are read before it.
    const QStringList arguments = {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-x"),
                                   QStringLiteral("--style=Fusion"), QStringLiteral("-reverse"), QStringLiteral("--help")};
    // -platform is dropped together with its value, as are --style=Fusion and -reverse; -x is not
    // one of Qt's options and is kept, in order, with --help.
    QCOMPARE(app::ProgramArguments(arguments), QStringList({QStringLiteral("-x"), QStringLiteral("--help")}));
  }

  // The language of the run: --language for this run, else the setting, else Finnish; an
  // unknown or missing code is refused.
  void commandLineChoosesTheLanguage() {
    using strings::Language;
    auto& store = settings::Store();
    // Resets the language to Finnish, runs the command line and returns the resulting language
    // code. If the exit code differs it returns the text "exit code" instead, so a failed
    // comparison shows which kind of check went wrong.
    const auto languageAfter = [](const QStringList& arguments, std::optional<int> exitCode) {
      strings::SetLanguage(Language::Finnish);
      if (app::CommandLine(arguments) != exitCode) return QStringLiteral("exit code");
      return QString::fromStdString(strings::LanguageCode(strings::CurrentLanguage()));
    };
    store.WriteTextSetting(settings::kLanguage.name, QStringLiteral("en"));
    QCOMPARE(languageAfter({}, std::nullopt), QStringLiteral("en"));
    QCOMPARE(languageAfter({"--language", "fi"}, std::nullopt), QStringLiteral("fi"));
    // The --language=code form works too, and the language is set even when --help makes the
    // program exit with 0.
    QCOMPARE(languageAfter({"--language=fi", "--help"}, 0), QStringLiteral("fi"));
    store.WriteTextSetting(settings::kLanguage.name, QStringLiteral("klingon"));
    // An unknown stored code falls back to Finnish.
    QCOMPARE(languageAfter({}, std::nullopt), QStringLiteral("fi"));
    QCOMPARE(languageAfter({"--help", "--language", "en"}, 0), QStringLiteral("en"));
    // A refused code or a missing value exits with 2 and leaves Finnish; a valid --language taken
    // before an unknown option is still applied.
    QCOMPARE(languageAfter({"--language", "de"}, 2), QStringLiteral("fi"));
    QCOMPARE(languageAfter({"--language"}, 2), QStringLiteral("fi"));
    QCOMPARE(languageAfter({"--language", "en", "--bogus"}, 2), QStringLiteral("en"));
    // The last call left English in force, so the refusal text of string 17717 is read in English.
    QCOMPARE(QStr(17717), QStringLiteral("unknown option"));
    // Restores the Finnish setting and language so the later tests see the default.
    store.WriteTextSetting(settings::kLanguage.name, QStringLiteral("fi"));
    strings::SetLanguage(Language::Finnish);
  }

  // Runs a full session: the first start, a seated delegate, a meeting with two speak keys
  // pressed, and a close that is refused and then accepted. The message types sent to the
  // simulator are checked after the console is destroyed.
  void startsConnectsTakesKeyPressesAndRestoresAtQuit() {
    cusim::SimulatorOptions options;
    options.micOnDelay = std::chrono::milliseconds(0);
    cusim::Simulator sim(options);
    QVERIFY(sim.Open());
    QVERIFY(sim.Start());
    settings::Store().Write(settings::kComPort, QString::fromStdString(sim.ConsolePath()));
    settings::Store().Write(settings::kSpeakerListControl, 1);

    dialogs::MessageBoxSeam seam;
    {
      app::ConsoleApp console;
      console.FormCreate(nullptr);
      QCOMPARE(console.ConnectionState(), std::uint8_t{0});
      // A start that connects shows no message at all.
      QVERIFY(seam.Shown().empty());
      // The first start made the set "Standard" and its list.
      QVERIFY(QFile::exists(paths::DatabaseRoot() + "/mvdbconf2"));
      QCOMPARE(console.Form().StatusText(3), QStringLiteral("Standard"));
      // ... and the root its one seat view.
      QCOMPARE(console.Views().size(), std::size_t{1});
      QCOMPARE(console.Views()[0].ViewName, strings::Str(6220));
      QCOMPARE(console.SeatViews().CurrentViewID(), console.Views()[0].ViewID);
      QCOMPARE(console.Form().StatusText(0), QStringLiteral("Manuaalinen lista"));

      // A delegate seated on unit 1005.
      SeatDelegate(console, 5, 1005, "Aino", "Laine");

      // The operator starts the meeting from the dashboard at the current time.
      WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
      console.ConferenceDash().StartConferenceButtonClick();
      QCOMPARE(console.MeetingState(), 1);
      // Unit 1005 has a seated delegate and is listed by name; unit 1006 has none and is listed by
      // its number padded to eight digits.
      sim.WithCentralUnit([](cusim::CentralUnit& u) {
        u.PressKey(1005, cusim::KeyKind::kSpeak);
        u.PressKey(1006, cusim::KeyKind::kSpeak);
      });
      auto* table = console.Form().findChild<QTableView*>(QStringLiteral("SpeakerListTable"));
      QTRY_COMPARE(table->model()->rowCount(), 2);
      QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Aino Laine"));
      QCOMPARE(table->model()->index(1, 0).data().toString(), QStringLiteral("00001006"));

      // Closing during a meeting is refused; afterwards the operator is asked.
      QVERIFY(!console.FormCloseQuery());
      QCOMPARE(seam.Shown().back().text, QStringLiteral("Kokous pitää päättää ennen ohjelman sulkemista!"));
      WhenShown::Next(QStringLiteral("DialogPromptTimeForm"), [](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
      console.ConferenceDash().StopConferenceButtonClick();
      QCOMPARE(console.MeetingState(), 3);
      QVERIFY(!console.FormCloseQuery());  // ended, but the dashboard is not closed yet
      console.SetMeetingState(0);
      seam.PresetAnswer(modal::kYes);  // quit
      seam.PresetAnswer(modal::kNo);   // keep the units on
      QVERIFY(console.Form().close());
      QCOMPARE(seam.Shown().back().text, QStringLiteral("Sammuta kojeet?"));
      console.FormDestroy();
    }
    // The console is destroyed by now, so the transcript holds everything sent at quit. Its last
    // fifteen message types must come in exactly this order, and the simulator's transcript must
    // end with an entry of type 2.
    const auto types = ConsoleTypes(sim);
    QVERIFY(std::find(types.begin(), types.end(), 38) == types.end());  // units stay on
    const std::vector<std::uint8_t> tail(types.end() - 15, types.end());
    QCOMPARE(tail, (std::vector<std::uint8_t>{1, 9, 16, 49, 23, 25, 29, 78, 33, 35, 75, 11, 12, 14, 40}));
    QCOMPARE(sim.Transcript().back().type, std::uint8_t{2});
  }

  // With no password set, the first console returns true without asking. The second console has a
  // password set before FormCreate and must ask: a cancel returns false, and a wrong-case entry is
  // refused with a message and asked again. After one right entry, AskPassword returns true
  // without a dialog.
  void accessPasswordAsksUntilRightAndOnceWhenOneIsEnough() {
    settings::Store().Write(settings::kComPort, QStringLiteral("/dev/no-such-port"));
    dialogs::MessageBoxSeam seam;
    {
      app::ConsoleApp open;
      open.FormCreate(nullptr);
      QVERIFY(open.AskPassword());  // no password: nothing is asked
      open.QuitWithoutQuestions();
      open.FormDestroy();
    }
    password::SetAccessPassword(settings::Store(), QStringLiteral("Salainen"));
    app::ConsoleApp console;
    console.FormCreate(nullptr);  // the password is read at start
    const auto type = [](const QString& text) {
      WhenShown::Next(QStringLiteral("InputStringForm"), [text](QWidget* w) {
        auto* form = static_cast<InputStringDialog*>(w);
        form->SetInputText(text);
        form->accept();
      });
    };
    WhenShown::Next(QStringLiteral("InputStringForm"), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QVERIFY(!console.AskPassword());  // cancelled
    type(QStringLiteral("salainen"));  // case matters
    // Queued with a zero timer, this second answer is registered only once the event loop runs
    // inside AskPassword, so it is ready for the dialog shown after the wrong entry.
    QTimer::singleShot(0, [&] { type(QStringLiteral("Salainen")); });
    QVERIFY(console.AskPassword());
    QCOMPARE(seam.Shown().back().text, QStringLiteral("Väärä salasana!"));
    QVERIFY(console.AskPassword());  // one password is enough: not asked again
    // Clears the password so the later tests start without one.
    password::SetAccessPassword(settings::Store(), QString());
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }

  // With firmware values 199 and 130 set in the simulator, the console ends in state 2 and its
  // first message is the firmware notice. At quit it sends no type 23, and its last message is of
  // type 40.
  void oldFirmwareIsOnlyLetGoAtQuit() {
    cusim::Simulator sim;
    QVERIFY(sim.Open());
    QVERIFY(sim.Start());
    sim.WithCentralUnit([](cusim::CentralUnit& u) { u.SetFirmware(199, 130); });
    settings::Store().Write(settings::kComPort, QString::fromStdString(sim.ConsolePath()));
    dialogs::MessageBoxSeam seam;
    {
      app::ConsoleApp console;
      console.FormCreate(nullptr);
      QCOMPARE(console.ConnectionState(), std::uint8_t{2});
      QCOMPARE(seam.Shown().at(0).text.left(31), QStringLiteral("Keskusyksikön ohjelma pitää päi"));
      console.QuitWithoutQuestions();
      console.FormDestroy();
    }
    const auto types = ConsoleTypes(sim);
    QVERIFY(std::find(types.begin(), types.end(), 23) == types.end());  // no levels sent "back"
    QCOMPARE(types.back(), std::uint8_t{40});
  }

  void aSilentCentralUnitIsNotRestoredAtQuit() {
    cusim::Simulator sim;
    QVERIFY(sim.Open());
    QVERIFY(sim.Start());
    // The simulator never answers, so the console starts in state 1. At quit exactly two type-40
    // messages go out, and the last one carries the single byte 0.
    sim.SetAnswering(false);
    settings::Store().Write(settings::kComPort, QString::fromStdString(sim.ConsolePath()));
    dialogs::MessageBoxSeam seam;
    {
      app::ConsoleApp console;
      console.FormCreate(nullptr);
      QCOMPARE(console.ConnectionState(), std::uint8_t{1});
      console.QuitWithoutQuestions();
      console.FormDestroy();
    }
    // Nothing is restored, but the take-over that may have reached it is handed back.
    const auto types = ConsoleTypes(sim);
    QCOMPARE(types, (std::vector<std::uint8_t>{40, 40}));
    QCOMPARE(sim.Transcript().back().payload, (std::vector<std::uint8_t>{0}));
  }

  // A delegate record left in insert mode without a last name makes the close query fail and shows
  // the delegate editor. Once the last name is set and Yes is preset, the query succeeds, the
  // table is back in browse mode and it holds one more record.
  void aRecordLeftInAnEditorIsSavedOrKeepsTheProgramOpen() {
    settings::Store().Write(settings::kComPort, QStringLiteral("/dev/no-such-port"));
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    db::Table& delegates = console.Tables().DelegateTable;
    const int before = delegates.RecordCount();
    delegates.Insert();
    delegates.Set("FirstName", std::string("Anna"));
    QVERIFY(!console.FormCloseQuery());  // the last name is missing: refused, and shown
    QVERIFY(console.DelegateEditor().isVisible());
    QCOMPARE(delegates.State(), db::TableState::Insert);

    delegates.Set("LastName", std::string("Aho"));
    seam.PresetAnswer(modal::kYes);
    QVERIFY(console.FormCloseQuery());
    QCOMPARE(delegates.State(), db::TableState::Browse);
    QCOMPARE(delegates.RecordCount(), before + 1);
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }

  // An open editor holds a record that cannot be saved, yet QuitWithoutQuestions adds nothing to
  // the seam's count of shown messages.
  void aShutdownBySignalNeverStopsOnAMessage() {
    settings::Store().Write(settings::kComPort, QStringLiteral("/dev/no-such-port"));
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    console.DelegateEditor().show();
    db::Table& delegates = console.Tables().DelegateTable;
    delegates.Insert();
    delegates.Set("FirstName", std::string("Anna"));  // cannot be saved without a last name
    const std::size_t before = seam.Shown().size();
    console.QuitWithoutQuestions();
    QCOMPARE(seam.Shown().size(), before);  // nothing reached the screen
    console.FormDestroy();
  }

  // Each row gives a port, the error text expected after the no-connection line, and a hint that
  // only the start-up message adds. The refused row exists only when the isolated environment
  // offers a path that this user may not open.
  void withoutAPortTheConsoleStillRuns_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("hint");
    QTest::newRow("missing") << QStringLiteral("/dev/no-such-port")
                             << QStringLiteral("Porttivirhe – laitetta ei ole: /dev/no-such-port") << QString();
    // A port the user may not open says who may not open it and how to get the right to.
    if (const auto refused = testsupport::PathRefusedToThisUser(testsupport::IsolateEnvironment())) {
      const QString path = QString::fromStdString(*refused);
      QTest::newRow("no permission") << path << QStringLiteral("Porttivirhe – ei oikeuksia: ") + path
                                     << QStringLiteral("\r\nKäyttäjällä ") + porttext::UserName() +
                                            QStringLiteral(" ei ole oikeutta avata sarjaporttia ") + path +
                                            QStringLiteral(". Sarjaportin käyttöön tarvitaan jäsenyys ryhmässä dialout");
    }
  }

  void withoutAPortTheConsoleStillRuns() {
    QFETCH(QString, port);
    QFETCH(QString, error);
    QFETCH(QString, hint);
    settings::Store().Write(settings::kComPort, port);
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    QVERIFY(console.PortInvalid());
    QCOMPARE(console.ConnectionState(), std::uint8_t{1});
    // One message, naming the port and what is wrong with it; the status bar keeps saying so
    // (without the hint), and when the port is tried again.
    QVERIFY2(seam.Shown().at(0).text.startsWith(QStringLiteral("Ei yhteyttä keskusyksikköön!\r\n") + error + hint),
             qPrintable(seam.Shown().at(0).text));
    if (hint.isEmpty()) QCOMPARE(seam.Shown().at(0).text, QStringLiteral("Ei yhteyttä keskusyksikköön!\r\n") + error);
    // The link panel repeats the error without the hint and adds the time of the next try.
    QVERIFY(console.Form().StatusText(MainWindow::kLinkPanel).startsWith(error + QStringLiteral(" – yritetään uudelleen klo ")));
    console.QuitWithoutQuestions();
    QCOMPARE(seam.Shown().size(), std::size_t{1});  // no question at all
    console.FormDestroy();
  }

  // With the single-instance lock already held, RunConsole returns 0 after showing the refusal.
  // Before accepting any other plain message, answerNext arms itself again, so a notice that comes
  // first is answered too; at the refusal it stops.
  void secondStartIsRefusedWithString1() {
    SingleInstance first;
    QVERIFY(first.Acquire());
    // Plain messages are answered until the refusal (a language notice may come first).
    const QString refusal = QStringLiteral("Zazuded Aradoza on jo käynnissä!");
    QString shown;
    std::function<void()> answerNext = [&] {
      WhenShown::Next(QStringLiteral("PlainMessage"), [&](QWidget* window) {
        auto* box = static_cast<QMessageBox*>(window);
        shown = box->text();
        if (shown != refusal) answerNext();
        box->accept();
      });
    };
    answerNext();
    QCOMPARE(app::RunConsole(*qApp), 0);
    QCOMPARE(shown, refusal);
    for (QWidget* top : QApplication::topLevelWidgets())
      QVERIFY(top->objectName() != QLatin1String("SplashForm"));  // it stopped before the splash
  }

  // The come-to-view entry stays disabled until a toolbar button has been right-clicked. The right
  // click on the seating-list button opens the popup for that editor, and triggering the entry
  // moves the editor from 300,200 to 0,0 while leaving it hidden.
  void windowButtonPopupBringsItsWindowToTheCornerWithoutShowingIt() {
    settings::Store().Write(settings::kComPort, QStringLiteral("/dev/no-such-port"));
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    auto* menu = console.Form().findChild<QMenu*>(QStringLiteral("ShowWindowPopupMenu"));
    auto* comeToView = console.Form().findChild<QAction*>(QStringLiteral("ComeToViewPopupMenu"));
    QVERIFY(menu && comeToView);
    emit menu->aboutToShow();
    QVERIFY(!comeToView->isEnabled());  // no button pressed yet

    auto* bar = console.Form().findChild<QToolBar*>(QStringLiteral("MainToolbar"));
    auto* button = console.Form().findChild<QAction*>(QStringLiteral("EditSeatingListButton"));
    QWidget* widget = bar->widgetForAction(button);
    console.Form().show();
    console.SeatingEditor().move(300, 200);
    // sendEvent delivers the context-menu request at once, between the press and the release, so
    // the popup is already visible when it is checked.
    QTest::mousePress(widget, Qt::RightButton);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(widget, &request);
    QTest::mouseRelease(widget, Qt::RightButton);
    QVERIFY(menu->isVisible());
    QVERIFY(comeToView->isEnabled());
    comeToView->trigger();
    QCOMPARE(console.SeatingEditor().pos(), QPoint(0, 0));
    QVERIFY(!console.SeatingEditor().isVisible());
    menu->hide();
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }
};

CONSOLE_QTEST_MAIN(ConsoleAppTest)
#include "console_app_test.moc"
