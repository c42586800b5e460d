/*
 * Drives the main window through Qt Test, some tests on a bare MainWindow and others on a Console
 * that wires it to a ConferenceController over a FakeLink whose responder plays the central unit.
 * The test thread queues key presses that the responder hands out one per type-41 poll, while
 * type-8 and type-1 frames fill and free a three-slot microphone table and type-9 frames are
 * recorded as cancellations. The controller's notices reach the window through a UiCallThread
 * queue, so most checks wait with QTRY_ until the table or channel fields catch up. The tests
 * check which buttons are enabled, what the speaker table shows, key and tab handling, accessible
 * names and channel texts.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "../controller/fake_link.h"
#include "app/program_entry.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "mainwindow/list_panel.h"
#include "mainwindow/main_window.h"
#include "support/qtest_main.h"
#include "uiqueue/ui_call_thread.h"

using controller::Notice;

// The main window with a running controller against a scripted central unit that
// queues key presses and switches microphones as it is told.
struct Console {
  // Pending (unit, key) presses; each type-41 poll takes the front one, so presses reach the
  // controller in the order Press queued them.
  std::deque<std::pair<std::uint32_t, std::uint8_t>> presses;
  // Occupant of each channel, 0 when free; a frame's second data byte is the 1-based channel, so
  // type 8 with data[1] = 1 and address 12345 sets mic[0] = 12345.
  std::array<std::uint32_t, 3> mic{};
  std::vector<std::uint32_t> cancelled;  // units sent type 9, under the mutex
  testlink::FakeLink link;
  seats::SeatSnapshot seats;
  controller::central_unit_information mirror;
  MainWindow form;
  UiCallThread queue;
  controller::QueuedNoticeSink sink{queue, form};
  // Members initialise in declaration order, so link, sink, seats and mirror already exist when
  // the controller is built with references to them.
  controller::ConferenceController controller{link, sink, seats, mirror, {false, false, false}};
  std::mutex mutex;  // the test thread adds presses while the controller polls

  Console() {
    seats::SeatList list;
    for (std::uint32_t unit : {101u, 102u, 103u, 104u}) {
      seats::seatinfo s;
      s.unitId = unit;
      s.name = "Edustaja " + std::to_string(unit);
      s.organisation = "Ryhmä";
      list.seats.push_back(s);
    }
    seats.Publish(std::move(list));
    // Runs for every frame the controller sends, and locks the mutex because Press and Cancelled
    // touch the same state from the test thread.
    link.responder = [this](const testlink::Frame& f) -> std::optional<controller::LinkMessage> {
      std::lock_guard lock(mutex);
      const std::uint8_t type = f.data[0];
      const auto on = [](std::uint32_t unit) { return static_cast<std::uint8_t>(unit != 0 ? 1 : 0); };
      // Microphone status: one byte per channel, 1 when occupied, then four zero bytes.
      if (type == 39) return testlink::Reply(39, {on(mic[0]), on(mic[1]), on(mic[2]), 0, 0, 0, 0});
      if (type == 41) {
        // With nothing queued the reply carries key 0 and address 0, which the tests treat as no
        // press.
        if (presses.empty()) return testlink::Reply(41, {0, 0}, 0);
        auto [unit, key] = presses.front();
        presses.pop_front();
        return testlink::Reply(41, {key, 200}, unit);
      }
      // Only addressed cancellations are kept; address 0 frames are left out, as the drag test
      // also does when it reads the link.
      if (type == 9 && f.address != 0) cancelled.push_back(f.address);
      if (type == 8) mic[f.data[1] - 1u] = f.address;
      // Only an addressed type 1 frees a channel; freeChairman's check relies on an address-0
      // frame leaving the channel alone.
      if (type == 1 && f.address != 0) mic[f.data[1] - 1u] = 0;
      // Every other frame type gets a bare type-2 reply.
      return testlink::Reply(2);
    };
    // The meeting runs with a manual list, two concurrent speakers and unit 900 as chairman, which
    // the tests show as Puheenjohtaja; the queue resumes before the controller so notices sent on
    // start have a consumer.
    form.AttachController(&controller, &seats);
    controller.SetMeetingState(1);
    controller.SetSpeakerListControl(1, false);
    form.SetSpeakerListManual(true);
    controller.SetConcurrentSpeakers(2);
    controller.SetChairmanUnit(900);
    queue.Resume();
    controller.Resume();
    controller.StartPolling();
    ticker.setInterval(20);  // the 100 ms tick, faster
    // Tick runs on the GUI thread at each timeout.
    QObject::connect(&ticker, &QTimer::timeout, [this] { controller.Tick(); });
    ticker.start();
  }
  ~Console() {
    // Stops in reverse order of starting: no ticks first, then polling, the controller, and the
    // queue last.
    ticker.stop();
    controller.StopPolling();
    controller.Terminate();
    queue.Terminate();
  }
  void Press(std::uint32_t unit, std::uint8_t key = 0) {
    std::lock_guard lock(mutex);
    presses.emplace_back(unit, key);
  }
  std::vector<std::uint32_t> Cancelled() {
    std::lock_guard lock(mutex);
    // Returns a copy taken under the lock, so the caller never reads while the responder appends.
    return cancelled;
  }
  // The names in the speaker list the controller last published.
  QStringList PublishedNames() {
    // Reads the engine's snapshot directly rather than the table, so it shows what the controller
    // holds without waiting for the UI queue.
    QStringList names;
    for (const auto& row : *controller.Engine().SpeakerSnapshot().Current())
      names << QString::fromStdString(row.name);
    return names;
  }
  // The names the speaker table shows, top to bottom.
  QStringList SpeakerNames() {
    // Column 0 holds the name, or the padded unit number for a unit without a seat.
    auto* model = form.SpeakerPanel()->Table()->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
      names << model->index(row, 0).data().toString();
    return names;
  }
  QTimer ticker;
};

template <typename T>
T* Find(QWidget& w, const char* name) {
  T* child = w.findChild<T*>(QString::fromLatin1(name));
  // A missing object name stops the whole run with a message instead of a null dereference later.
  if (!child) qFatal("no control %s", name);
  return child;
}

QStringList Names(std::initializer_list<int> units) {
  QStringList names;
  // Builds names as Console gives them to seats, e.g. Names({101, 103}) is "Edustaja 101",
  // "Edustaja 103".
  for (int unit : units) names << QStringLiteral("Edustaja %1").arg(unit);
  return names;
}

// Clicks a row of a table, with modifiers as the operator holds them.
void ClickRow(QTableView* table, int row, Qt::KeyboardModifiers modifiers = {}) {
  // Clicks the centre of the row's first cell in viewport coordinates, where the view takes mouse
  // events.
  const QRect cell = table->visualRect(table->model()->index(row, 0));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// The seven speaker-list buttons that need a selection; the lock button is left out because it
// stays enabled on an empty list.
const char* const kSpeakerActions[] = {
    "SpeakerListPlatformTalkButton",      "SpeakerListTalkButton",
    "SpeakerListRangeFirstButton",        "SpeakerListRangeUpOneLevelButton",
    "SpeakerListRangeDownOneLevelButton", "SpeakerListRangeLastButton",
    "SpeakerListDeleteRangeButton"};

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void emptyListDisablesEveryActionButLock() {
    MainWindow form;
    form.setWindowTitle(app::kApplicationTitle);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Zazuded Aradoza"));
    for (const char* name : kSpeakerActions)
      QVERIFY2(!Find<QToolButton>(form, name)->isEnabled(), name);
    QVERIFY(Find<QToolButton>(form, "SpeakerListLockButton")->isEnabled());
    // Status field 2 counts the speaker list.
    QCOMPARE(form.StatusText(2), QStringLiteral("0 puhujaa listalla"));
  }

  void keyPressesBecomeNamedRowsAndTalkOpensAChannel() {
    Console c;
    c.Press(102);
    // Without a seat the row shows the unit as eight zero-padded digits, "00012345".
    c.Press(12345);  // a unit without a seat
    // Key 1 puts unit 103 in the reply list instead of the speaker list, hence two speaker rows
    // and one reply row.
    c.Press(103, 1);
    auto* table = Find<QTableView>(c.form, "SpeakerListTable");
    QTRY_COMPARE(table->model()->rowCount(), 2);
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Edustaja 102"));
    QCOMPARE(table->model()->index(1, 0).data().toString(), QStringLiteral("00012345"));
    QCOMPARE(c.form.StatusText(2), QStringLiteral("2 puhujaa listalla"));
    QTRY_COMPARE(Find<QTableView>(c.form, "ReplyListTable")->model()->rowCount(), 1);

    table->setCurrentIndex(table->model()->index(1, 0));
    auto* talk = Find<QToolButton>(c.form, "SpeakerListTalkButton");
    QVERIFY(talk->isEnabled());
    // Talk gives the selected row the first channel and takes it out of the list, so the count
    // drops from 2 to 1.
    talk->click();
    QTRY_COMPARE(Find<QLineEdit>(c.form, "AudioChannelOneUserShow")->text(), QStringLiteral("00012345"));
    QTRY_COMPARE(table->model()->rowCount(), 1);
    QVERIFY(Find<QToolButton>(c.form, "FreeAudioChannel1Button")->isEnabled());

    // The operator cuts the speaker off.
    Find<QToolButton>(c.form, "FreeAudioChannel1Button")->click();
    // A free channel reads Saatavilla.
    QTRY_COMPARE(Find<QLineEdit>(c.form, "AudioChannelOneUserShow")->text(), QStringLiteral("Saatavilla"));
  }

  void dragSelectedRowsAreMovedAndDeletedOnce() {
    Console c;
    for (std::uint32_t unit : {101u, 102u, 103u, 104u}) c.Press(unit);
    auto* table = Find<QTableView>(c.form, "SpeakerListTable");
    QTRY_COMPARE(table->model()->rowCount(), 4);
    table->setCurrentIndex(table->model()->index(1, 0));
    // Rows 1 to 3 across three columns select units 102 to 104; SelectionSet reports 1-based
    // positions {2, 3, 4}, and Talk is disabled with more than one row.
    table->selectionModel()->select(QItemSelection(table->model()->index(1, 0), table->model()->index(3, 2)),
                                    QItemSelectionModel::ClearAndSelect);
    QVERIFY(!Find<QToolButton>(c.form, "SpeakerListTalkButton")->isEnabled());
    QCOMPARE(c.form.SpeakerPanel()->SelectionSet(), (std::vector<int>{2, 3, 4}));
    // Another delegate asks to speak meanwhile: the operator's selection stays.
    c.Press(900);
    QTRY_COMPARE(table->model()->rowCount(), 5);
    QCOMPARE(c.form.SpeakerPanel()->SelectionSet(), (std::vector<int>{2, 3, 4}));
    // Moving the selection to the top gives 102, 103, 104, 101, Puheenjohtaja.
    Find<QToolButton>(c.form, "SpeakerListRangeFirstButton")->click();
    QTRY_COMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Edustaja 102"));
    QCOMPARE(table->model()->index(3, 0).data().toString(), QStringLiteral("Edustaja 101"));
    QCOMPARE(table->model()->index(4, 0).data().toString(), QStringLiteral("Puheenjohtaja"));
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(1, 2)),
                                    QItemSelectionModel::ClearAndSelect);
    // Deleting the top two rows leaves 104, 101, Puheenjohtaja and cancels 102 and 103 once each.
    Find<QToolButton>(c.form, "SpeakerListDeleteRangeButton")->click();
    QTRY_COMPARE(table->model()->rowCount(), 3);
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Edustaja 104"));
    std::vector<std::uint32_t> cancelled;
    for (const auto& f : c.link.OfType(9))
      if (f.address != 0) cancelled.push_back(f.address);
    QCOMPARE(cancelled, (std::vector<std::uint32_t>{102, 103}));
  }

  // Nothing visibly selected: nothing to act on, by button or key. The keys act on the
  // rows the operator picked, in any order, like the buttons.
  void listKeysActOnlyOnTheSelectedRows() {
    Console c;
    c.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&c.form));
    for (std::uint32_t unit : {101u, 102u, 103u, 104u}) c.Press(unit);
    auto* table = Find<QTableView>(c.form, "SpeakerListTable");
    QTRY_COMPARE(table->model()->rowCount(), 4);
    table->setFocus();
    // The Clear flag makes row 0 current without selecting it, so SelectionSet is empty and
    // Delete, Return and Ctrl+Up below must change nothing.
    table->selectionModel()->setCurrentIndex(table->model()->index(0, 0),
                                             QItemSelectionModel::Clear);
    QVERIFY(c.form.SpeakerPanel()->SelectionSet().empty());
    for (const char* name : kSpeakerActions)
      QVERIFY2(!Find<QToolButton>(c.form, name)->isEnabled(), name);
    for (const int key : {int{Qt::Key_Delete}, int{Qt::Key_Return}})
      QTest::keyClick(table, Qt::Key(key));
    QTest::keyClick(table, Qt::Key_Up, Qt::ControlModifier);
    // A range operation is done, its list published, when its call returns.
    QVERIFY(c.Cancelled().empty());
    QCOMPARE(c.PublishedNames(), Names({101, 102, 103, 104}));

    // Row 4, then row 2 with Ctrl: the rows of 104 and 102, whatever the order.
    ClickRow(table, 3);
    ClickRow(table, 1, Qt::ControlModifier);
    // SelectionSet keeps click order, {4, 2}, not table order.
    QCOMPARE(c.form.SpeakerPanel()->SelectionSet(), (std::vector<int>{4, 2}));
    QVERIFY(!Find<QToolButton>(c.form, "SpeakerListTalkButton")->isEnabled());
    const struct {
      Qt::Key key;
      QStringList after;
    } moves[] = {{Qt::Key_Down, Names({101, 103, 102, 104})},
                 {Qt::Key_Home, Names({102, 104, 101, 103})},
                 {Qt::Key_End, Names({101, 103, 102, 104})},
                 {Qt::Key_Up, Names({101, 102, 104, 103})}};
    // From 101, 102, 103, 104 with 102 and 104 selected: Ctrl+Down gives 101, 103, 102, 104 (104
    // is already last); Ctrl+Home 102, 104, 101, 103; Ctrl+End 101, 103, 102, 104; Ctrl+Up lifts
    // each by one to 101, 102, 104, 103.
    for (const auto& move : moves) {
      QTest::keyClick(table, move.key, Qt::ControlModifier);
      QTRY_COMPARE(c.SpeakerNames(), move.after);
    }
    QTest::keyClick(table, Qt::Key_Delete);
    QTRY_COMPARE(c.SpeakerNames(), Names({101, 103}));
    // Cancellations come in table order, 102 then 104, and the selection is cleared after the
    // delete.
    QCOMPARE(c.Cancelled(), (std::vector<std::uint32_t>{102, 104}));
    QVERIFY(c.form.SpeakerPanel()->SelectionSet().empty());

    // Enter gives the floor to the one selected speaker.
    ClickRow(table, 1);
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_COMPARE(Find<QLineEdit>(c.form, "AudioChannelOneUserShow")->text(),
                 QStringLiteral("Edustaja 103"));
    QTRY_COMPARE(c.SpeakerNames(), Names({101}));
  }

  void tabWalksTheListsAndTheirButtons() {
    Console c;
    c.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&c.form));
    c.Press(101);
    auto* table = Find<QTableView>(c.form, "SpeakerListTable");
    QTRY_COMPARE(table->model()->rowCount(), 1);
    table->setFocus();
    ClickRow(table, 0);
    const QStringList forward = {"SpeakerListLockButton",
                                 "SpeakerListPlatformTalkButton",
                                 "SpeakerListTalkButton",
                                 "SpeakerListRangeFirstButton",
                                 "SpeakerListRangeUpOneLevelButton",
                                 "SpeakerListRangeDownOneLevelButton",
                                 "SpeakerListRangeLastButton",
                                 "SpeakerListDeleteRangeButton",
                                 "ReplyListTable",
                                 "ReplyListLockButton"};
    // Tab from the speaker table visits its ten followers in order, starting at the lock button.
    for (const QString& name : forward) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), name);
    }
    // Back from the last entry: i starts at 8, so the first Backtab lands on forward[8],
    // ReplyListTable, and at i = -1 focus is back on SpeakerListTable.
    for (int i = static_cast<int>(forward.size()) - 2; i >= -1; --i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget()->objectName(),
               i >= 0 ? forward[i] : QStringLiteral("SpeakerListTable"));
    }
  }

  // Every button says what it does, to the eye and to a screen reader, and the padlock
  // shows whether its list is locked.
  void buttonsAreNamedAndTheLockShowsItsState() {
    MainWindow form;
    QStringList names;
    // Every tool button needs a tooltip and an accessible name; those outside the reply list are
    // collected to check for clashes.
    for (QToolButton* button : form.findChildren<QToolButton*>()) {
      QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
      QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
      if (!button->objectName().startsWith(QStringLiteral("ReplyList")))
        names << button->accessibleName();
    }
    QCOMPARE(names.size(), 12);
    names.removeDuplicates();
    QCOMPARE(names.size(), 12);  // within the speaker list and the channels, no two alike
    QCOMPARE(Find<QToolButton>(form, "ReplyListLockButton")->toolTip(),
             QStringLiteral("Lukitse/avaa repliikkilista"));
    QCOMPARE(Find<QToolButton>(form, "FreePlatformButton")->accessibleName(),
             QStringLiteral("Keskeytä puhuja korokkeella"));
    QCOMPARE(Find<QLabel>(form, "ChannelPlatformImage")->toolTip(), QStringLiteral("Koroke"));
    QCOMPARE(Find<QLabel>(form, "ChannelPlatformImage")->accessibleName(),
             QStringLiteral("Koroke"));

    auto* lock = Find<QToolButton>(form, "SpeakerListLockButton");
    QCOMPARE(lock->accessibleDescription(), QStringLiteral("Lista on avoinna"));
    // The checked and unchecked icons must render differently at 20 pixels, so the padlock shows
    // its state.
    const QImage locked = lock->icon().pixmap(20, QIcon::Normal, QIcon::On).toImage();
    QVERIFY(locked != lock->icon().pixmap(20, QIcon::Normal, QIcon::Off).toImage());
    lock->click();
    QVERIFY(lock->isChecked());
    QCOMPARE(lock->accessibleDescription(), QStringLiteral("Lista on lukittu"));
  }

  void lockedListTakesOnlyTheChairman() {
    Console c;
    // With the list locked, 101's press is dropped and only the chairman gets a row.
    Find<QToolButton>(c.form, "SpeakerListLockButton")->click();
    c.Press(101);
    c.Press(900);
    QTRY_COMPARE(Find<QTableView>(c.form, "SpeakerListTable")->model()->rowCount(), 1);
    QCOMPARE(Find<QTableView>(c.form, "SpeakerListTable")->model()->index(0, 0).data().toString(),
             QStringLiteral("Puheenjohtaja"));
  }

  void freeingTheChairmansChannelAsksFirst() {
    Console c;
    // With privileged speakers going first, the chairman's press takes channel one directly
    // instead of waiting in the list.
    c.controller.SetSpeakerListControl(1, true);  // privileged speakers go first by themselves
    c.Press(900);
    QTRY_COMPARE(Find<QLineEdit>(c.form, "AudioChannelOneUserShow")->text(), QStringLiteral("Puheenjohtaja"));
    dialogs::MessageBoxSeam seam;
    // Answering No to the warning must keep the chairman on the channel: the button stays enabled
    // and no addressed type-1 frame is last.
    seam.PresetAnswer(modal::kNo);
    Find<QToolButton>(c.form, "FreeAudioChannel1Button")->click();
    QCOMPARE(seam.Shown().back().text, QStringLiteral(
        "Puhuja on puheenjohtaja tai etuoikeutettu koje, jatketaanko siltikin?"));
    QVERIFY(Find<QToolButton>(c.form, "FreeAudioChannel1Button")->isEnabled());
    QVERIFY(c.link.OfType(1).empty() || c.link.OfType(1).back().address == 0);
  }

  void channelTextsAndTimeOver() {
    MainWindow form;
    // ShowChannelOccupant takes a 0-based channel, and CurrentSpeakers joins occupants in channel
    // order with ", ".
    form.ShowChannelOccupant(0, 12345);
    form.ShowChannelOccupant(3, 777);
    QCOMPARE(form.CurrentSpeakers(), QStringLiteral("00012345, 00000777"));
    form.OnNotice(Notice::ChannelTimeUp, 5, 0);  // changes nothing
    // ChannelTimeUp takes the 1-based channel: 1 shows channel one's timed-out image, while 5
    // matches no channel.
    form.OnNotice(Notice::ChannelTimeUp, 1, 0);
    QVERIFY(!Find<QLabel>(form, "ChannelOneSpeakerTimedOutImage")->isHidden());
    // Freeing channel 0 also hides its timed-out image.
    form.ShowChannelOccupant(0, 0);
    QVERIFY(Find<QLabel>(form, "ChannelOneSpeakerTimedOutImage")->isHidden());
    QCOMPARE(form.CurrentSpeakers(), QStringLiteral("00000777"));

    // With the display's option the speakers' times run beside their names.
    QSignalSpy told(&form, &MainWindow::currentSpeakersChanged);
    int seconds = 7;
    // Setting the callback emits currentSpeakersChanged at once, appending the callback's text in
    // brackets: unit 777 with seconds = 7 gives "00000777 (777/7)".
    form.SetDisplaySpokenTime([&seconds](std::uint32_t unit) { return QStringLiteral("%1/%2").arg(unit).arg(seconds); });
    QCOMPARE(told.takeFirst().at(0).toString(), QStringLiteral("00000777 (777/7)"));
    seconds = 8;
    // SpokenTimesChanged emits again with the callback's new result, 777/8.
    form.SpokenTimesChanged();
    QCOMPARE(told.takeFirst().at(0).toString(), QStringLiteral("00000777 (777/8)"));
    form.SetDisplaySpokenTime(nullptr);
    QCOMPARE(told.takeFirst().at(0).toString(), QStringLiteral("00000777"));
  }
};

CONSOLE_QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
