#pragma once
// A command message of a WebSocket client, read and checked for shape before anything is
// done: {"id": <text or number>, "type": "<command>", ...fields}. What is wrong with one is an
// English error code the answer carries.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace api {

struct ParsedCommand {
  QJsonValue id;      // echoed in the answer; null when the message had none readable
  QString type;       // a known command when error is empty
  QJsonObject fields;  // the whole message
  QString error;      // "bad_json", "too_large", "unknown_type", "bad_field"
  QString field;      // with bad_field: the field that is missing or of the wrong type
};

// The commands and their fields.
//   give_floor {seat}: the seat's request is given the floor, as the talk button does
//   close_microphone {channel 1-4}: the channel's speaker is cut off, as its free button does
//   remove_request {list "speakers"|"replies", seat}: the seat's request is deleted
//   start_vote {vote_type "open"|"closed", subject, duration (seconds), rule, yes_text,
//     no_text; each optional}: a vote is started, as the dashboard's start button does
//   end_vote {}, cancel_vote {}: the vote under way is ended or cancelled
ParsedCommand ParseCommand(const QByteArray& message, qsizetype maxBytes);

}  // namespace api
