#pragma once
// The speeches of the meetings, kept beside the participant tables of the set in their own
// table file (Speech.DB): one row a speech, written when the microphone opens, marked seen
// while it runs and given its end when it closes, so the file always holds the meeting's
// speaking times up to the last sign of life. Earlier meetings' rows stay.

#include <filesystem>
#include <optional>

#include "database/table_store.h"
#include "meeting/speaking_time.h"

namespace meeting {

const db::TableDef& SpeechTableDef();

class SpeechTable : public SpeechStore {
 public:
  SpeechTable();
  ~SpeechTable() override;

  // Opens the table in the set's folder, created there when missing; throws the engine's
  // error. Detach closes it (the set is closed or switched).
  void Attach(const std::filesystem::path& folder);
  void Detach();
  bool Attached() const { return store_.IsOpen(); }

  std::int64_t Open(const Speech& speech) override;
  void Close(std::int64_t id, std::int64_t endMs) override;
  void Seen(const std::vector<std::int64_t>& ids, std::int64_t atMs) override;
  void CloseLeftOpen() override;
  std::vector<Speech> MeetingSpeeches(std::int64_t meeting) const override;
  std::optional<std::int64_t> LastMeeting() const override;
  // Every meeting with speeches, oldest first.
  std::vector<std::int64_t> Meetings() const;

 private:
  db::TableStore store_;
};

}  // namespace meeting
