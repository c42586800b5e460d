#pragma once
// The roll call: turns the delegate units' key presses into the seating list's Present
// and DelegateUnitID columns, in one of three modes, and can undo itself. Toolkit-free:
// the window gives it a host for messages, the audience display's welcome text and the
// progress window.

#include <cstdint>
#include <deque>
#include <functional>
#include <set>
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
  // While a roll call runs, and after Finish its result until the next Start.
  int PresentCount() const { return presentCount_; }
  int AbsentCount() const { return HasCount() ? dm_.SeatingTable.RecordCount() - presentCount_ : 0; }
  // True from Finish to the next Start or Cancel: the counts are the finished roll call's.
  bool HasResult() const { return hasResult_; }
  bool ShowNames() const { return showNames_; }
  void SetShowNames(bool on) { showNames_ = on; }

  // Marks every seat absent (and, connecting, without a unit), remembering what it was,
  // in one transaction. Presses that come while it walks the seats wait for the first tick
  // after it; no tick handles anything before it is done. A failed write leaves every
  // seat as it was and the roll call idle (told).
  void Start(Mode mode);
  // Ends the roll call keeping its changes and its counts (the result), appended to the
  // set's vote record with every seat present or absent (a failure is told). Presses read
  // but not yet handled are marked first.
  void Finish();
  // Ends the roll call putting back every seat's unit id and present state exactly, in one
  // transaction; presses that come meanwhile are dropped. A failed write keeps the roll
  // call running with its marks (told); false then.
  bool Cancel();
  // True while Start or Cancel walks the seats (the progress window lets the event loop
  // run): the seating cursor belongs to the walk.
  bool Walking() const { return walking_; }

  // A key press from a unit: kept for the next tick while a roll call runs.
  void UnitKeyPressed(std::uint32_t unit);
  // The 500 ms tick: handles the presses kept so far (free arrival marks them all at once)
  // and shows the arrivals' names.
  void Tick();

  // The operator's marks on the current seat.
  void MarkAbsent();
  void MarkPresent();
  // The current seat on the audience display (connecting and verifying).
  void CallCurrentSeat();

 private:
  struct seatinfohold {
    db::Table::Bookmark record;
    db::Value unitId;
    db::Value present;
  };
  void HandleAtCurrentSeat(std::uint32_t unit);
  // Free arrival: marks the unit's seat present and keeps its delegate's name for the
  // display, once per unit and roll call.
  void HandleArrival(std::uint32_t unit);
  // Handles the presses read so far, oldest first.
  void HandlePending();
  // The names waiting, all together, each time the ones shown before had their time.
  void ShowGreetings();
  // False when no manual mark can be made now; handles the presses read before it.
  bool ReadyForMark();
  bool CurrentPresent() const;
  std::string SeatText(int prefix) const;
  bool PostSeat();
  // Changes each record of the list (by bookmark) in one transaction behind the progress
  // window, with the seating rules off and no tick handling anything meanwhile; the cursor
  // ends on the first seat. The failure's text, or empty; a failure changes nothing.
  std::string WalkSeats(int title, const std::vector<db::Table::Bookmark>& records,
                        const std::function<void(std::size_t)>& change);
  // The present count from the seating list: the seats marked present.
  void Recount();
  bool PresentAt(int position) const;
  void LogArrival();
  void GoIdle();
  bool HasCount() const { return mode_ != Mode::Idle || hasResult_; }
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
  bool handling_ = false;  // presses are being handled (a message may be waiting)
  std::vector<std::string> greetings_;  // the arrivals' names not yet shown
  std::set<std::uint32_t> greeted_;  // the units whose delegates' names were shown
  bool walking_ = false;
  bool hasResult_ = false;
};

}  // namespace rollcall
