#pragma once
// The attendance log of a meeting as whole operator actions: a start logs the arrival of
// every present seat, an end the departures and marks the participants, each in one
// transaction, so that a failure or a crash leaves the log as it was before. And the
// meeting a log holds after the program ended without closing it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/participant_data.h"

namespace meeting {

struct SeatedDelegate {
  std::int64_t delegateId = 0;
  std::int64_t seatNumber = 0;
  bool operator==(const SeatedDelegate&) const = default;
};

// Every seat whose Present is presentText and where somebody sits, in seat order.
std::vector<SeatedDelegate> PresentSeats(db::ParticipantData& dm, const std::string& presentText);

// Clears marks an earlier meeting left, then logs the arrival of each seat at startText in
// one transaction. Throws the engine's error with the log as before.
void LogMeetingStart(db::ParticipantData& dm, const std::vector<SeatedDelegate>& present, const std::string& startText);

// Logs the departure of each seat at stopText in one transaction, then marks exactly the
// delegates of the log as participants; step runs once per departure. Throws the engine's
// error with the log as before. The participants, in log order.
std::vector<std::int64_t> LogMeetingEnd(db::ParticipantData& dm, const std::vector<SeatedDelegate>& leaving,
                                        const std::string& stopText, const std::function<void()>& step = {});

// A meeting the log holds: its first and last entry times, and the delegates whose last
// entry is an arrival (with that arrival's seat). None of those: the meeting was ended.
struct LoggedMeeting {
  std::string startText, lastText;
  std::vector<SeatedDelegate> stillPresent;
  bool Ended() const { return stillPresent.empty(); }
};

// Nothing when the log is empty.
std::optional<LoggedMeeting> FindLoggedMeeting(db::ParticipantData& dm);

}  // namespace meeting
