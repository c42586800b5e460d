/*
 * Keeps speeches as rows of Speech.DB while attached to a set's folder. A row is inserted with no
 * end when a speech opens, and its seen time moves forward while it runs. When it closes, end and
 * seen are set together. CloseLeftOpen ends any row without an end at its last seen time. Reads
 * return nothing when detached.
 */
#include "meeting/speech_table.h"

#include <set>

namespace meeting {
namespace {

// These positions must follow the field order of SpeechTableDef.
enum Field { kMeeting, kDelegate, kSeat, kUnit, kRole, kMatter, kStart, kEnd, kSeen };

std::int64_t IntOf(const db::Value& v) {
  const auto* n = std::get_if<std::int64_t>(&v);
  return n ? *n : 0;
}

Speech SpeechOf(std::int64_t id, const db::Row& row) {
  Speech s;
  s.id = id;
  s.meeting = IntOf(row[kMeeting]);
  s.who = {IntOf(row[kDelegate]), IntOf(row[kSeat]), static_cast<std::uint32_t>(IntOf(row[kUnit]))};
  // A stored role outside 0 to 2 is clamped into that range.
  s.role = static_cast<SpeechRole>(std::clamp<std::int64_t>(IntOf(row[kRole]), 0, 2));
  if (const auto* text = std::get_if<std::string>(&row[kMatter])) s.agendaItem = *text;
  s.startMs = IntOf(row[kStart]);
  // A null end leaves endMs at its default: the speech is still running or was left open.
  if (!db::IsNull(row[kEnd])) s.endMs = IntOf(row[kEnd]);
  s.seenMs = IntOf(row[kSeen]);
  return s;
}

}  // namespace

const db::TableDef& SpeechTableDef() {
  using db::Int;
  static const db::TableDef def{"Speech.DB",
                                {Int("MeetingStart", true), Int("DelegateID"), Int("SeatNumber"), Int("UnitID"),
                                 Int("Role", true), db::Text("Matter", 160), Int("StartTime", true),
                                 Int("EndTime"), Int("SeenTime", true)},
                                {}};
  return def;
}

SpeechTable::SpeechTable() : store_(SpeechTableDef()) {}

SpeechTable::~SpeechTable() { Detach(); }

void SpeechTable::Attach(const std::filesystem::path& folder) {
  Detach();
  // The file is created only when missing, so earlier meetings' rows stay.
  if (!std::filesystem::exists(folder / SpeechTableDef().fileName)) db::TableStore::Create(folder, SpeechTableDef());
  store_.SetFolder(folder);
  store_.Open();
}

void SpeechTable::Detach() {
  while (store_.IsOpen()) store_.Close();
}

std::int64_t SpeechTable::Open(const Speech& speech) {
  // Writing needs an attached table, and the end field stays null.
  if (!Attached()) throw db::DatabaseError(SpeechTableDef().fileName);
  db::Row row(SpeechTableDef().fields.size());
  row[kMeeting] = speech.meeting;
  row[kDelegate] = speech.who.delegateId;
  row[kSeat] = speech.who.seat;
  row[kUnit] = std::int64_t{speech.who.unit};
  row[kRole] = static_cast<std::int64_t>(speech.role);
  row[kMatter] = speech.agendaItem;
  row[kStart] = speech.startMs;
  row[kSeen] = speech.seenMs;
  return store_.Insert(std::move(row));
}

void SpeechTable::Close(std::int64_t id, std::int64_t endMs) {
  const db::Row* found = Attached() ? store_.Find(id) : nullptr;
  if (!found) return;  // the set was switched under the speech: its row stays open there
  db::Row row = *found;
  row[kEnd] = endMs;
  row[kSeen] = endMs;
  store_.Update(id, row);
}

void SpeechTable::Seen(const std::vector<std::int64_t>& ids, std::int64_t atMs) {
  if (!Attached()) return;
  std::vector<std::pair<std::int64_t, db::Value>> changes;
  for (const std::int64_t id : ids)
    if (store_.Find(id)) changes.emplace_back(id, atMs);
  if (!changes.empty()) store_.UpdateField(kSeen, changes);
}

void SpeechTable::CloseLeftOpen() {
  if (!Attached()) return;
  store_.Batch([&] {
    // Walks a copy, because Update changes the store. A row last seen at 12000 ms gets 12000 as
    // its end.
    for (const auto& [id, row] : std::map<std::int64_t, db::Row>(store_.Rows())) {
      if (!db::IsNull(row[kEnd])) continue;
      db::Row closed = row;
      closed[kEnd] = row[kSeen];
      store_.Update(id, closed);
    }
  });
}

std::vector<Speech> SpeechTable::MeetingSpeeches(std::int64_t meeting) const {
  std::vector<Speech> speeches;
  if (!store_.IsOpen()) return speeches;
  for (const auto& [id, row] : store_.Rows())
    if (IntOf(row[kMeeting]) == meeting) speeches.push_back(SpeechOf(id, row));
  return speeches;
}

std::optional<std::int64_t> SpeechTable::LastMeeting() const {
  const auto all = Meetings();
  if (all.empty()) return std::nullopt;
  return all.back();
}

std::vector<std::int64_t> SpeechTable::Meetings() const {
  // The set sorts and drops duplicates: meetings 5, 3, 5 give 3, 5, so LastMeeting is the largest
  // start.
  std::set<std::int64_t> meetings;
  if (store_.IsOpen())
    for (const auto& [id, row] : store_.Rows()) meetings.insert(IntOf(row[kMeeting]));
  return {meetings.begin(), meetings.end()};
}

}  // namespace meeting
