/*
 * Turns the controller's published lists, the seat list and the main window's channel notices into
 * JSON for the API, and carries out the floor commands through the controller. The constructor
 * subscribes to the window's signals. On each one it re-reads only the affected part and emits
 * `changed` with it. Channel occupants and the central unit's answer are kept here because those
 * notices are where they come from. State gathers every part into one object. Execute checks the
 * link first, then routes by the command's type. Each list operation first finds the seat's
 * 1-based row. A failure comes back as a refusal code, mostly with text for the operator.
 */
#include "api/console_backend.h"

#include <QDateTime>
#include <QJsonArray>

#include "controller/conference_controller.h"
#include "mainwindow/main_window.h"
#include "platform/qt_strings.h"

namespace api {
namespace {

constexpr int kDeleteRows = 4;  // the lists' delete operation

// A successful outcome: an empty code plus the text the operator is told.
ApiBackend::Outcome Done(const QString& told) { return {{}, told}; }

}  // namespace

ConsoleBackend::ConsoleBackend(controller::ConferenceController& controller, const seats::SeatSnapshot& seats,
                               MainWindow& form, std::function<bool()> unitControls, QObject* parent)
    : ApiBackend(parent), controller_(controller), seats_(seats), form_(form), unitControls_(std::move(unitControls)) {
  auto& engine = controller_.Engine();
  connect(&form_, &MainWindow::speakerCountChanged, this, [this, &engine] {
    emit changed(QStringLiteral("speakers"), {{QStringLiteral("rows"), ListRows(engine.SpeakerSnapshot())}});
  });
  connect(&form_, &MainWindow::replyCountChanged, this, [this, &engine] {
    emit changed(QStringLiteral("replies"), {{QStringLiteral("rows"), ListRows(engine.ReplySnapshot())}});
  });
  connect(&form_, &MainWindow::channelOccupantChanged, this, [this](int slot, quint32 unit) {
    // Slots 0 to 2 are channels 1 to 3 and slot 3 is the platform; any other slot is ignored, so
    // it can never index past the four-entry arrays.
    if (slot < 0 || slot > 3) return;
    occupant_[static_cast<std::size_t>(slot)] = unit;
    // A unit of 0 means the channel is free, and its start time is cleared to 0 along with it.
    occupiedSince_[static_cast<std::size_t>(slot)] = unit != 0 ? QDateTime::currentMSecsSinceEpoch() : 0;
    emit changed(QStringLiteral("channels"), Channels());
  });
  connect(&form_, &MainWindow::centralUnitAnswersChanged, this, [this](bool answers) {
    answers_ = answers;
    emit changed(QStringLiteral("link"), Link());
  });
}

// The unit alone is always present; the seat number and name are added only when the current seat
// list maps the unit to a seat, so an unknown unit 12 yields just {"unit": 12}.
QJsonObject ConsoleBackend::Seat(quint32 unit) const {
  QJsonObject seat{{QStringLiteral("unit"), static_cast<qint64>(unit)}};
  const auto list = seats_.Current();
  const auto it = list->firstSeatOfUnit.find(unit);
  if (it == list->firstSeatOfUnit.end()) return seat;
  const seats::seatinfo& info = list->seats[static_cast<std::size_t>(it->second)];
  seat.insert(QStringLiteral("seat"), info.seatNumber);
  seat.insert(QStringLiteral("name"), QString::fromStdString(info.name));
  return seat;
}

QJsonArray ConsoleBackend::ListRows(const controller::ListSnapshot& list) const {
  QJsonArray rows;
  const auto current = list.Current();
  // With no published snapshot yet, the list is an empty array.
  if (!current) return rows;
  for (const auto& row : *current) {
    // Each row starts from the seat's fields, then the list row's own name replaces the seat
    // list's name.
    QJsonObject entry = Seat(row.unit);
    entry.insert(QStringLiteral("name"), QString::fromStdString(row.name));
    entry.insert(QStringLiteral("organisation"), QString::fromStdString(row.organisation));
    entry.insert(QStringLiteral("function"), QString::fromStdString(row.function));
    rows.append(entry);
  }
  return rows;
}

QJsonObject ConsoleBackend::Channels() const {
  QJsonArray channels;
  for (std::size_t i = 0; i < occupant_.size(); ++i) {
    // Channel numbers are 1-based and index 3 is flagged as the platform; e.g. occupant_ {0, 12,
    // 0, 0} gives channel 2 not free, with unit 12's seat and its "since", and channels 1, 3 and 4
    // free.
    QJsonObject channel{{QStringLiteral("channel"), static_cast<int>(i) + 1},
                        {QStringLiteral("platform"), i == 3},
                        {QStringLiteral("free"), occupant_[i] == 0}};
    if (occupant_[i] != 0) {
      channel.insert(QStringLiteral("speaker"), Seat(occupant_[i]));
      channel.insert(QStringLiteral("since"), occupiedSince_[i]);
    }
    channels.append(channel);
  }
  return {{QStringLiteral("channels"), channels}};
}

QJsonObject ConsoleBackend::Link() const {
  return {{QStringLiteral("controlled"), unitControls_()}, {QStringLiteral("answers"), answers_}};
}

// The "channels" entry is unwrapped from Channels' object, so the state holds the array directly
// while a "channels" event carries the wrapping object.
QJsonObject ConsoleBackend::State() {
  auto& engine = controller_.Engine();
  return {{QStringLiteral("speakers"), ListRows(engine.SpeakerSnapshot())},
          {QStringLiteral("replies"), ListRows(engine.ReplySnapshot())},
          {QStringLiteral("channels"), Channels().value(QStringLiteral("channels"))},
          {QStringLiteral("link"), Link()},
          {QStringLiteral("meeting"), Meeting()},
          {QStringLiteral("vote"), Vote()},
          {QStringLiteral("roll_call"), RollCall()},
          {QStringLiteral("display"), Display()},
          {QStringLiteral("speaking_time"), SpeakingTime()}};
}

// A unit without a seat gives -1 here and so matches no real seat; e.g. seat 7 in the third row
// returns 3.
int ConsoleBackend::RowOfSeat(const controller::ListSnapshot& list, int seat) const {
  const auto current = list.Current();
  if (!current) return 0;
  for (std::size_t i = 0; i < current->size(); ++i)
    if (Seat((*current)[i].unit).value(QStringLiteral("seat")).toInt(-1) == seat) return static_cast<int>(i) + 1;
  return 0;
}

ApiBackend::Outcome ConsoleBackend::Execute(const QString& type, const QJsonObject& command) {
  // Every command, the vote ones included, is refused while the console does not control the
  // central unit.
  if (!unitControls_()) return Refused("no_link", QStr(18623));
  // A missing or non-numeric seat reads as 0.
  const int seat = command.value(QStringLiteral("seat")).toInt();
  if (type == QLatin1String("give_floor")) return GiveFloor(seat);
  if (type == QLatin1String("close_microphone")) return CloseMicrophone(command.value(QStringLiteral("channel")).toInt());
  if (type == QLatin1String("remove_request"))
    return RemoveRequest(command.value(QStringLiteral("list")).toString() == QLatin1String("replies"), seat);
  // ExecuteVote tells start_vote and end_vote apart and sends every other type ending in "_vote"
  // to cancel.
  if (type.endsWith(QLatin1String("_vote"))) return ExecuteVote(type, command);
  return Refused("unknown_type", {});
}

ApiBackend::Outcome ConsoleBackend::GiveFloor(int seat) {
  // The talk buttons act only on the manual list.
  if (!form_.SpeakerListManual()) return Refused("automatic_list", QStr(18622));
  const int row = RowOfSeat(controller_.Engine().SpeakerSnapshot(), seat);
  if (row == 0) return Refused("not_in_list", QStr(18621).arg(seat));
  if (!controller_.TalkFromSpeakerList(row, false)) return Refused("refused", QStr(18626));
  return Done(QStr(18618).arg(seat));
}

ApiBackend::Outcome ConsoleBackend::CloseMicrophone(int channel) {
  // Channels outside 1 to 4 are refused before they can index occupant_.
  if (channel < 1 || channel > 4) return Refused("bad_field", {});
  const quint32 unit = occupant_[static_cast<std::size_t>(channel - 1)];
  if (unit == 0) return Refused("channel_free", QStr(18624).arg(channel));
  bool closed = false;
  // Channel 4 is the platform; it is freed as a whole, without the chairman and priority check
  // below.
  if (channel == 4) {
    closed = controller_.FreePlatform();
  } else {
    // The window asks the operator before cutting off the chairman or the priority unit;
    // a client cannot be asked, so those stay with the operator.
    if (unit == controller_.GetChairmanUnit() || unit == controller_.GetPriorityUnit())
      return Refused("needs_operator", QStr(18625));
    // The controller takes the channel as a 0-based index, together with the occupant's unit.
    closed = controller_.CloseChannel(channel - 1, unit);
  }
  if (!closed) return Refused("refused", QStr(18626));
  return Done(QStr(18619).arg(channel));
}

ApiBackend::Outcome ConsoleBackend::RemoveRequest(bool replyList, int seat) {
  auto& engine = controller_.Engine();
  // Any "list" value other than "replies", or none at all, means the speaker list.
  const int row = RowOfSeat(replyList ? engine.ReplySnapshot() : engine.SpeakerSnapshot(), seat);
  if (row == 0) return Refused("not_in_list", QStr(18621).arg(seat));
  // The row is passed as a one-row range to the list's delete operation.
  if (replyList)
    controller_.ReplyListRangeOp(kDeleteRows, {row});
  else
    controller_.SpeakerListRangeOp(kDeleteRows, {row});
  return Done(QStr(18620).arg(seat));
}

}  // namespace api
