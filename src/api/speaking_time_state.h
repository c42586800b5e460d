#pragma once
// The local API's "speaking_time" part: the speaking times of the meeting the console counts
// (the running one, or the last one ended), by delegate for the whole meeting and for each
// agenda item, and who is speaking now since when.

#include <QJsonObject>

#include "common/seat_snapshot.h"
#include "meeting/speaking_time.h"

namespace api {

QJsonObject SpeakingTimeState(const meeting::SpeakingTimeCounter& counter, const seats::SeatSnapshot& seats);

}  // namespace api
