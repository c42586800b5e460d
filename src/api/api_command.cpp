#include "api/api_command.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <array>

namespace api {
namespace {

struct CommandShape {
  const char* type;
  std::array<const char*, 2> intFields;  // nullptr: none
  const char* listField;                  // nullptr: none
};

constexpr std::array<CommandShape, 3> kShapes{{
    {"give_floor", {"seat", nullptr}, nullptr},
    {"close_microphone", {"channel", nullptr}, nullptr},
    {"remove_request", {"seat", nullptr}, "list"},
}};

bool WholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return false;
  const double d = value.toDouble();
  return d == static_cast<double>(static_cast<qint64>(d)) && d >= 0 && d <= 4294967295.0;
}

}  // namespace

ParsedCommand ParseCommand(const QByteArray& message, qsizetype maxBytes) {
  ParsedCommand out;
  if (message.size() > maxBytes) {
    out.error = QStringLiteral("too_large");
    return out;
  }
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(message, &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    out.error = QStringLiteral("bad_json");
    return out;
  }
  out.fields = doc.object();
  out.id = out.fields.value(QStringLiteral("id"));
  if (!out.id.isString() && !out.id.isDouble()) {
    out.id = QJsonValue();
    out.error = QStringLiteral("bad_field");
    out.field = QStringLiteral("id");
    return out;
  }
  const QJsonValue type = out.fields.value(QStringLiteral("type"));
  for (const CommandShape& shape : kShapes) {
    if (type.toString() != QLatin1String(shape.type)) continue;
    out.type = type.toString();
    for (const char* name : shape.intFields) {
      if (name != nullptr && !WholeNumber(out.fields.value(QLatin1String(name)))) {
        out.error = QStringLiteral("bad_field");
        out.field = QLatin1String(name);
        return out;
      }
    }
    if (shape.listField != nullptr) {
      const QString list = out.fields.value(QLatin1String(shape.listField)).toString();
      if (list != QLatin1String("speakers") && list != QLatin1String("replies")) {
        out.error = QStringLiteral("bad_field");
        out.field = QLatin1String(shape.listField);
      }
    }
    return out;
  }
  out.error = QStringLiteral("unknown_type");
  return out;
}

}  // namespace api
