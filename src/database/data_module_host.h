#pragma once
// What the participant data module needs from the rest of the program: the message
// box, the meeting state, the clock, the progress window and the editors' notes and
// pick lists. The program implements it with its windows; tests with a fake.

#include <cstdint>
#include <string>
#include <vector>

namespace db {

enum class MsgIcon { Warning, Information, Question, Stop };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// Notes the seating editor leaves just before it posts a seat; the seat rules read
// and clear them.
struct SeatEditNotes {
  std::int64_t previousDelegateId = 0;
  std::int64_t previousOrdinaryId = 0;
  bool hasPreviousDelegate = false, hasPreviousOrdinary = false;  // null when false
  bool delegateChanged = false;  // a seated-delegate change
  std::int64_t changedFrom = 0, changedTo = 0;
  bool substituted = false;      // a substitution
  std::int64_t substitutedFrom = 0, substitutedTo = 0;

  void ClearChanges() {
    delegateChanged = substituted = false;
    changedFrom = changedTo = substitutedFrom = substitutedTo = 0;
  }
};

class DataModuleHost {
 public:
  virtual ~DataModuleHost() = default;

  virtual MsgAnswer ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) = 0;
  // 0 no meeting, 1 running, 3 ended with the dashboard still open.
  virtual int MeetingState() const = 0;
  // The current time of day in the system's long time format (e.g. 14:05:09).
  virtual std::string TimeOfDayText() const = 0;
  virtual SeatEditNotes& SeatNotes() = 0;

  // A lookup list changed: the delegate editor's pick list for delegateField is items;
  // hasFilter tells whether the editor's filter list for it is to be refilled as well.
  virtual void LookupListChanged(const std::string& delegateField, const std::vector<std::string>& items,
                                 bool hasFilter) = 0;
  // The delegate editor's three filter selections ("" = no filter).
  virtual std::string FilterOrganisation() const { return {}; }
  virtual std::string FilterFunction() const { return {}; }
  virtual std::string FilterRegion() const { return {}; }

  // The progress window: opened with a title (empty = keep), stepped, closed.
  virtual bool ProgressOpen() const { return false; }
  virtual void ProgressStart(const std::string& /*title*/, int /*maximum*/) {}
  virtual void ProgressSetMaximum(int /*maximum*/) {}
  virtual void ProgressStep() {}
  virtual void ProgressClose() {}
};

}  // namespace db
