#pragma once
// What the local API reads of the console and does in it. The program's backend reads the
// windows' own sources and acts through the operations the windows call; tests give a fake.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

namespace api {

class ApiBackend : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // A command's outcome: an empty error when it was done, else an English error code and
  // the text the window gives for the same refusal.
  struct Outcome {
    QString error;
    QString message;
  };
  static Outcome Refused(const char* code, const QString& message) { return {QString::fromLatin1(code), message}; }

  // Everything a client is told at connect and by GET /api/v1/state.
  virtual QJsonObject State() = 0;
  // A command of a control client: its type and its fields, already checked for shape.
  virtual Outcome Execute(const QString& type, const QJsonObject& command) = 0;
  // The finished votes as the vote record holds them (see api/recorded_votes.h); nothing
  // when the record cannot be read.
  virtual std::optional<QJsonArray> RecordedVotes() { return QJsonArray{}; }
  // The audience display's seat view as it draws it now (PNG); empty when it has none loaded.
  virtual QByteArray SeatViewPicture() { return {}; }

 signals:
  // A part of the state changed: its type names the part ("speakers", "channels", ...),
  // data holds the part as the state has it.
  void changed(const QString& type, const QJsonObject& data);
};

}  // namespace api
