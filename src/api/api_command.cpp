/*
 * Checks one client message in stages and stops at the first failure: its size, then whether it is
 * a JSON object, then its id, then its type against the kShapes table. Each shape lists up to six
 * fields with a kind, and Fits checks them in table order, so only the first bad field is
 * reported. Fields a shape does not list are never looked at and stay in `fields` as sent. Nothing
 * is executed here.
 */
#include "api/api_command.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <array>

namespace api {
namespace {

// What a field must hold. The optional ones may be left out; when given they must fit.
enum class FieldKind { WholeNumber, OptionalWholeNumber, ListName, OptionalText, OptionalVoteType };

// One expected field. A default-built entry has a null name, so a command with fewer than six
// fields leaves the rest of its array as end markers.
struct FieldShape {
  const char* name = nullptr;  // nullptr: no more fields
  FieldKind kind = FieldKind::WholeNumber;
};

struct CommandShape {
  const char* type;
  // Six slots, enough for start_vote, which has the most fields.
  std::array<FieldShape, 6> fields;
};

// The array's size of 6 must equal the number of entries: one more entry does not compile, and one
// fewer leaves a nameless shape.
constexpr std::array<CommandShape, 6> kShapes{{
    {"give_floor", {{{"seat", FieldKind::WholeNumber}}}},
    {"close_microphone", {{{"channel", FieldKind::WholeNumber}}}},
    {"remove_request", {{{"seat", FieldKind::WholeNumber}, {"list", FieldKind::ListName}}}},
    {"start_vote",
     {{{"vote_type", FieldKind::OptionalVoteType},
       {"subject", FieldKind::OptionalText},
       {"duration", FieldKind::OptionalWholeNumber},
       {"rule", FieldKind::OptionalText},
       {"yes_text", FieldKind::OptionalText},
       {"no_text", FieldKind::OptionalText}}}},
    {"end_vote", {}},
    {"cancel_vote", {}},
}};

// JSON numbers arrive as doubles, so a whole number is a double with no fraction from 0 to
// 4294967295: 12 fits, while 3.5, -1 and 4294967296 fail.
bool WholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return false;
  const double d = value.toDouble();
  // The range first: a number beyond it does not convert.
  return d >= 0 && d <= 4294967295.0 && d == static_cast<double>(static_cast<qint64>(d));
}

bool Fits(const QJsonValue& value, FieldKind kind) {
  // Absent means the key is missing. An explicit null is not absent, so null fails every kind, the
  // optional ones included.
  const bool absent = value.isUndefined();
  switch (kind) {
    case FieldKind::WholeNumber:
      return WholeNumber(value);
    case FieldKind::OptionalWholeNumber:
      return absent || WholeNumber(value);
    case FieldKind::ListName:
      // toString of a non-string is empty, so a number or a missing list fails here.
      return value.toString() == QLatin1String("speakers") || value.toString() == QLatin1String("replies");
    case FieldKind::OptionalText:
      return absent || value.isString();
    case FieldKind::OptionalVoteType:
      return absent || value.toString() == QLatin1String("open") || value.toString() == QLatin1String("closed");
  }
  // Reached only for a kind that the switch does not list.
  return false;
}

}  // namespace

ParsedCommand ParseCommand(const QByteArray& message, qsizetype maxBytes) {
  ParsedCommand out;
  // The size is checked before parsing, so an oversized message is never parsed.
  if (message.size() > maxBytes) {
    out.error = QStringLiteral("too_large");
    return out;
  }
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(message, &parseError);
  // Valid JSON that is an array or a bare value is reported as bad_json, the same as a syntax
  // error.
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    out.error = QStringLiteral("bad_json");
    return out;
  }
  out.fields = doc.object();
  out.id = out.fields.value(QStringLiteral("id"));
  // A missing id fails here as well. The id is cleared to null, so the answer echoes null, not the
  // bad value.
  if (!out.id.isString() && !out.id.isDouble()) {
    out.id = QJsonValue();
    out.error = QStringLiteral("bad_field");
    out.field = QStringLiteral("id");
    return out;
  }
  const QJsonValue type = out.fields.value(QStringLiteral("type"));
  // A type that is not a string reads as empty, matches no shape and ends as unknown_type.
  for (const CommandShape& shape : kShapes) {
    if (type.toString() != QLatin1String(shape.type)) continue;
    out.type = type.toString();
    for (const FieldShape& field : shape.fields) {
      if (field.name == nullptr) break;
      if (!Fits(out.fields.value(QLatin1String(field.name)), field.kind)) {
        out.error = QStringLiteral("bad_field");
        out.field = QLatin1String(field.name);
        return out;
      }
    }
    // The command is known and every listed field fits; error stays empty.
    return out;
  }
  out.error = QStringLiteral("unknown_type");
  return out;
}

}  // namespace api
