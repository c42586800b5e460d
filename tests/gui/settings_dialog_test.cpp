#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "../controller/fake_link.h"
#include "../dialogs/when_shown.h"
#include "app/console_app.h"
#include "common/string_table.h"
#include "configure/settings_dialog.h"
#include "controller/conference_controller.h"
#include "diagnostics/audio_control_window.h"
#include "cusim/simulator.h"
#include "dialogs/message_box.h"
#include "mainwindow/list_panel.h"
#include "mainwindow/main_window.h"
#include "platform/qt_strings.h"
#include "record/record_key.h"
#include "settings/settings_store.h"
#include "support/qtest_main.h"

namespace {

// The program around the dialog: a controller on a scripted link, the main window, and
// a record of what the dialog asked of the port and the central unit.
struct Host : ConfigureHost {
  testlink::FakeLink link;
  testlink::NoticeRecorder notices;
  seats::SeatSnapshot seats;
  controller::central_unit_information mirror;
  controller::ConferenceController controller{link, notices, seats, mirror, {false, false, false}};
  MainWindow form;
  std::vector<bool> powerSwitch;
  int shutDownMode = 2;
  bool protection = false;

  controller::ConferenceController& Controller() override { return controller; }
  MainWindow& MainForm() override { return form; }
  int WaveDevices() const override { return 0; }
  QString PortName() const override { return QStringLiteral("/dev/ttyS0"); }
  bool PortOpen() const override { return true; }
  QString ChangePort(const QString&) override { return {}; }
  bool SendPowerSwitch(bool unitsMaySwitchOff) override {
    powerSwitch.push_back(unitsMaySwitchOff);
    return true;
  }
  void SetShutDownMode(int mode) override { shutDownMode = mode; }
  void SetProtection(bool on) override { protection = on; }
  void ApiSettingsChanged() override { ++apiChanges; }
  int apiChanges = 0;
};

template <class T>
T* Find(QWidget& parent, const char* name) {
  auto* found = parent.findChild<T*>(QString::fromLatin1(name));
  if (found == nullptr) qFatal("no %s", name);
  return found;
}

// Types into an edit as the operator does: the edit's modified mark is set.
void Type(QWidget& dialog, const char* name, const QString& text) {
  auto* edit = Find<QLineEdit>(dialog, name);
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

}  // namespace

class ConfigureFormTest : public QObject {
  Q_OBJECT

 private slots:
  // One change at a time → what the controller holds, what is stored, and the message
  // when it is refused (the dialog then stays open and the old value stays in force).
  void eachChangeReachesItsOwnerOrIsRefused() {
    struct Case {
      const char* what;
      std::function<void(SettingsDialog&)> change;
      QString refusal;  // empty: accepted
      std::function<bool(Host&)> holds;
    };
    const std::vector<Case> cases = {
        {"chairman unit", [](SettingsDialog& d) { Type(d, "ChairmanUnitEdit", "1234"); }, QString(),
         [](Host& h) { return h.controller.GetChairmanUnit() == 1234 && settings::Store().Read(settings::kChairmanUnit) == 1234; }},
        {"chairman unit too large", [](SettingsDialog& d) { Type(d, "ChairmanUnitEdit", "16777216"); },
         QStringLiteral("Virheellinen PJ-koje!"), [](Host& h) { return h.controller.GetChairmanUnit() == 0; }},
        {"speaker list size too large", [](SettingsDialog& d) { Type(d, "SpeakerListSizeEdit", "512"); },
         QStringLiteral("Virheellinen puhujalistan koko!"), [](Host& h) { return h.controller.GetSpeakerListSize() != 512; }},
        {"own channel with one speaker",
         [](SettingsDialog& d) {
           Find<QComboBox>(d, "NumberOfConcurrentSpeakersOvcComboBox")->setCurrentIndex(0);
           Find<QComboBox>(d, "ChairmanModeComboBox")->setCurrentIndex(2);
         },
         QStringLiteral("Puh.joht ei voi omata ainoaa puhekanavaa. vaihda puhujien määrää!"),
         [](Host& h) { return h.controller.GetChairmanMode() == 0; }},
        {"vote time 30:00", [](SettingsDialog& d) { Type(d, "VoteTimeEdit", "30:00"); }, QString(),
         [](Host& h) { return h.controller.GetVoteTime() == 1800; }},
        {"vote time 30:01", [](SettingsDialog& d) { Type(d, "VoteTimeEdit", "30:01"); },
         QStringLiteral("Virheellinen äänestysaika!"), [](Host& h) { return h.controller.GetVoteTime() != 1801; }},
        {"replies on",
         [](SettingsDialog& d) { Find<QComboBox>(d, "ReplicateControlComboBox")->setCurrentIndex(0); }, QString(),
         [](Host& h) { return h.controller.GetReplyFunction() == 0 && h.form.ReplyPanel()->isVisibleTo(&h.form); }},
        {"closed votes", [](SettingsDialog& d) { Find<QRadioButton>(d, "VoteTypeButton1")->click(); }, QString(),
         [](Host& h) { return h.controller.GetVoteType() == 1 && settings::Store().Read(settings::kVoteType) == 1; }},
        {"units may not switch off",
         [](SettingsDialog& d) { Find<QCheckBox>(d, "DisableDelegateUnitPowerSwitchCheckBox")->click(); }, QString(),
         [](Host& h) { return h.powerSwitch == std::vector<bool>{false}; }},
        {"password not confirmed",
         [](SettingsDialog& d) {
           Type(d, "PasswordEdit", "uusi");
           Type(d, "ConfirmPasswordEdit", "toinen");
         },
         QStringLiteral("Virheellinen salasanan vaihto!"), [](Host& h) { return !h.protection; }},
        {"API on", [](SettingsDialog& d) { Find<QCheckBox>(d, "ApiEnabledCheckBox")->click(); }, QString(),
         [](Host& h) { return h.apiChanges == 1 && settings::Store().Read(settings::kApiEnabled); }},
        {"API port 9000", [](SettingsDialog& d) { Type(d, "ApiPortEdit", "9000"); }, QString(),
         [](Host& h) { return h.apiChanges == 1 && settings::Store().Read(settings::kApiPort) == 9000; }},
        {"API port 70000", [](SettingsDialog& d) { Type(d, "ApiPortEdit", "70000"); },
         QStringLiteral("Rajapinnan portin on oltava välillä 1–65535."),
         [](Host& h) { return h.apiChanges == 0 && settings::Store().Read(settings::kApiPort) == 9000; }},
        {"API tokens renewed",
         [](SettingsDialog& d) {
           const QString before = Find<QLineEdit>(d, "ApiControlTokenEdit")->text();
           Find<QPushButton>(d, "ApiRenewTokensButton")->click();
           if (Find<QLineEdit>(d, "ApiControlTokenEdit")->text() == before) qFatal("tokens not renewed");
         },
         QString(),
         [](Host& h) {
           return h.apiChanges == 1 && settings::Store().Read(settings::kApiControlToken).size() == 64;
         }},
        {"shut-down mode always", [](SettingsDialog& d) { Find<QRadioButton>(d, "ShutDownModeButton0")->click(); }, QString(),
         [](Host& h) { return h.shutDownMode == 0; }},
    };
    for (const Case& c : cases) {
      Host host;
      host.controller.SetReplyFunction(1);
      host.form.SetReplyListShown(false);
      dialogs::MessageBoxSeam seam;
      SettingsDialog dialog(host);
      dialog.show();
      c.change(dialog);
      dialog.OKClick();
      QVERIFY2(c.holds(host), c.what);
      QVERIFY2(dialog.CannotClose() == !c.refusal.isEmpty(), c.what);
      QVERIFY2(dialog.isVisible() == !c.refusal.isEmpty(), c.what);
      if (!c.refusal.isEmpty()) QCOMPARE(seam.Shown().back().text, c.refusal);
      settings::Store().Write(settings::kChairmanUnit, 0);
    }
  }

  // Cancel leaves every value as it was.
  // The voting page shows the fingerprint of the installation's record key (made on first use).
  void theVotingPageShowsTheRecordKeysFingerprint() {
    const QString folder = QDir::tempPath() + QStringLiteral("/settings-dialog-record-key");
    QDir(folder).removeRecursively();
    record::SetInstallationKeyFolder(folder.toStdString());
    Host host;
    SettingsDialog dialog(host);
    const std::string fingerprint = record::Fingerprint(record::InstallationKey()->publicHex);
    QVERIFY(Find<QLabel>(dialog, "VoteRecordKeyLabel")->text().endsWith(QString::fromStdString(fingerprint)));
    record::SetInstallationKeyFolder({});
    QDir(folder).removeRecursively();
  }

  void cancelChangesNothing() {
    Host host;
    SettingsDialog dialog(host);
    dialog.show();
    Type(dialog, "ChairmanUnitEdit", "77");
    Type(dialog, "SpeakerListSizeEdit", "12");
    Find<QComboBox>(dialog, "ChairmanModeComboBox")->setCurrentIndex(1);
    Find<QRadioButton>(dialog, "VoteModeButton1")->click();
    dialog.CancelClick();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(host.controller.GetChairmanUnit(), 0u);
    QCOMPARE(host.controller.GetSpeakerListSize(), std::uint16_t{511});
    QCOMPARE(host.controller.GetChairmanMode(), std::uint8_t{0});
    QCOMPARE(host.controller.GetVoteMode(), std::uint8_t{0});
    QCOMPARE(settings::Store().Read(settings::kChairmanUnit), 0);
  }

  // The speaking-time quota is off until set, kept in minutes, and off again at 0.
  void theSpeakingTimeQuotaIsOffByDefaultAndKeptInMinutes() {
    Host host;
    const auto openAndSet = [&host](int shown, int chosen) {
      SettingsDialog dialog(host);
      dialog.show();
      auto* quota = Find<QSpinBox>(dialog, "SpeakingTimeQuotaSpinBox");
      QCOMPARE(quota->value(), shown);
      if (shown == 0) QCOMPARE(quota->text(), QStr(19220));
      quota->setValue(chosen);
      dialog.OKClick();
      QCOMPARE(settings::Store().Read(settings::kSpeakingTimeQuota), chosen);
    };
    openAndSet(0, 15);
    openAndSet(15, 0);
  }

  // Every hint the dialog gives has a text in the table, never the table's "undefined".
  void noControlShowsTheUndefinedText() {
    Host host;
    SettingsDialog dialog(host);
    for (QWidget* w : dialog.findChildren<QWidget*>())
      QVERIFY2(w->toolTip() != QStr(strings::kUndefinedText), qPrintable(w->objectName()));
  }

  // The language is kept for the next start; the running program's texts stay as they are,
  // and the dialog says so.
  void theLanguageIsKeptForTheNextStart() {
    Host host;
    SettingsDialog dialog(host);
    dialog.show();
    auto* language = Find<QComboBox>(dialog, "LanguageComboBox");
    QCOMPARE(language->currentIndex(), 0);
    QCOMPARE(Find<QLabel>(dialog, "LanguageNoteLabel")->text(), QStr(19404));
    language->setCurrentIndex(1);
    dialog.OKClick();
    QCOMPARE(settings::Store().Read(settings::kLanguage), QStringLiteral("en"));
    QCOMPARE(strings::CurrentLanguage(), strings::Language::Finnish);
    SettingsDialog again(host);
    again.FormShow();
    QCOMPARE(Find<QComboBox>(again, "LanguageComboBox")->currentIndex(), 1);
    settings::Store().Write(settings::kLanguage, QStringLiteral("fi"));
  }

  // Letters are dropped from a time box as they are typed; a malformed time is refused
  // when the box is left.
  void timeBoxesTakeOnlyTimes() {
    Host host;
    dialogs::MessageBoxSeam seam;
    SettingsDialog dialog(host);
    dialog.show();
    auto* box = Find<QLineEdit>(dialog, "VoteTimeEdit");
    box->clear();
    QTest::keyClicks(box, "1a:75");
    QCOMPARE(box->text(), QStringLiteral("1:75"));
    dialog.OKClick();
    QCOMPARE(seam.Shown().back().text, QStringLiteral("Väärä aika. Käytä Esc-näppäintä peruuttaaksesi"));
    QVERIFY(dialog.isVisible());
  }

  // The time boxes take the editing keys and shortcuts the other boxes take; a paste is
  // checked when the box is left, like typing.
  void timeBoxesTakeDeleteSelectAllAndPaste() {
    Host host;
    SettingsDialog dialog(host);
    dialog.show();
    auto* box = Find<QLineEdit>(dialog, "VoteTimeEdit");
    box->setText(QStringLiteral("00:02:00"));
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->text(), QStringLiteral("0:02:00"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box->selectedText(), box->text());
    QGuiApplication::clipboard()->setText(QStringLiteral("00:05:00"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), QStringLiteral("00:05:00"));
    dialog.OKClick();
    QCOMPARE(host.controller.GetVoteTime(), 300);
  }

  // Return in the typed port presses OK.
  void returnInThePortBoxPressesOK() {
    Host host;
    SettingsDialog dialog(host);
    dialog.show();
    QLineEdit* typed = dialog.PortBox()->lineEdit();
    typed->setFocus();
    QTest::keyClick(typed, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  // Each Alt+letter of a page belongs to one control: the page tabs' letters and those of the
  // labels, boxes and buttons on the page are all different.
  void acceleratorsAreUniqueOnEveryPage() {
    Host host;
    SettingsDialog dialog(host);
    const auto letter = [](const QString& text) {
      const auto at = text.indexOf(QLatin1Char('&'));
      return at >= 0 && at + 1 < text.size() ? text[at + 1].toLower() : QChar();
    };
    auto* pages = Find<QTabWidget>(dialog, "PageControl");
    QString tabs;
    for (int i = 0; i < pages->count(); ++i) tabs += letter(pages->tabText(i));
    for (int i = 0; i < pages->count(); ++i) {
      QStringList texts;
      for (auto* label : pages->widget(i)->findChildren<QLabel*>()) texts << label->text();
      for (auto* button : pages->widget(i)->findChildren<QAbstractButton*>()) texts << button->text();
      for (auto* group : pages->widget(i)->findChildren<QGroupBox*>()) texts << group->title();
      QString seen = tabs;
      for (const QString& text : texts) {
        const QChar c = letter(text);
        if (c.isNull()) continue;
        QVERIFY2(!seen.contains(c), qPrintable(pages->tabText(i) + QStringLiteral(": ") + text));
        seen += c;
      }
    }
  }

  // The port is changed to the simulator's link from the menu: the console takes the
  // central unit over on it at once. A port that does not open keeps the dialog open and
  // says why; Cancel then opens the port in force again.
  void portChangeReconnectsAndABadPortSaysWhy() {
    cusim::Simulator sim;
    QVERIFY(sim.Open());
    QVERIFY(sim.Start());
    settings::Store().Write(settings::kComPort, QStringLiteral("/dev/no-such-port"));
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    QCOMPARE(console.ConnectionState(), std::uint8_t{1});
    const QString link = QString::fromStdString(sim.ConsolePath());
    WhenShown::Next(QStringLiteral("TConfigure"), [&](QWidget* w) {
      auto* dialog = static_cast<SettingsDialog*>(w);
      dialog->PortBox()->setEditText(QStringLiteral("/dev/no-such-port-2"));
      dialog->OKClick();
      QVERIFY(dialog->isVisible());
      QVERIFY(seam.Shown().back().text.startsWith(QStringLiteral("Virheellinen sarjaportti!\r\nPorttivirhe – laitetta ei ole: /dev/no-such-port-2")));
      dialog->PortBox()->setEditText(link);
      dialog->OKClick();
      // The port is open, the central unit not yet taken over.
      QCOMPARE(console.Form().StatusText(MainWindow::kLinkPanel), QStr(18873));
    });
    console.ConfigureMenuClick();
    QCOMPARE(console.ConnectionState(), std::uint8_t{0});
    QVERIFY(console.Controller().Running());
    QCOMPARE(settings::Store().Read(settings::kComPort), link);
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }

  // A level set in the open audio window survives the dialog, by OK and by Cancel: the window
  // still shows it, and it is what the central unit has once the console sent it again.
  void anOpenAudioWindowKeepsItsValueThroughTheDialog() {
    cusim::Simulator sim;
    QVERIFY(sim.Open());
    QVERIFY(sim.Start());
    settings::Store().Write(settings::kComPort, QString::fromStdString(sim.ConsolePath()));
    settings::Store().Write(settings::kMVDB_1b, false);
    dialogs::MessageBoxSeam seam;
    app::ConsoleApp console;
    console.FormCreate(nullptr);
    QCOMPARE(console.ConnectionState(), std::uint8_t{0});
    console.Form().findChild<QAction*>(QStringLiteral("CentralUnitSettingsMenu"))->trigger();
    auto* window = console.Form().findChild<AudioControlWindow*>(QStringLiteral("SoundControlForm"));
    QVERIFY(window && window->isVisible());
    auto* volume = window->findChild<QSlider*>(QStringLiteral("GlobalVolumeTrackBar"));
    const auto unitVolume = [&sim] {
      return sim.WithCentralUnit([](cusim::CentralUnit& u) { return int(u.Settings().volume[0]); });
    };
    for (const bool ok : {true, false}) {
      const int position = ok ? 3 : 25;
      volume->setValue(position);
      const int level = volume->maximum() - position;
      QTRY_COMPARE(unitVolume(), level);  // sent while the window is open
      WhenShown::Next(QStringLiteral("TConfigure"), [ok](QWidget* w) {
        auto* dialog = static_cast<SettingsDialog*>(w);
        if (ok) {
          dialog->OKClick();
        } else {
          dialog->CancelClick();
        }
      });
      console.ConfigureMenuClick();
      QCOMPARE(console.ConnectionState(), std::uint8_t{0});
      QVERIFY2(volume->value() == position, ok ? "OK" : "Cancel");
      QTRY_COMPARE(unitVolume(), level);
    }
    window->hide();
    QCOMPARE(settings::Store().Read(settings::kGlobalVolumeLevel, -1), volume->maximum() - 25);
    console.QuitWithoutQuestions();
    console.FormDestroy();
  }

  // With no port ever open, a failed change and then Cancel or Escape simply closes the
  // dialog: there is no port to go back to. Meanwhile the link panel tells the port's trouble.
  void cancelAfterAFailedChangeWithNoPortEverOpenCloses() {
    settings::Store().Write(settings::kComPort, QStringLiteral("/dev/no-such-port"));
    for (const bool escape : {false, true}) {
      dialogs::MessageBoxSeam seam;
      app::ConsoleApp console;
      console.FormCreate(nullptr);
      QString panelWhileOpen;
      bool closed = false;
      WhenShown::Next(QStringLiteral("TConfigure"), [&](QWidget* w) {
        auto* dialog = static_cast<SettingsDialog*>(w);
        panelWhileOpen = console.Form().StatusText(MainWindow::kLinkPanel);
        dialog->PortBox()->setEditText(QStringLiteral("/dev/no-such-port-2"));
        dialog->OKClick();
        if (escape) {
          QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
          dialog->CancelClick();
        }
        closed = !dialog->isVisible();
        if (!closed) dialog->done(0);  // the test goes on either way
      });
      console.ConfigureMenuClick();
      QVERIFY2(closed, escape ? "escape" : "cancel");
      QCOMPARE(panelWhileOpen, QStringLiteral("Porttivirhe – laitetta ei ole: /dev/no-such-port"));
      for (const auto& shown : seam.Shown()) QVERIFY(shown.text != QStr(2406));
      console.QuitWithoutQuestions();
      console.FormDestroy();
    }
  }
};

CONSOLE_QTEST_MAIN(ConfigureFormTest)
#include "settings_dialog_test.moc"
