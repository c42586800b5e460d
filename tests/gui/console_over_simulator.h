#pragma once
// The whole console against a simulator of its own, as the window tests start and end it:
// the simulator on its pseudo-terminal, ComPort pointing at it, message boxes answered by
// a seam, and the console created as the program creates it. Settings a test needs before
// the console exists are written before Start.

#include <QTest>
#include <memory>
#include <vector>

#include "database/seat_flags.h"
#include "app/console_app.h"
#include "common/string_table.h"
#include "cusim/simulator.h"
#include "dialogs/message_box.h"
#include "dialogs/modal.h"
#include "settings/settings_store.h"

// The message types the console sent, in order.
inline std::vector<std::uint8_t> ConsoleTypes(const cusim::Simulator& sim) {
  std::vector<std::uint8_t> out;
  for (const auto& e : sim.Transcript())
    if (e.direction == cusim::Direction::kFromConsole) out.push_back(e.type);
  return out;
}

// Ends a console as an operator quits: yes to quitting, and the units stay on.
inline void QuitConsole(dialogs::MessageBoxSeam& seam, app::ConsoleApp& console) {
  seam.PresetAnswer(modal::kYes);  // quit
  seam.PresetAnswer(modal::kNo);   // keep the units on
  console.Form().close();
  console.FormDestroy();
}

// A delegate with the given names seated on the seat and unit, present and voting when
// asked; the seat snapshot rebuilt.
inline void SeatDelegate(app::ConsoleApp& console, std::int64_t seat, std::int64_t unit, const char* firstName,
                         const char* lastName, bool presentVoter = false) {
  auto& dm = console.Tables();
  dm.DelegateTable.Insert();
  dm.DelegateTable.Set("FirstName", std::string(firstName));
  dm.DelegateTable.Set("LastName", std::string(lastName));
  QVERIFY(dm.DelegateTable.Post());
  dm.SeatingTable.Insert();
  dm.SeatingTable.Set("SeatNumber", seat);
  QVERIFY(dm.SeatingTable.Post());
  dm.SeatingTable.Set("DelegateID", dm.DelegateTable.Get("DelegateID"));
  dm.SeatingTable.Set("DelegateUnitID", unit);
  if (presentVoter) {
    dm.SeatingTable.Set("Present", db::SeatFlagYes());
    dm.SeatingTable.Set("Voting", db::SeatFlagYes());
  }
  QVERIFY(dm.SeatingTable.Post());
  console.RebuildSeatSnapshot();
}

struct ConsoleOverSimulator {
  std::unique_ptr<cusim::Simulator> sim;
  std::unique_ptr<dialogs::MessageBoxSeam> seam;
  std::unique_ptr<app::ConsoleApp> console;

  // False when the simulator could not start.
  bool Start(const cusim::SimulatorOptions& options = {}) {
    sim = std::make_unique<cusim::Simulator>(options);
    if (!sim->Open() || !sim->Start()) return false;
    settings::Store().Write(settings::kComPort, QString::fromStdString(sim->ConsolePath()));
    seam = std::make_unique<dialogs::MessageBoxSeam>();
    console = std::make_unique<app::ConsoleApp>();
    console->FormCreate(nullptr);
    return true;
  }

  void Quit() {
    if (console) QuitConsole(*seam, *console);
    console.reset();
    seam.reset();
    sim.reset();
  }
};
