// A compressed day of meetings: the whole console (offscreen) against the simulator at full
// line speed, vote after vote of every kind with reports written after each, delegates asking
// to speak between them, and the central unit going silent and coming back now and then. It
// checks every vote's counts against the codes the simulated units answered and the record
// after every vote, and watches the process's memory, descriptors and threads. Viewers of the
// local API stay connected, come and go, and must be told every result.
//
//   soak_run [seconds]   (default 180)
//
// Prints `soak votes: <right> of <n> right`, `soak desyncs: <n>`, `soak floor checks: <agreed>
// of <n> agreed`, `soak rss growth: <kB> kB/h` (the trend of the resident size after the first
// fifth of the run), `soak malloc in use growth: <kB> kB/h`, `soak fds growth: <n>` and
// `soak threads growth: <n>`; exits 1 when a vote was wrong, the link stayed out of step, the console's
// microphones differed from the central unit's or the record did not verify.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../tests/gui/console_over_simulator.h"
#include "api/api_server.h"
#include "settings/api_tokens.h"
#include "soak_api_clients.h"
#include "common/string_table.h"
#include "database/seat_flags.h"
#include "display/audience_display.h"
#include "dialogs/progress_dialog.h"
#include "mainwindow/main_window.h"
#include "record/record_file.h"
#include "rollcall/roll_call_dashboard.h"
#include "support/isolated_env.h"
#include "vote/bad_readings_dialog.h"
#include "vote/vote_dashboard.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kFirstUnit = 1001;
constexpr int kVoters = 24;
constexpr int kLimitMs = 30000;  // the longest any one step may take

struct ProcessFigures {
  long rssKb = 0;
  int fds = 0, threads = 0;
};

// kB per hour: the least-squares slope through (seconds, kB) samples. The resident size rises
// and falls by some megabytes as the allocator takes memory and gives it back, so the ends
// of the run alone would tell the phase of that swing, not a trend.
double SlopePerHour(const std::vector<std::pair<double, double>>& samples) {
  if (samples.size() < 2) return 0;
  double sx = 0, sy = 0;
  for (const auto& [x, y] : samples) {
    sx += x;
    sy += y;
  }
  const double n = static_cast<double>(samples.size()), mx = sx / n, my = sy / n;
  double sxy = 0, sxx = 0;
  for (const auto& [x, y] : samples) {
    sxy += (x - mx) * (y - my);
    sxx += (x - mx) * (x - mx);
  }
  return sxx > 0 ? sxy / sxx * 3600.0 : 0;
}

std::size_t MallocInUseKb() {
  const struct mallinfo2 heap = mallinfo2();
  return (heap.uordblks + heap.hblkhd) / 1024;
}

ProcessFigures ReadProcess() {
  ProcessFigures f;
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") status >> f.rssKb;
    if (key == "Threads:") status >> f.threads;
  }
  f.fds = static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
  return f;
}

// Voters on units 1001.., every other one with weight 2; all present and voting.
void SeatVoters(db::ParticipantData& dm) {
  dm.SeatingTable.EmptyTable();
  dm.DelegateTable.EmptyTable();
  for (int i = 0; i < kVoters; ++i) {
    dm.DelegateTable.Insert();
    dm.DelegateTable.Set("FirstName", std::string("Voter"));
    dm.DelegateTable.Set("LastName", "V" + std::to_string(i));
    dm.DelegateTable.Set("VoteWeight", i % 2 == 0 ? 1.0 : 2.0);
    dm.DelegateTable.Post();
    dm.SeatingTable.Insert();
    dm.SeatingTable.Set("SeatNumber", static_cast<std::int64_t>(i + 1));
    dm.SeatingTable.Post();
    dm.SeatingTable.Set("DelegateID", dm.DelegateTable.Get("DelegateID"));
    dm.SeatingTable.Set("DelegateUnitID", static_cast<std::int64_t>(kFirstUnit + static_cast<std::uint32_t>(i)));
    dm.SeatingTable.Set("Present", db::SeatFlagYes());
    dm.SeatingTable.Set("Voting", db::SeatFlagYes());
    dm.SeatingTable.Post();
  }
}

class Soak {
 public:
  Soak(ConsoleOverSimulator& run, SoakApiClients& api) : run_(run), api_(api) {
    floorWatch_ = QObject::connect(&run_.console->Form(), &MainWindow::channelOccupantChanged,
                     [this](int slot, quint32 unit) {
                       floor_.at(static_cast<std::size_t>(slot)) = unit;
                       opened_ += unit != 0 ? 1 : 0;
                     });
  }
  ~Soak() { QObject::disconnect(floorWatch_); }
  Soak(const Soak&) = delete;
  Soak& operator=(const Soak&) = delete;

  // One vote; false when its counts or its record were wrong or it could not finish.
  bool RunVote(int n) {
    lastEvent_ = "after a vote";
    const bool closed = n % 2 == 1, cancelled = n % 10 == 9, badReading = n % 5 == 2;
    const std::uint32_t badUnit = kFirstUnit + 2;
    if (badReading)
      run_.sim->WithCentralUnit([&](cusim::CentralUnit& u) { return u.SetReadingFault(badUnit, cusim::ReadingFault::kFails); });
    Dash().show();
    if (!Wait([&] { return Dash().Phase() == vote::DashPhase::Waiting && ProgressDialog::Current() == nullptr; }))
      return Fail(n, "the dashboard did not arm");
    Dash().findChild<QRadioButton*>(QStringLiteral("VoteType%1").arg(closed ? 1 : 0))->click();
    Click("StartVoteButton");
    if (Dash().Phase() != vote::DashPhase::Running) return Fail(n, "the vote did not start");
    int yes = 0, no = 0, abstain = 0, made = 0;
    for (int i = 0; i < kVoters; ++i) {
      const auto code = static_cast<std::uint8_t>(rng_() % 4);
      const std::uint32_t unit = kFirstUnit + static_cast<std::uint32_t>(i);
      if (code == 0 && !(badReading && unit == badUnit)) continue;
      // The failed reading is settled by hand as a yes, whatever the unit holds.
      const std::uint8_t counted = badReading && unit == badUnit ? 3 : code;
      if (!Wait([&] { return run_.sim->WithCentralUnit([&](cusim::CentralUnit& u) { return u.PressVoteKey(unit, code == 0 ? 3 : code); }); }))
        return Fail(n, "a key press was not taken");
      (counted == 3 ? yes : counted == 1 ? no : abstain) += 1;
      ++made;
    }
    if (cancelled) {
      run_.seam->PresetAnswer(modal::kYes);
      Click("CancelVoteButton");
      if (!Wait([&] { return Dash().Phase() == vote::DashPhase::Waiting; })) return Fail(n, "the cancel did not end");
      return Leave(badReading, badUnit);
    }
    const int readable = made - (badReading ? 1 : 0);
    if (!Wait([&] { return Field("NumberOfVotesMadeShow").toInt() == readable; })) return Fail(n, "the presses were not all read");
    Click("VoteDoneButton");
    if (badReading && !SettleBadReading()) return Fail(n, "the bad reading could not be settled");
    if (!Wait([&] { return Dash().Phase() == vote::DashPhase::Done; })) return Fail(n, "the vote did not end");
    const bool right = Field("YesVotesShow").toInt() == yes && Field("NoVotesShow").toInt() == no &&
                       Field("AbstainVotesShow").toInt() == abstain;
    if (!right) Fail(n, "counts differ from the units' codes");
    const bool told = api_.SawResult(yes, no, abstain, kLimitMs);
    if (!told) Fail(n, "an API client was not told the result");
    const bool recorded = record::VerifyRecord(run_.console->Tables().DatabaseFolder() / record::kFileName).Ok();
    if (!recorded) Fail(n, "the record does not verify");
    return Leave(badReading, badUnit) && right && told && recorded && api_.Churn(kLimitMs);
  }

  // The central unit stops answering for a while with no vote running; false when the console
  // has not come back to it within the limit.
  bool SilenceAndReturn() {
    lastEvent_ = "after a silence";
    run_.sim->SetAnswering(false);
    Wait([&] { return run_.console->ConnectionState() != 0; }, 8000);
    run_.sim->SetAnswering(true);
    return Wait([&] { return run_.console->ConnectionState() == 0; });
  }

  // A roll call by free arrival that every delegate answers; false when the count or the
  // result is not everyone.
  bool RollCall() {
    lastEvent_ = "after a roll call";
    RollCallDashboard& dash = run_.console->RollCallDash();
    dash.show();
    dash.findChild<QRadioButton*>(QStringLiteral("RollCallType2"))->setChecked(true);
    dash.StartButtonClick();
    run_.sim->WithCentralUnit([](cusim::CentralUnit& u) {
      for (int i = 0; i < kVoters; ++i) u.PressKey(kFirstUnit + static_cast<std::uint32_t>(i), cusim::KeyKind::kSpeak);
      return true;
    });
    const bool arrived = Wait([&] { return dash.PresentCount() == kVoters; });
    dash.StartButtonClick();  // finished: the marks stay
    const bool right = arrived && dash.Result().present == kVoters;
    dash.hide();
    run_.seam->ForgetAll();
    run_.sim->ClearTranscript();
    if (!right) std::fprintf(stderr, "roll call: %d present of %d\n", dash.PresentCount(), kVoters);
    return right;
  }

  // Delegates ask to speak and to reply between votes, in a running meeting; now the
  // operator takes the floor back from the latest speaker, now a speaker switches his own
  // microphone off. False when, once the line is quiet, the microphones the console shows
  // on differ from the ones the central unit has on.
  bool Requests() {
    for (int i = 0; i < 4; ++i) {
      const std::uint32_t unit = kFirstUnit + static_cast<std::uint32_t>(rng_() % kVoters);
      run_.sim->WithCentralUnit([&](cusim::CentralUnit& u) {
        return u.PressKey(unit, i % 2 == 0 ? cusim::KeyKind::kSpeak : cusim::KeyKind::kReply);
      });
    }
    QTest::qWait(300);  // the presses are taken on the controller's own polls
    switch (round_++ % 3) {
      case 1: run_.console->Form().CloseLatestMicrophone(); break;
      case 2:
        run_.sim->WithCentralUnit([](cusim::CentralUnit& u) { return u.SwitchMicOff(u.ChannelUnit(1)); });
        break;
      default: break;
    }
    // An opening given up (4 s) is switched off again on the next channel poll.
    const bool agreed = Wait([&] { return FloorAgrees(); }, 10000);
    if (!agreed) {
      std::fprintf(stderr,
                   "floor: the console shows channels 1-3 on %u %u %u, the central unit has %u %u %u (round %d, %s)\n",
                   floor_[0], floor_[1], floor_[2], CentralUnitChannel(1), CentralUnitChannel(2), CentralUnitChannel(3),
                   round_, lastEvent_.c_str());
    }
    return agreed;
  }

  int MicrophonesOpened() const { return opened_; }

 private:
  VoteDashboard& Dash() { return run_.console->VoteDash(); }
  QString Field(const char* name) { return Dash().findChild<QLineEdit*>(QLatin1String(name))->text(); }
  void Click(const char* name) { Dash().findChild<QPushButton*>(QLatin1String(name))->click(); }
  template <typename P>
  static bool Wait(P predicate, int ms = kLimitMs) {
    return QTest::qWaitFor(predicate, ms);
  }
  static bool Fail(int n, const char* why) {
    std::fprintf(stderr, "vote %d: %s\n", n + 1, why);
    return false;
  }

  std::uint32_t CentralUnitChannel(int channel) {
    return run_.sim->WithCentralUnit([&](cusim::CentralUnit& u) { return u.ChannelUnit(channel); });
  }
  bool FloorAgrees() {
    for (int channel = 1; channel <= 3; ++channel)
      if (floor_[static_cast<std::size_t>(channel - 1)] != CentralUnitChannel(channel)) return false;
    return true;
  }

  bool SettleBadReading() {
    if (!Wait([&] { return Dash().Phase() == vote::DashPhase::FinalReading; })) return false;
    auto* dialog = Dash().findChild<BadReadingsDialog*>();
    if (!Wait([&] { return dialog->EntryCount() > 0; })) return false;
    dialog->findChild<QPushButton*>(QStringLiteral("YesButton"))->click();
    auto* finish = dialog->findChild<QPushButton*>(QStringLiteral("FinishVoteButton"));
    if (!Wait([&] { return finish->isEnabled(); })) return false;
    run_.seam->PresetAnswer(modal::kYes);
    finish->click();
    dialog->hide();
    return true;
  }

  bool Leave(bool badReading, std::uint32_t badUnit) {
    if (badReading)
      run_.sim->WithCentralUnit([&](cusim::CentralUnit& u) { return u.SetReadingFault(badUnit, cusim::ReadingFault::kNone); });
    if (Dash().findChild<QPushButton*>(QStringLiteral("CancelVoteButton"))->isEnabled())
      run_.seam->PresetAnswer(modal::kYes);
    run_.seam->PresetAnswer(modal::kYes);  // leaving with results not printed
    Click("ExitVoteButton");
    const bool left = Wait([&] { return !Dash().isVisible(); });
    run_.seam->ForgetAll();
    run_.sim->ClearTranscript();  // the simulator's own memory stays flat too
    return left;
  }

  ConsoleOverSimulator& run_;
  SoakApiClients& api_;
  std::mt19937 rng_{20261213};
  std::array<std::uint32_t, 4> floor_{};  // the unit the console shows on each channel, 0 free
  int round_ = 0;
  int opened_ = 0;  // microphones the console has shown opening
  QMetaObject::Connection floorWatch_;
  std::string lastEvent_ = "at the start";  // what came before the floor check
};

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform's remark on every window shown says nothing about the run.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (!text.contains(QLatin1String("propagateSizeHints")))
      std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "qt: ", qPrintable(text));
  });
  testsupport::IsolateEnvironment();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setOrganizationName(QStringLiteral("Menvira"));
  app.setApplicationName(QStringLiteral("VERevedev"));
  const int seconds = argc > 1 ? std::max(30, std::atoi(argv[1])) : 180;

  QTemporaryDir exports;
  auto& store = settings::Store();
  store.Write(settings::kVoteResultDisplayDelayTime, 0);
  store.Write(settings::kReportExportDir, exports.path());
  store.Write(settings::kApiEnabled, true);  // viewers of the local API come and go all day
  store.Write(settings::kApiPort, 0);
  cusim::SimulatorOptions options;
  options.units.clear();
  for (int i = 0; i < kVoters; ++i) options.units.push_back(kFirstUnit + static_cast<std::uint32_t>(i));
  ConsoleOverSimulator run;
  if (!run.Start(options) || !QTest::qWaitFor([&] { return run.console->ConnectionState() == 0; }, kLimitMs)) {
    std::fprintf(stderr, "the console did not connect to the simulator\n");
    return 1;
  }
  run.console->Display().Present();  // the audience display is on screen all day
  SeatVoters(run.console->Tables());
  run.console->RebuildSeatSnapshot();
  // Reports after every vote, as a secretariat keeps them.
  for (const char* item : {"ExportShortResultsAutomatically", "ExportFullResultsAutomatically"})
    run.console->VoteDash().findChild<QAction*>(QLatin1String(item))->setChecked(true);

  settings::ApiTokens tokens;
  if (!settings::EnsureApiTokens(store, tokens) || !run.console->Api() || !run.console->Api()->Listening()) {
    std::fprintf(stderr, "the local API did not start\n");
    return 1;
  }
  SoakApiClients api(run.console->Api()->Port(), tokens.viewer);
  Soak soak(run, api);
  const auto start = Clock::now(), end = start + std::chrono::seconds(seconds);
  const auto warm = start + std::chrono::seconds(seconds / 5);
  ProcessFigures base{};
  bool warmed = false;
  auto nextSample = start;  // the resident memory is told every minute, to see its course
  auto nextTrendSample = start;  // and sampled after the warm-up for its trend, at most every 5 s
  std::vector<std::pair<double, double>> rssTrend, heapTrend;
  int votes = 0, right = 0, desyncs = 0, rollCalls = 0, rollCallsRight = 0, floorChecks = 0, floorsAgreed = 0;
  while (Clock::now() < end) {
    run.console->SetMeetingState(1);
    ++floorChecks;
    floorsAgreed += soak.Requests() ? 1 : 0;
    run.console->SetMeetingState(0);
    right += soak.RunVote(votes) ? 1 : 0;
    ++votes;
    for (const QFileInfo& file : QDir(exports.path()).entryInfoList(QDir::Files)) QFile::remove(file.filePath());
    // Between votes the operator turns the display's pages: lists, result, time, welcome, summary.
    run.console->Display().ShowPage(votes % 5);
    if (votes % 15 == 0 && !soak.SilenceAndReturn()) ++desyncs;
    if (votes % 10 == 0) {
      ++rollCalls;
      rollCallsRight += soak.RollCall() ? 1 : 0;
    }
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start).count();
    if (now >= nextSample) {
      // The allocator's own view beside the resident size tells a leak (in use grows) from
      // memory malloc keeps after freeing it (held grows) from memory outside malloc.
      const struct mallinfo2 heap = mallinfo2();
      std::fprintf(stderr, "soak rss at %.0f s: %ld kB (%d votes), malloc in use %zu kB, held free %zu kB\n",
                   elapsed, ReadProcess().rssKb, votes, MallocInUseKb(), heap.fordblks / 1024);
      nextSample += std::chrono::minutes(1);
    }
    if (!warmed && now >= warm) {
      base = ReadProcess();
      warmed = true;
    }
    if (warmed && now >= nextTrendSample) {
      rssTrend.emplace_back(elapsed, static_cast<double>(ReadProcess().rssKb));
      heapTrend.emplace_back(elapsed, static_cast<double>(MallocInUseKb()));
      nextTrendSample = now + std::chrono::seconds(5);
    }
  }
  const ProcessFigures last = ReadProcess();
  std::printf("soak duration: %d s\n", seconds);
  std::printf("soak votes: %d of %d right\n", right, votes);
  std::printf("soak roll calls: %d of %d right\n", rollCallsRight, rollCalls);
  std::printf("soak desyncs: %d\n", desyncs);
  std::printf("soak floor checks: %d of %d agreed (%d microphones opened)\n", floorsAgreed, floorChecks,
              soak.MicrophonesOpened());
  std::printf("soak api connections: %d\n", api.Connections());
  std::printf("soak rss growth: %.0f kB/h\n", SlopePerHour(rssTrend));
  std::printf("soak malloc in use growth: %.0f kB/h\n", SlopePerHour(heapTrend));
  std::printf("soak fds growth: %d\n", last.fds - base.fds);
  std::printf("soak threads growth: %d\n", last.threads - base.threads);
  run.Quit();
  return right == votes && rollCallsRight == rollCalls && desyncs == 0 && floorsAgreed == floorChecks ? 0 : 1;
}
