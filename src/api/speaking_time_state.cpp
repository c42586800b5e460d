/*
 * Builds the speaking-time JSON from a counter's list of speeches. One pass over the speeches
 * records each person under his key, collects agenda items in first-seen order and lists the open
 * speeches. Totals are then summed by meeting::AddUp for the whole meeting and again for each
 * item. Delegates sorts those totals and formats them, with Person for each row.
 */
#include "api/speaking_time_state.h"

#include <QDateTime>
#include <QJsonArray>
#include <algorithm>

namespace api {
namespace {

using Key = std::pair<std::int64_t, std::uint32_t>;

// Milliseconds since the epoch as ISO 8601 text; the milliseconds themselves are dropped.
QString Iso(std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODate); }

// The person as the lists name him: delegate id, seat and name where a seat has his unit.
QJsonObject Person(const meeting::Speaker& who, const seats::SeatSnapshot& seats) {
  // unit is always present; delegate id and seat are left out when they are zero.
  QJsonObject person{{QStringLiteral("unit"), static_cast<qint64>(who.unit)}};
  if (who.delegateId != 0) person.insert(QStringLiteral("delegate_id"), static_cast<qint64>(who.delegateId));
  if (who.seat != 0) person.insert(QStringLiteral("seat"), static_cast<qint64>(who.seat));
  // The name comes from the current seat snapshot, through the unit's first seat; a unit with no
  // seat there gets no name.
  const auto list = seats.Current();
  if (const auto it = list->firstSeatOfUnit.find(who.unit); it != list->firstSeatOfUnit.end())
    person.insert(QStringLiteral("name"), QString::fromStdString(list->seats[static_cast<std::size_t>(it->second)].name));
  return person;
}

QJsonArray Delegates(const std::map<Key, meeting::SpeakingTotals>& totals, const std::map<Key, meeting::Speaker>& who,
                     const seats::SeatSnapshot& seats) {
  // Copied out of the key-ordered map, so the stable sort by descending total keeps key order
  // among equal totals.
  std::vector<std::pair<Key, meeting::SpeakingTotals>> rows(totals.begin(), totals.end());
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.All() > b.second.All(); });
  QJsonArray out;
  for (const auto& [key, sum] : rows) {
    // at throws for a key with totals but no speaker; who is filled from the same speeches the
    // totals are summed from.
    QJsonObject row = Person(who.at(key), seats);
    // Each figure is truncated to whole seconds on its own, so the role seconds need not add up to
    // total_seconds: with All as their sum, 1500 and 1500 ms give 1 and 1 but a total of 3.
    row.insert(QStringLiteral("speaker_seconds"), static_cast<qint64>(sum[meeting::SpeechRole::kSpeaker] / 1000));
    row.insert(QStringLiteral("reply_seconds"), static_cast<qint64>(sum[meeting::SpeechRole::kReply] / 1000));
    row.insert(QStringLiteral("chairman_seconds"), static_cast<qint64>(sum[meeting::SpeechRole::kChairman] / 1000));
    row.insert(QStringLiteral("total_seconds"), static_cast<qint64>(sum.All() / 1000));
    out.append(row);
  }
  return out;
}

}  // namespace

QJsonObject SpeakingTimeState(const meeting::SpeakingTimeCounter& counter, const seats::SeatSnapshot& seats) {
  // Indexed by the role's number, so the role enum's order must be speaker, reply, chairman.
  static const char* const kRoles[] = {"speaker", "reply", "chairman"};
  const std::vector<meeting::Speech>& speeches = counter.Speeches();
  const std::int64_t now = counter.Now();
  std::map<Key, meeting::Speaker> who;
  std::vector<std::string> items;
  QJsonArray speaking;
  for (const meeting::Speech& s : speeches) {
    who[s.who.Key()] = s.who;
    if (std::find(items.begin(), items.end(), s.agendaItem) == items.end()) items.push_back(s.agendaItem);
    // A speech with an end time is counted only in the totals; one without is open and also listed
    // under speaking.
    if (s.endMs) continue;
    QJsonObject open = Person(s.who, seats);
    open.insert(QStringLiteral("role"), QLatin1String(kRoles[static_cast<int>(s.role)]));
    open.insert(QStringLiteral("since"), Iso(s.startMs));
    speaking.append(open);
  }
  QJsonArray byItem;
  for (const std::string& item : items)
    byItem.append(QJsonObject{{QStringLiteral("agenda_item"), QString::fromStdString(item)},
                              {QStringLiteral("delegates"), Delegates(meeting::AddUp(speeches, now, &item), who, seats)}});
  // meeting_started is null when the counter holds no meeting start; the one now is used for "at"
  // and for both sums, so figures and timestamp agree.
  return {{QStringLiteral("meeting_started"), counter.Meeting() != 0 ? QJsonValue(Iso(counter.Meeting())) : QJsonValue()},
          {QStringLiteral("running"), counter.InMeeting()},
          {QStringLiteral("at"), Iso(now)},
          {QStringLiteral("delegates"), Delegates(meeting::AddUp(speeches, now), who, seats)},
          {QStringLiteral("agenda_items"), byItem},
          {QStringLiteral("speaking"), speaking}};
}

}  // namespace api
