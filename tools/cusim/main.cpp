// cusim: the central-unit simulator as a program. See Usage() or run `cusim --help`.
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cusim/commands.h"
#include "cusim/simulator.h"
#ifdef CUSIM_WITH_PANEL
#include "cusim/panel/run_panel.h"
#endif

namespace {

using cusim::RunCommand;
using cusim::Simulator;

// An unset or empty XDG_RUNTIME_DIR falls back to /tmp.
std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

// The defaults shown are the current link and socket values, so a --link or --socket given before
// --help appears in the text.
void Usage(std::ostream& out, const std::string& link, const std::string& socketPath) {
  out
      << "cusim - simulates the conference system's central unit and its delegate units on a\n"
         "pseudo-terminal, for the console to talk to instead of a real serial line.\n\n"
         "Usage: cusim [options]          run the simulator\n"
         "       cusim --send COMMAND...  send one command to the running simulator and print\n"
         "                                its reply (e.g. cusim --send press 1001 speak)\n\n"
         "Options:\n"
         "  --demo             delegates ask to speak or reply, finish speaking and vote on\n"
         "                     their own, at a human pace (also: command 'demo on|off')\n"
         "  --baud N           pace bytes at N baud, ten bits a byte (default 9600)\n"
         "  --unpaced          answer without pacing\n"
         "  --units LIST       the delegate units' serial numbers, e.g. 1001-1060,2001\n"
         "                     (default 1001-1060; battery 200, but 1007 at 180 and 1033 at 150)\n"
         "  --cu-version V     central-unit firmware, e.g. 2.05 (default 2.06); below 2.06 the\n"
         "                     unit speaks types 30/31/51, from 2.06 on 75/76/77/78\n"
         "  --du-version V     delegate-unit firmware (default 1.30)\n"
         "  --serial N         the central unit's serial number (default 662316)\n"
         "  --mic-delay MS     time from a microphone-on command to the microphone being on\n"
         "                     (default 300)\n"
         "  --seed N           seed of the demo behaviour (default 1)\n"
         "  --link PATH        where to publish the link (default "
      << link
      << ")\n"
         "  --socket PATH      the command socket (default "
      << socketPath
      << ")\n"
         "  --trace            print every frame both ways as it happens\n"
         "  --panel            open a window to play the delegate units and the central unit\n"
         "                     by hand, with the transcript of every frame\n"
         "  --set FOLDER       a database set: the panel shows the seat and the delegate of\n"
         "                     each unit (read once at start, only while the console does not\n"
         "                     have the set open)\n"
         "  --help             this text\n\n"
         "The link is a symbolic link to the pseudo-terminal's device: set the console's serial\n"
         "port (ComPort) to its path. Commands are read from standard input, one a line, and\n"
         "from the socket (cusim --send ...). The runtime folder is $XDG_RUNTIME_DIR, else "
         "/tmp.\n\n"
      << cusim::CommandHelp();
}

int Connect(const std::string& path) {
  sockaddr_un addr{};
  // The path needs room for its terminating NUL; a path of sizeof sun_path characters or more
  // fails instead of being cut short.
  if (path.size() >= sizeof addr.sun_path) return -1;
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) close(fd);
  return -1;
}

int Listen(const std::string& path) {
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) return -1;
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  unlink(path.c_str());  // a stale socket of a simulator that did not clean up
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 8) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The client side of `cusim --send`. It sends one line, then reads the whole reply up to EOF and
// prints it. The exit status is 1 when nothing answers, when sending fails, or when the reply
// begins with "error:"; otherwise it is 0.
int SendCommand(const std::string& socketPath, const std::string& command) {
  const int fd = Connect(socketPath);
  if (fd < 0) {
    std::cerr << "cusim: no simulator answers on " << socketPath << "\n";
    return 1;
  }
  const std::string line = command + "\n";
  if (send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    std::cerr << "cusim: sending failed: " << std::strerror(errno) << "\n";
    close(fd);
    return 1;
  }
  // Closing the write half makes CommandLoop's read return 0. CommandLoop then runs the line,
  // sends the replies and closes, and that closing ends the read loop below.
  shutdown(fd, SHUT_WR);
  std::string reply;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    reply.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  std::cout << reply;
  return reply.rfind("error:", 0) == 0 ? 1 : 0;
}

// The link is made under a temporary name and renamed over the old one, so the link path is
// replaced in one step and never points nowhere halfway through. The pid in the temporary name
// keeps two simulators from clashing.
bool PublishLink(const std::string& link, const std::string& target) {
  const std::string temporary = link + ".new" + std::to_string(getpid());
  unlink(temporary.c_str());
  return symlink(target.c_str(), temporary.c_str()) == 0 &&
         rename(temporary.c_str(), link.c_str()) == 0;
}

// Removes the link only if it still points at this simulator's terminal, so a link republished by
// another simulator is left alone. Errors are absorbed by ec.
void WithdrawLink(const std::string& link, const std::string& target) {
  std::error_code ec;
  if (std::filesystem::read_symlink(link, ec) == target) std::filesystem::remove(link, ec);
}

// Runs the commands of complete lines in `pending`; returns the replies.
std::string RunLines(Simulator& sim, std::string& pending, bool& quit) {
  // Runs each complete line in turn and erases it, together with its newline, from pending. The
  // loop stops at "quit", so lines after it are not run. An unfinished tail stays in pending until
  // more input arrives.
  std::string replies;
  for (std::size_t end; !quit && (end = pending.find('\n')) != std::string::npos;) {
    replies += RunCommand(sim, std::string_view(pending).substr(0, end), &quit);
    pending.erase(0, end + 1);
  }
  return replies;
}

// Takes commands from standard input and the socket until "quit", a signal, or `stop` is
// readable; prints the transcript as it grows when `trace` is set.
void CommandLoop(Simulator& sim, int signalFd, int listener, int stop, bool trace) {
  // One poll covers the signal descriptor, the listener, standard input, the stop descriptor and
  // one entry per client. The first four always sit at indices 0 to 3 and clients start at 4; poll
  // ignores the -1 entries used for a closed stdin or for no stop descriptor.
  bool quit = false;
  bool stdinOpen = true;
  std::string stdinPending;
  std::map<int, std::string> clients;  // descriptor -> unfinished input
  std::size_t traced = 0;
  while (!quit) {
    std::vector<pollfd> fds{{signalFd, POLLIN, 0},
                            {listener, POLLIN, 0},
                            {stdinOpen ? STDIN_FILENO : -1, POLLIN, 0},
                            {stop, POLLIN, 0}};
    for (const auto& [fd, pending] : clients) fds.push_back({fd, POLLIN, 0});
    // With trace on, the 100 ms timeout lets new transcript entries be printed within about a
    // tenth of a second even when no input comes.
    poll(fds.data(), fds.size(), trace ? 100 : 1000);
    // A signal or the stop event ends the loop at once; nothing is read from either descriptor.
    if ((fds[0].revents & POLLIN) != 0 || (fds[3].revents & POLLIN) != 0) break;
    if ((fds[1].revents & POLLIN) != 0) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      // Inserts an empty pending buffer for the client. It is polled from the next round on.
      if (client >= 0) clients[client];
    }
    char buffer[4096];
    // POLLHUP is included so that end of input is read as n <= 0 and stdin is dropped from later
    // polls.
    if ((fds[2].revents & (POLLIN | POLLHUP)) != 0) {
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) {
        stdinOpen = false;  // e.g. started in the background: the socket still takes commands
      } else {
        stdinPending.append(buffer, static_cast<std::size_t>(n));
        std::cout << RunLines(sim, stdinPending, quit) << std::flush;
      }
    }
    for (std::size_t i = 4; i < fds.size(); ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const int fd = fds[i].fd;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      std::string& pending = clients[fd];
      if (n > 0) pending.append(buffer, static_cast<std::size_t>(n));
      // Example: the client sent "status" and shut down its write half. The appended newline lets
      // RunLines run it.
      if (n == 0 && !pending.empty()) pending += '\n';  // a last line without its newline
      const std::string replies = RunLines(sim, pending, quit);
      if (!replies.empty()) send(fd, replies.data(), replies.size(), MSG_NOSIGNAL);
      // EAGAIN means nothing was there this time, so the client stays. EOF or any other error
      // closes it and drops its unfinished input.
      if (n == 0 || (n < 0 && errno != EAGAIN)) {
        close(fd);
        clients.erase(fd);
      }
    }
    if (trace) {
      // traced counts the entries already printed, so each pass prints only the new ones.
      for (const cusim::TranscriptEntry& e : sim.Transcript(traced)) {
        std::cout << cusim::FormatEntry(e, sim.Origin()) << "\n";
        ++traced;
      }
      std::cout << std::flush;
    }
  }
  for (const auto& [fd, pending] : clients) close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string runtime = RuntimeFolder();
  std::string link = runtime + "/VERevedev-cusim.link";
  std::string socketPath = runtime + "/VERevedev-cusim.sock";
  cusim::SimulatorOptions options;
  options.baud = 9600;
  bool trace = false;
  bool panel = false;
  std::string setFolder;
  // Arguments are handled in order, and --help and --send end the parsing at once. Example: `cusim
  // --socket /x --send press 1001 speak` sends "press 1001 speak" to /x, whereas a --socket placed
  // after --send becomes part of the command.
  std::vector<std::string> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Consumes the next argument as this option's value; a missing value ends the program with
    // status 2.
    const auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) {
        std::cerr << "cusim: " << a << " needs a value\n";
        std::exit(2);
      }
      return args[++i];
    };
    const auto bad = [&a](const std::string& v) {
      std::cerr << "cusim: bad value for " << a << ": " << v << "\n";
      std::exit(2);
    };
    if (a == "--help" || a == "-h") {
      Usage(std::cout, link, socketPath);
      return 0;
    } else if (a == "--send") {
      std::string command;
      for (std::size_t j = i + 1; j < args.size(); ++j) command += (j > i + 1 ? " " : "") + args[j];
      return SendCommand(socketPath, command);
    } else if (a == "--demo") {
      options.demo = true;
    } else if (a == "--unpaced") {
      options.baud = 0;
    } else if (a == "--trace") {
      trace = true;
    } else if (a == "--panel") {
      panel = true;
    } else if (a == "--set") {
      setFolder = value();
    } else if (a == "--link") {
      link = value();
    } else if (a == "--socket") {
      socketPath = value();
    } else if (a == "--baud" || a == "--serial" || a == "--mic-delay" || a == "--seed") {
      const std::string v = value();
      char* end = nullptr;
      const unsigned long n = std::strtoul(v.c_str(), &end, 10);
      // Empty text, trailing characters or a value above 32 bits exits with status 2.
      if (v.empty() || *end != '\0' || n > 0xFFFFFFFFul) bad(v);
      if (a == "--baud") options.baud = static_cast<unsigned>(n);
      // Only the low 24 bits are kept: 16777217 becomes 1.
      if (a == "--serial") options.serialNumber = static_cast<std::uint32_t>(n & 0xFFFFFF);
      if (a == "--mic-delay") options.micOnDelay = std::chrono::milliseconds(n);
      if (a == "--seed") options.seed = static_cast<std::uint32_t>(n);
    } else if (a == "--cu-version" || a == "--du-version") {
      const std::string v = value();
      const auto version = cusim::ParseVersion(v);
      if (!version) bad(v);
      (a == "--cu-version" ? options.cuVersion : options.duVersion) = *version;
    } else if (a == "--units") {
      const std::string v = value();
      const auto units = cusim::ParseUnitList(v);
      if (!units) bad(v);
      options.units = *units;
    } else {
      std::cerr << "cusim: unknown option " << a << "\n\n";
      Usage(std::cerr, link, socketPath);
      return 2;
    }
  }

#ifndef CUSIM_WITH_PANEL
  if (panel || !setFolder.empty()) {
    std::cerr << "cusim: this build has no panel (--panel, --set)\n";
    return 2;
  }
#endif
  if (!setFolder.empty() && !panel) {
    std::cerr << "cusim: --set is for the panel; give --panel too\n";
    return 2;
  }

  // A successful connect means a live simulator holds the socket. This check comes before Listen,
  // which would otherwise unlink that simulator's socket.
  const int other = Connect(socketPath);
  if (other >= 0) {
    close(other);
    std::cerr << "cusim: another simulator answers on " << socketPath
              << "; stop it or give this one --link and --socket of its own\n";
    return 1;
  }

  // Signals arrive through a descriptor; block them before any thread starts.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  // SIGINT, SIGTERM and SIGHUP thus never end the process directly; they make signalFd readable,
  // CommandLoop returns, and the cleanup at the end of main still runs.
  const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

#ifdef CUSIM_WITH_PANEL
  // Names are read once, before the link is published: a console started by a script that
  // waits for the link cannot have the set open yet.
  std::string namesProblem;
  cusim::panel::SeatLabels seats;
  if (!setFolder.empty()) {
    seats = cusim::panel::ReadSeatLabels(setFolder, &namesProblem);
    if (!namesProblem.empty()) std::cerr << "cusim: no names: " << namesProblem << "\n";
  }
#endif

  Simulator sim(options);
  sim.WithCentralUnit([](cusim::CentralUnit& u) {
    u.SetBattery(1007, 180);
    u.SetBattery(1033, 150);
  });
  std::string error;
  // Start is tried only after Open succeeds.
  if (!sim.Open(&error) || !sim.Start()) {
    std::cerr << "cusim: cannot open a pseudo-terminal: " << error << "\n";
    return 1;
  }
  const std::string target = sim.ConsolePath();
  // The link is published only once the terminal exists, so whatever waits for the link finds a
  // working device.
  if (!PublishLink(link, target)) {
    std::cerr << "cusim: cannot publish the link " << link << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  const int listener = Listen(socketPath);
  if (listener < 0) {
    std::cerr << "cusim: cannot listen on " << socketPath << ": " << std::strerror(errno) << "\n";
    // The link just published is taken back before giving up.
    WithdrawLink(link, target);
    return 1;
  }
  std::cout << "cusim: link " << link << " -> " << target << "\n"
            << "cusim: commands on standard input or with: cusim --send <command>"
            << " (socket " << socketPath << "); 'help' lists them\n"
            << "cusim: " << options.units.size() << " units, pacing "
            << (options.baud == 0 ? std::string("off") : std::to_string(options.baud) + " baud")
            << (options.demo ? ", demo on" : "") << std::endl;

  int status = 0;
  if (!panel) {
    // Without the panel, the command loop has the main thread and no stop descriptor; only "quit"
    // or a signal ends it.
    CommandLoop(sim, signalFd, listener, -1, trace);
  } else {
#ifdef CUSIM_WITH_PANEL
    // The window has the main thread; commands, the socket and signals are served beside it.
    const int stop = eventfd(0, EFD_CLOEXEC);
    std::atomic<bool> loopEnded{false};
    std::thread loop([&] {
      CommandLoop(sim, signalFd, listener, stop, trace);
      loopEnded.store(true, std::memory_order_release);
    });
    // RunPanel receives loopEnded, so the window can see that "quit" or a signal has ended the
    // command loop.
    status = cusim::panel::RunPanel(argc, argv, sim, std::move(seats), namesProblem, loopEnded);
    const std::uint64_t one = 1;
    // Writing to the eventfd makes stop readable, which ends the loop. It must come before the
    // join, or the join would wait until a "quit" or a signal arrived.
    if (write(stop, &one, sizeof one) < 0) std::cerr << "cusim: " << std::strerror(errno) << "\n";
    loop.join();
    close(stop);
#endif
  }
  // Cleanup runs in this order on every path that reaches here: the socket closes and its path is
  // removed, the link is withdrawn if it is still ours, and the simulator stops. status is
  // RunPanel's result, or 0 without the panel.
  close(listener);
  unlink(socketPath.c_str());
  WithdrawLink(link, target);
  sim.Stop();
  std::cout << "cusim: stopped" << std::endl;
  return status;
}
