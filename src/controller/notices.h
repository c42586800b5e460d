#pragma once
// The controller's notices to the user-interface side and the list rows it hands over.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/published.h"

namespace controller {

enum class Notice {
  SpeakerListGrown,    // entry count
  SpeakerListChanged,  // entry count
  ReplyListGrown,      // entry count
  ReplyListChanged,    // entry count
  ChannelRole,         // channel 1..4, SpeechRole of the occupant the next ChannelChanged shows
  ChannelChanged,      // channel 1..3 (4 = platform), unit (0 = free)
  ChannelTimeUp,       // channel 1..4
  SpeakerTalkRefused,
  ReplyTalkRefused,
  BatteryRowChanged,   // row index, row count
  UnitKeyPressed,      // unit, battery level
  StatusPanelText,     // panel, string number
  WarningSound,        // 1: play the warning sound file, 0: system beep
  CentralUnitAnswers,  // 1: the central unit answers (again), 0: it stopped answering
  UnitArmed,              // units armed in this pass
  VoteTimeChanged,
  FinalReadingStarted,
  BadReading,             // present-voter index, bad readings
  BadReadingCountChanged, // bad readings
  BadReadingsRefresh,
  VoteCountsChanged,
  VoteJobFinished,
};

// How a channel was given: from the speaker list (or by the operator), from the reply list,
// or to the chairman unit.
enum class SpeechRole : std::int32_t { kSpeaker = 0, kReply = 1, kChairman = 2 };

// Where notices go. The real sink queues them for the user-interface thread and
// repeats a refused post every 10 ms; tests record them.
class NoticeSink {
 public:
  virtual ~NoticeSink() = default;
  virtual void Post(Notice notice, std::int32_t first, std::int32_t second) = 0;
};

// One row of the speaker, reply or vote list as the main window shows it.
struct showdelegateintable {
  std::string name, organisation, function, result;
  std::uint32_t unit = 0;
};

// A list published by the controller for the main window: the newest complete copy.
class ListSnapshot {
 public:
  using Rows = std::vector<showdelegateintable>;
  void Publish(Rows rows) { rows_.Publish(std::move(rows)); }
  std::shared_ptr<const Rows> Current() const { return rows_.Current(); }

 private:
  Published<Rows> rows_;
};

}  // namespace controller
