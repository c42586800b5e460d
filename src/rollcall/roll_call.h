#pragma once
// The roll call: turns the delegate units' key presses into the seating list's Present
// and DelegateUnitID columns, in one of three modes, and can undo itself. Toolkit-free:
// the window gives it a host for messages, the audience display's welcome text and the
// progress window.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "database/participant_data.h"

namespace rollcall {

enum class Mode { Idle = 0, ConnectUnitId = 1, VerifyUnitId = 2, FreeArrival = 3 };

class RollCallHost {
 public:
  virtual ~RollCallHost() = default;
  // A message with the stop icon and an OK button; returns when the operator answered.
  virtual void ShowStop(const std::string& text) = 0;
  // The audience display's welcome text.
  virtual void SetWelcomeText(const std::string& text) = 0;
  // True while a meeting runs: arrivals are then logged.
  virtual bool MeetingRunning() const = 0;
  virtual std::string TimeOfDay() const = 0;
  virtual void ProgressStart(const std::string& /*title*/, int /*maximum*/) {}
  virtual void ProgressStep() {}
  virtual void ProgressClose() {}
};

class RollCall {
 public:
  // presentText and absentText: the seating list's "present" and "absent" texts.
  RollCall(db::ParticipantData& dm, RollCallHost& host, std::string presentText, std::string absentText);

  Mode CurrentMode() const { return mode_; }
  int PresentCount() const { return presentCount_; }
  bool ShowNames() const { return showNames_; }
  void SetShowNames(bool on) { showNames_ = on; }

  // Marks every seat absent (and, connecting, without a unit), remembering what it was.
  void Start(Mode mode);
  // Ends the roll call keeping its changes, appended to the set's vote record with every
  // seat present or absent (a failure is told). Free arrivals read but not yet shown are
  // marked first.
  void Finish();
  // Ends the roll call putting back every seat's unit id and present state.
  void Cancel();

  // A key press from a unit: kept for the next tick while a roll call runs.
  void UnitKeyPressed(std::uint32_t unit);
  // The 500 ms tick: handles the presses kept so far.
  void Tick();

  // The operator's marks on the current seat.
  void MarkAbsent();
  void MarkPresent();
  // The current seat on the audience display (connecting and verifying).
  void CallCurrentSeat();

 private:
  struct seatinfohold {
    std::int64_t unitId;
    std::string present;
  };
  void HandleAtCurrentSeat(std::uint32_t unit);
  // False when the countdown of a shown name holds further arrivals back.
  bool HandleArrival(std::uint32_t unit);
  bool CurrentPresent() const;
  std::string SeatText(int prefix) const;
  bool PostSeat();
  void LogArrival();
  void GoIdle();
  void AppendToRecord();

  db::ParticipantData& dm_;
  RollCallHost& host_;
  std::string presentText_, absentText_;
  Mode mode_ = Mode::Idle;
  std::deque<std::uint32_t> pending_;
  std::vector<std::uint32_t> connected_;
  std::vector<seatinfohold> saved_;
  int presentCount_ = 0;
  int countdown_ = 0;
  bool showNames_ = true;
  bool ticking_ = false;
};

}  // namespace rollcall
