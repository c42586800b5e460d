#pragma once
// Feeds the speaking-time counter from the controller's notices as the main window receives
// them: how a channel was given, who holds it now, and the central unit falling silent.

#include <cstdint>
#include <functional>

#include "common/seat_snapshot.h"
#include "controller/notices.h"
#include "meeting/speaking_time.h"

namespace meeting {

class SpeechNoticeReader {
 public:
  // msSinceLastAnswer: how long ago the central unit last answered, when it is found silent.
  SpeechNoticeReader(SpeakingTimeCounter& counter, const seats::SeatSnapshot& seats,
                     std::function<std::int64_t()> msSinceLastAnswer)
      : counter_(counter), seats_(seats), msSinceLastAnswer_(std::move(msSinceLastAnswer)) {}

  void OnNotice(controller::Notice notice, std::int32_t first, std::int32_t second);

  // The seated delegate of a unit, else the unit alone.
  static Speaker WhoIs(const seats::SeatSnapshot& seats, std::uint32_t unit);

 private:
  SpeakingTimeCounter& counter_;
  const seats::SeatSnapshot& seats_;
  std::function<std::int64_t()> msSinceLastAnswer_;
  std::array<SpeechRole, 4> roles_{};
};

}  // namespace meeting
