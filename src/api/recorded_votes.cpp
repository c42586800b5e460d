/*
 * Reads the vote record, a file holding one JSON object per line, and picks entries out of it for
 * the API. ReadRecordedVotes keeps only entries whose kind is "vote"; VoteList and VoteOfSerial
 * then work on that array.
 */
#include "api/recorded_votes.h"

#include <QFile>
#include <QJsonDocument>

namespace api {

std::optional<QJsonArray> ReadRecordedVotes(const std::filesystem::path& file) {
  QJsonArray votes;
  QFile in(QString::fromStdString(file.string()));
  if (!in.exists()) return votes;
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  while (!in.atEnd()) {
    // A line that does not parse yields an empty object, whose kind is not "vote", so it is
    // skipped.
    const QJsonObject entry = QJsonDocument::fromJson(in.readLine()).object();
    if (entry.value(QStringLiteral("kind")).toString() == QLatin1String("vote")) votes.append(entry);
  }
  return votes;
}

QJsonObject VoteList(const QJsonArray& votes) {
  QJsonArray list;
  for (const QJsonValue& vote : votes) {
    QJsonObject summary = vote.toObject();
    for (const char* field : {"voters", "prev", "sig"}) summary.remove(QLatin1String(field));
    list.append(summary);
  }
  return {{QStringLiteral("votes"), list}};
}

std::optional<QJsonObject> VoteOfSerial(const QJsonArray& votes, int serial) {
  // Searching from the end finds the latest entry with that serial; an entry without a numeric
  // serial reads as -1.
  for (qsizetype i = votes.size() - 1; i >= 0; --i) {
    const QJsonObject vote = votes.at(i).toObject();
    if (vote.value(QStringLiteral("serial")).toInt(-1) == serial) return vote;
  }
  return std::nullopt;
}

}  // namespace api
