// The web view of the audience display in a real browser (headless chromium over its DevTools
// protocol) against the whole console and the simulator: the speaker's name, an open vote's
// figures and outcome, a closed vote's secrecy while it runs, and the page finding the
// console again after it restarts. Skipped, saying why, only where no browser is installed.

#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>

#include "api/api_server.h"
#include "app/console_app.h"
#include "console_over_simulator.h"
#include "cusim/simulator.h"
#include "dialogs/progress_dialog.h"
#include "display/audience_display.h"
#include "settings/api_tokens.h"
#include "settings/settings_store.h"
#include "support/headless_browser.h"
#include "support/qtest_main.h"
#include "vote/vote_dashboard.h"

namespace {

// A port free now, for a console that must come back on the same one.
quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

QString DashField(VoteDashboard& dash, const char* name) {
  return dash.findChild<QLineEdit*>(QLatin1String(name))->text();
}

}  // namespace

class WebViewTest : public QObject {
  Q_OBJECT

  quint16 port_ = 0;
  settings::ApiTokens tokens_;

  // The console with the API on port_ and three present voters on units 1001-1003.
  bool StartConsole(ConsoleOverSimulator& f) {
    auto& s = settings::Store();
    s.Write(settings::kApiEnabled, true);
    s.Write(settings::kApiPort, port_);
    s.Write(settings::kVoteResultDisplayDelayTime, 0);
    s.Write(settings::kVoteType, 0);
    s.Write(settings::kSpeakerListControl, 0);  // a request gets a free channel by itself
    cusim::SimulatorOptions options;
    options.micOnDelay = std::chrono::milliseconds(0);
    if (!f.Start(options) || !f.console->Api()->Listening()) return false;
    f.console->Tables().SeatingTable.EmptyTable();
    f.console->Tables().DelegateTable.EmptyTable();
    SeatDelegate(*f.console, 1, 1001, "Aino", "Laine", true);
    SeatDelegate(*f.console, 2, 1002, "Eero", "Virtanen", true);
    SeatDelegate(*f.console, 3, 1003, "Kaisa", "Niemi", true);
    return settings::EnsureApiTokens(s, tokens_);
  }
  QString PageAddress(const char* extra = "") const {
    return QStringLiteral("http://127.0.0.1:%1/display?token=%2%3").arg(port_).arg(tokens_.viewer).arg(QLatin1String(extra));
  }
  static void PressVotes(cusim::Simulator& sim, const std::vector<std::uint8_t>& codes) {
    for (std::size_t i = 0; i < codes.size(); ++i) {
      const auto unit = static_cast<std::uint32_t>(1001 + i);
      QTRY_VERIFY(sim.WithCentralUnit([&](cusim::CentralUnit& u) { return u.PressVoteKey(unit, codes[i]); }));
    }
  }
  static void OpenVote(VoteDashboard& dash, int type) {
    dash.show();
    // The browser shares the machine: the arming may take longer than usual.
    QTRY_COMPARE_WITH_TIMEOUT(dash.Phase(), vote::DashPhase::Waiting, 30000);
    QTRY_VERIFY(ProgressDialog::Current() == nullptr);
    QCOMPARE(dash.StartFromRemote({type, {}, {}, {}, {}, {}}).code, QString());
  }

 private slots:
  void initTestCase() {
    if (HeadlessBrowser::Program().isEmpty())
      QSKIP("no chromium installed: scripts/install-deps.sh installs it (Debian package chromium)");
  }
  void init() { port_ = FreePort(); }

  void theSpeakerAndAnOpenVoteShowAsOnTheDisplay() {
    ConsoleOverSimulator f;
    QVERIFY(StartConsole(f));
    HeadlessBrowser browser;
    QVERIFY2(browser.Open(PageAddress()), qPrintable(browser.why()));
    QVERIFY(browser.Wait(QStringLiteral("window.displayState.link !== undefined")));

    // Requests are taken in a meeting (one held by the state alone leaves no log for the next test).
    f.console->SetMeetingState(1);
    f.console->Display().ShowPage(AudienceDisplay::kSpeakerQueuePage);
    f.sim->WithCentralUnit([](cusim::CentralUnit& u) { u.PressKey(1002, cusim::KeyKind::kSpeak); });
    QVERIFY(browser.Wait(QStringLiteral("document.getElementById('page-speakers').classList.contains('shown')")));
    QVERIFY(browser.Wait(QStringLiteral("document.getElementById('speaker-now').textContent.includes('Virtanen')")));

    VoteDashboard& dash = f.console->VoteDash();
    OpenVote(dash, 0);
    PressVotes(*f.sim, {3, 1, 3});
    QTRY_COMPARE(DashField(dash, "YesVotesShow"), QStringLiteral("2"));
    QVERIFY(browser.Wait(QStringLiteral("document.getElementById('vote-yes').textContent === '2'")));
    QCOMPARE(browser.Text(QStringLiteral("vote-no")), DashField(dash, "NoVotesShow"));
    dash.VoteDoneButtonClick();
    QTRY_COMPARE(dash.Phase(), vote::DashPhase::Done);
    const QString outcome = f.console->Display().findChild<QLabel*>(QStringLiteral("SummaryOutcome"))->text();
    QVERIFY(!outcome.isEmpty());
    QTRY_COMPARE(browser.Text(QStringLiteral("outcome")), outcome);
    QCOMPARE(browser.Text(QStringLiteral("vote-abstain")), DashField(dash, "AbstainVotesShow"));
    // The bar graph as the display shows it; a seat view asked for with none loaded leaves the
    // figures on show.
    f.console->Display().ShowVoteView(1);
    f.console->Display().ShowPage(AudienceDisplay::kVoteResultPage);
    QVERIFY(browser.Wait(QStringLiteral("!document.getElementById('vote-bars').hidden && "
                                        "document.getElementById('vote-table').hidden")));
    f.console->Display().ShowVoteView(4);
    QVERIFY(browser.Wait(QStringLiteral("!document.getElementById('vote-table').hidden && "
                                        "document.getElementById('seat-view').hidden")));
    f.seam->PresetAnswer(modal::kYes);
    dash.ExitVoteButtonClick();
    QTRY_VERIFY(!dash.isVisible());
    f.console->SetMeetingState(0);
    f.Quit();
  }

  void aClosedVoteShowsItsTotalsOnlyAtItsEnd() {
    ConsoleOverSimulator f;
    QVERIFY(StartConsole(f));
    HeadlessBrowser browser;
    QVERIFY2(browser.Open(PageAddress("&overlay=1"), {1280, 720}), qPrintable(browser.why()));
    VoteDashboard& dash = f.console->VoteDash();
    OpenVote(dash, 1);
    PressVotes(*f.sim, {3, 1, 2});
    QTRY_COMPARE(f.console->Controller().Vote().GetVoteTally().votesMade, 3u);
    QVERIFY(browser.Wait(QStringLiteral("window.displayState.vote.totals.votes_made === 3")));
    QCOMPARE(browser.Text(QStringLiteral("vote-yes")), QStringLiteral("–"));
    QCOMPARE(browser.Text(QStringLiteral("overlay-result")), QString());
    dash.VoteDoneButtonClick();
    QTRY_COMPARE(dash.Phase(), vote::DashPhase::Done);
    QVERIFY(browser.Wait(QStringLiteral("document.getElementById('vote-yes').textContent === '1'")));
    // The overlay shows the result on a transparent page.
    QVERIFY(browser.Wait(QStringLiteral("document.getElementById('overlay-result').textContent !== ''")));
    QCOMPARE(browser.Evaluate(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
             QStringLiteral("rgba(0, 0, 0, 0)"));
    f.seam->PresetAnswer(modal::kYes);
    dash.ExitVoteButtonClick();
    QTRY_VERIFY(!dash.isVisible());
    f.Quit();
  }

  void thePageSaysTheLinkIsLostAndFindsTheRestartedConsole() {
    auto first = std::make_unique<ConsoleOverSimulator>();
    QVERIFY(StartConsole(*first));
    HeadlessBrowser browser;
    QVERIFY2(browser.Open(PageAddress()), qPrintable(browser.why()));
    QVERIFY(browser.Wait(QStringLiteral("window.displayState.link !== undefined")));
    first->Quit();
    QVERIFY(browser.Wait(QStringLiteral("document.getElementById('link').dataset.state === 'lost' && "
                                        "!document.getElementById('link').hidden")));
    ConsoleOverSimulator second;
    QVERIFY(StartConsole(second));
    QVERIFY(browser.Wait(QStringLiteral("document.getElementById('link').dataset.state === 'back'"), 15000));
    second.Quit();
  }
};

CONSOLE_QTEST_MAIN(WebViewTest)
#include "web_view_test.moc"
