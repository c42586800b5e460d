// The program itself, started as an operator starts it, ended by a signal at different
// moments: it must end by itself, in order. The limit is each test's own timeout.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cusim/simulator.h"
#include "support/isolated_env.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One run of the program in a fresh profile of its own, its standard error collected.
class ConsoleProcess {
 public:
  explicit ConsoleProcess(const std::string& comPort) {
    static int runs = 0;
    const fs::path profile = fs::path(testsupport::IsolateEnvironment()) / ("run" + std::to_string(++runs));
    std::vector<std::string> env;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      fs::create_directories(profile / name);
      fs::permissions(profile / name, fs::perms::owner_all);
      env.push_back(std::string(name) + "=" + (profile / name).string());
    }
    fs::create_directories(profile / "XDG_CONFIG_HOME" / "Menvira");
    std::ofstream(profile / "XDG_CONFIG_HOME" / "Menvira" / "VERevedev.conf") << "[General]\nComPort=" << comPort
                                                                               << "\n";
    env.push_back("QT_QPA_PLATFORM=offscreen");
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      if (entry.rfind("XDG_", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(entry);
    }
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(err[1], STDERR_FILENO);
      std::vector<char*> envp;
      for (auto& entry : env) envp.push_back(entry.data());
      envp.push_back(nullptr);
      char* argv[] = {const_cast<char*>(CONSOLE_PROGRAM), nullptr};
      execve(CONSOLE_PROGRAM, argv, envp.data());
      _exit(127);
    }
    close(err[1]);
    reader_ = std::thread([this, fd = err[0]] {
      char buffer[512];
      for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        std::lock_guard lock(mutex_);
        errors_.append(buffer, static_cast<std::size_t>(n));
        grew_.notify_all();
      }
      close(fd);
    });
  }
  ~ConsoleProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (reader_.joinable()) reader_.join();
  }

  // Waits until the program has written `text` to its standard error.
  bool WaitForError(const std::string& text) {
    std::unique_lock lock(mutex_);
    return grew_.wait_for(lock, std::chrono::seconds(30),
                          [&] { return errors_.find(text) != std::string::npos; });
  }
  void Signal(int number) { kill(pid_, number); }
  // Waits for the program to end; its wait status.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable grew_;
  std::string errors_;
};

bool EndedOnItsOwn(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

std::vector<std::uint8_t> ConsoleTypes(const cusim::Simulator& sim) {
  std::vector<std::uint8_t> out;
  for (const auto& e : sim.Transcript())
    if (e.direction == cusim::Direction::kFromConsole) out.push_back(e.type);
  return out;
}

// Waits until the console has sent a frame of this type.
bool WaitForConsoleType(const cusim::Simulator& sim, std::uint8_t type) {
  for (;;) {
    const auto types = ConsoleTypes(sim);
    if (std::find(types.begin(), types.end(), type) != types.end()) return true;
    if (!sim.WaitForTranscript(sim.TranscriptSize() + 1, std::chrono::seconds(30))) return false;
  }
}

// No port: the start-up stops in its error message, which a signal closes.
TEST(SignalQuit, EndsFromTheStartUpErrorMessage) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    ConsoleProcess console("/dev/no-such-port");
    ASSERT_TRUE(console.WaitForError("serial port:"));
    console.Signal(number);
    EXPECT_TRUE(EndedOnItsOwn(console.Wait()));
  }
}

// A central unit that never answered: the signal comes during the connect's wait.
TEST(SignalQuit, EndsWhileASilentCentralUnitIsAwaited) {
  cusim::Simulator sim;
  ASSERT_TRUE(sim.Open());
  ASSERT_TRUE(sim.Start());
  sim.SetAnswering(false);
  ConsoleProcess console(sim.ConsolePath());
  ASSERT_TRUE(WaitForConsoleType(sim, 40));
  console.Signal(SIGTERM);
  EXPECT_TRUE(EndedOnItsOwn(console.Wait()));
  EXPECT_EQ(ConsoleTypes(sim), (std::vector<std::uint8_t>{40, 40}));  // taken over, then let go
}

// Running against a central unit that answers, or that has just gone silent: the program
// ends in order, giving back what it can.
TEST(SignalQuit, EndsInOrderFromTheMainLoop) {
  for (const bool silent : {false, true}) {
    SCOPED_TRACE(silent);
    cusim::Simulator sim;
    ASSERT_TRUE(sim.Open());
    ASSERT_TRUE(sim.Start());
    ConsoleProcess console(sim.ConsolePath());
    ASSERT_TRUE(WaitForConsoleType(sim, 41));  // polling: the main loop runs
    if (silent) sim.SetAnswering(false);
    console.Signal(SIGTERM);
    EXPECT_TRUE(EndedOnItsOwn(console.Wait()));
    const auto types = ConsoleTypes(sim);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.back(), 40);
    EXPECT_EQ(std::count(types.begin(), types.end(), 38), 0);  // a signal never switches the units off
    if (!silent) {
      EXPECT_EQ(sim.Transcript().back().type, 2);  // the let-go was answered
    }
  }
}

}  // namespace
