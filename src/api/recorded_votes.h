#pragma once
// The finished votes as the vote record holds them, for GET /api/v1/votes and
// /api/v1/votes/{serial}: each entry's fields as written, with its "hash", so a client can
// name the entry to the record's check (--verify-record FILE --expect HASH).

#include <QJsonArray>
#include <QJsonObject>
#include <filesystem>
#include <optional>

namespace api {

// Every vote entry of the record file, in the record's order; none when there is no file,
// nothing when it is there but cannot be read. A line that is not a whole JSON object (a
// write cut off) is passed over.
std::optional<QJsonArray> ReadRecordedVotes(const std::filesystem::path& file);

// {"votes": [...]}: each vote without its voters' rows and the line's link and signature.
QJsonObject VoteList(const QJsonArray& votes);

// The last vote numbered serial (the numbers start again at each meeting), as written.
std::optional<QJsonObject> VoteOfSerial(const QJsonArray& votes, int serial);

}  // namespace api
