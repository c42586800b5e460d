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
#include "mainwindow/main_form.h"
#include "support/qtest_main.h"
#include "uiqueue/vcl_synch_thread.h"

using controller::Notice;

// The main window with a running controller against a scripted central unit that
// queues key presses and switches microphones as it is told.
struct Console {
  std::deque<std::pair<std::uint32_t, std::uint8_t>> presses;
  std::array<std::uint32_t, 3> mic{};
  testlink::FakeLink link;
  seats::SeatSnapshot seats;
  controller::central_unit_information mirror;
  TMainForm form;
  VCLSynchThread queue;
  controller::QueuedNoticeSink sink{queue, form};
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
    link.responder = [this](const testlink::Frame& f) -> std::optional<controller::LinkMessage> {
      std::lock_guard lock(mutex);
      const std::uint8_t type = f.data[0];
      const auto on = [](std::uint32_t unit) { return static_cast<std::uint8_t>(unit != 0 ? 1 : 0); };
      if (type == 39) return testlink::Reply(39, {on(mic[0]), on(mic[1]), on(mic[2]), 0, 0, 0, 0});
      if (type == 41) {
        if (presses.empty()) return testlink::Reply(41, {0, 0}, 0);
        auto [unit, key] = presses.front();
        presses.pop_front();
        return testlink::Reply(41, {key, 200}, unit);
      }
      if (type == 8) mic[f.data[1] - 1u] = f.address;
      if (type == 1 && f.address != 0) mic[f.data[1] - 1u] = 0;
      return testlink::Reply(2);
    };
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
    QObject::connect(&ticker, &QTimer::timeout, [this] { controller.Tick(); });
    ticker.start();
  }
  ~Console() {
    ticker.stop();
    controller.StopPolling();
    controller.Terminate();
    queue.Terminate();
  }
  void Press(std::uint32_t unit, std::uint8_t key = 0) {
    std::lock_guard lock(mutex);
    presses.emplace_back(unit, key);
  }
  QTimer ticker;
};

template <typename T>
T* Find(QWidget& w, const char* name) {
  T* child = w.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no control %s", name);
  return child;
}

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void emptyListDisablesEveryActionButLock() {
    TMainForm form;
    form.setWindowTitle(app::kApplicationTitle);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Zazuded Aradoza"));
    for (const char* name : {"SpeakerListTalkButton", "SpeakerListPlatformTalkButton", "SpeakerListRangeFirstButton",
                             "SpeakerListRangeUpOneLevelButton", "SpeakerListRangeDownOneLevelButton",
                             "SpeakerListRangeLastButton", "SpeakerListDeleteRangeButton"})
      QVERIFY2(!Find<QToolButton>(form, name)->isEnabled(), name);
    QVERIFY(Find<QToolButton>(form, "SpeakerListLockButton")->isEnabled());
    QCOMPARE(form.StatusText(2), QStringLiteral("0 puhujaa listalla"));
  }

  void keyPressesBecomeNamedRowsAndTalkOpensAChannel() {
    Console c;
    c.Press(102);
    c.Press(12345);  // a unit without a seat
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
    talk->click();
    QTRY_COMPARE(Find<QLineEdit>(c.form, "AudioChannelOneUserShow")->text(), QStringLiteral("00012345"));
    QTRY_COMPARE(table->model()->rowCount(), 1);
    QVERIFY(Find<QToolButton>(c.form, "FreeAudioChannel1Button")->isEnabled());

    // The operator cuts the speaker off.
    Find<QToolButton>(c.form, "FreeAudioChannel1Button")->click();
    QTRY_COMPARE(Find<QLineEdit>(c.form, "AudioChannelOneUserShow")->text(), QStringLiteral("Saatavilla"));
  }

  void dragSelectedRowsAreMovedAndDeletedOnce() {
    Console c;
    for (std::uint32_t unit : {101u, 102u, 103u, 104u}) c.Press(unit);
    auto* table = Find<QTableView>(c.form, "SpeakerListTable");
    QTRY_COMPARE(table->model()->rowCount(), 4);
    table->setCurrentIndex(table->model()->index(1, 0));
    table->selectionModel()->select(QItemSelection(table->model()->index(1, 0), table->model()->index(3, 2)),
                                    QItemSelectionModel::ClearAndSelect);
    QVERIFY(!Find<QToolButton>(c.form, "SpeakerListTalkButton")->isEnabled());
    QCOMPARE(c.form.SpeakerPanel()->SelectionSet(), (std::vector<int>{2, 3, 4}));
    // Another delegate asks to speak meanwhile: the operator's selection stays.
    c.Press(900);
    QTRY_COMPARE(table->model()->rowCount(), 5);
    QCOMPARE(c.form.SpeakerPanel()->SelectionSet(), (std::vector<int>{2, 3, 4}));
    Find<QToolButton>(c.form, "SpeakerListRangeFirstButton")->click();
    QTRY_COMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Edustaja 102"));
    QCOMPARE(table->model()->index(3, 0).data().toString(), QStringLiteral("Edustaja 101"));
    QCOMPARE(table->model()->index(4, 0).data().toString(), QStringLiteral("Puheenjohtaja"));
    table->selectionModel()->select(QItemSelection(table->model()->index(0, 0), table->model()->index(1, 2)),
                                    QItemSelectionModel::ClearAndSelect);
    Find<QToolButton>(c.form, "SpeakerListDeleteRangeButton")->click();
    QTRY_COMPARE(table->model()->rowCount(), 3);
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Edustaja 104"));
    std::vector<std::uint32_t> cancelled;
    for (const auto& f : c.link.OfType(9))
      if (f.address != 0) cancelled.push_back(f.address);
    QCOMPARE(cancelled, (std::vector<std::uint32_t>{102, 103}));
  }

  void lockedListTakesOnlyTheChairman() {
    Console c;
    Find<QToolButton>(c.form, "SpeakerListLockButton")->click();
    c.Press(101);
    c.Press(900);
    QTRY_COMPARE(Find<QTableView>(c.form, "SpeakerListTable")->model()->rowCount(), 1);
    QCOMPARE(Find<QTableView>(c.form, "SpeakerListTable")->model()->index(0, 0).data().toString(),
             QStringLiteral("Puheenjohtaja"));
  }

  void freeingTheChairmansChannelAsksFirst() {
    Console c;
    c.controller.SetSpeakerListControl(1, true);  // privileged speakers go first by themselves
    c.Press(900);
    QTRY_COMPARE(Find<QLineEdit>(c.form, "AudioChannelOneUserShow")->text(), QStringLiteral("Puheenjohtaja"));
    dialogs::MessageBoxSeam seam;
    seam.PresetAnswer(modal::kNo);
    Find<QToolButton>(c.form, "FreeAudioChannel1Button")->click();
    QCOMPARE(seam.Shown().back().text, QStringLiteral(
        "Puhuja on puheenjohtaja tai etuoikeutettu koje, jatketaanko siltikin?"));
    QVERIFY(Find<QToolButton>(c.form, "FreeAudioChannel1Button")->isEnabled());
    QVERIFY(c.link.OfType(1).empty() || c.link.OfType(1).back().address == 0);
  }

  void channelTextsAndTimeOver() {
    TMainForm form;
    form.ShowChannelOccupant(0, 12345);
    form.ShowChannelOccupant(3, 777);
    QCOMPARE(form.CurrentSpeakers(), QStringLiteral("00012345, 00000777"));
    form.OnNotice(Notice::ChannelTimeUp, 5, 0);  // changes nothing
    form.OnNotice(Notice::ChannelTimeUp, 1, 0);
    QVERIFY(!Find<QLabel>(form, "ChannelOneSpeakerTimedOutImage")->isHidden());
    form.ShowChannelOccupant(0, 0);
    QVERIFY(Find<QLabel>(form, "ChannelOneSpeakerTimedOutImage")->isHidden());
    QCOMPARE(form.CurrentSpeakers(), QStringLiteral("00000777"));
  }
};

CONSOLE_QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
