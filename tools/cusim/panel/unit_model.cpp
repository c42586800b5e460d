/*
 * Holds one row per simulated delegate unit, read from the central unit together with its pending
 * key presses. Refresh compares against the previous read so that only changed rows are redrawn.
 * Each delegate action is built into a text command for the simulator. It is run through Run,
 * which emits CommandRan and refreshes at once, so the grid shows the result without waiting for
 * the timer.
 */
#include "cusim/panel/unit_model.h"

#include <QBrush>
#include <QColor>
#include <algorithm>

#include "cusim/commands.h"
#include "cusim/simulator.h"
#include "platform/qt_strings.h"

namespace cusim::panel {
namespace {

QString VoteText(std::uint8_t code) {
  switch (code) {
    case 0: return {};
    case 1: return QStr(18019);
    case 2: return QStr(18020);
    case 3: return QStr(18021);
    // Code 0 means no vote and shows empty. A code outside 1 to 3 shows as its number.
    default: return QString::number(code);
  }
}

QString ReadingText(ReadingFault fault) {
  switch (fault) {
    case ReadingFault::kNone: return {};
    case ReadingFault::kSilent: return QStr(18025);
    case ReadingFault::kLate: return QStr(18026);
    case ReadingFault::kFails: return QStr(18027);
  }
  return {};
}

}  // namespace

// Only the fields the grid displays are compared. A change elsewhere in DelegateUnit does not mark
// the row as changed.
bool UnitModel::Row::operator==(const Row& o) const {
  const DelegateUnit& a = state;
  const DelegateUnit& b = o.state;
  return serial == o.serial && speakQueued == o.speakQueued && replyQueued == o.replyQueued &&
         a.battery == b.battery && a.on == b.on && a.micChannel == b.micChannel &&
         a.pendingChannel == b.pendingChannel && a.armedMode == b.armedMode &&
         a.voteCode == b.voteCode && a.readingFault == b.readingFault;
}

UnitModel::UnitModel(Simulator& simulator, SeatLabels seats, QObject* parent)
    : QAbstractTableModel(parent), simulator_(simulator), seats_(std::move(seats)) {
  rows_ = ReadRows();
}

std::vector<UnitModel::Row> UnitModel::ReadRows() const {
  return simulator_.WithCentralUnit([](CentralUnit& unit) {
    std::vector<Row> rows;
    rows.reserve(unit.Units().size());
    // Rows follow the order of the central unit's units. Each starts with no queued request.
    for (const auto& [serial, state] : unit.Units()) rows.push_back({serial, state, false, false});
    for (const KeyPress& press : unit.KeyQueue()) {
      const auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const Row& r) { return r.serial == press.unit; });
      // A key press from a unit without a row is skipped. Several presses of one kind from the
      // same unit mark the row only once.
      if (row == rows.end()) continue;
      (press.kind == KeyKind::kReply ? row->replyQueued : row->speakQueued) = true;
    }
    return rows;
  });
}

void UnitModel::Refresh() {
  std::vector<Row> fresh = ReadRows();
  // If the serial sequence differs in length or order, the model is reset. Otherwise rows keep
  // their places and are updated one by one.
  const bool sameUnits = std::equal(fresh.begin(), fresh.end(), rows_.begin(), rows_.end(),
                                    [](const Row& a, const Row& b) { return a.serial == b.serial; });
  if (!sameUnits) {
    beginResetModel();
    rows_ = std::move(fresh);
    endResetModel();
    return;
  }
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    if (fresh[i] == rows_[i]) continue;
    rows_[i] = fresh[i];
    const int row = static_cast<int>(i);
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));  // the colour is the row's
  }
}

int UnitModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int UnitModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant UnitModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section >= 0 && section < kColumnCount ? QStr(18004 + section) : QVariant();
}

QVariant UnitModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = rows_[static_cast<std::size_t>(index.row())];
  const DelegateUnit& u = row.state;
  const auto seat = seats_.find(row.serial);
  if (role == Qt::BackgroundRole) {
    if (!u.on) return QBrush(QColor(0xc8, 0xc8, 0xc8));
    if (u.micChannel != 0) return QBrush(QColor(0x9c, 0xdc, 0x9c));
    // Background precedence: off (grey), then speaking on a channel (green), then waiting for the
    // floor (yellow).
    if (row.speakQueued || row.replyQueued || u.pendingChannel != 0)
      return QBrush(QColor(0xf5, 0xe0, 0x8c));
    return {};
  }
  // The battery number turns red below kLowBelow, so kLowBattery shows red and kFullBattery does
  // not.
  if (role == Qt::ForegroundRole && index.column() == kBattery && u.battery < kLowBelow)
    return QBrush(QColor(0xb0, 0x00, 0x00));
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kUnit: return QString::number(row.serial);
    // A unit without a seat label returns an empty QVariant here, so the cell is blank rather than
    // "0".
    case kSeat: return seat != seats_.end() ? QVariant(QString::number(seat->second.seat)) : QVariant();
    case kName: return seat != seats_.end() ? QString::fromStdString(seat->second.name) : QString();
    case kMicrophone:
      if (u.micChannel != 0) return QString::number(u.micChannel);
      return u.pendingChannel != 0 ? QStr(18016).arg(u.pendingChannel) : QString();
    case kRequest: {
      QStringList kinds;
      if (row.speakQueued) kinds << QStr(18017);
      if (row.replyQueued) kinds << QStr(18018);
      return kinds.join(", ");
    }
    case kVote: return VoteText(u.voteCode);
    // Armed mode 0 shows nothing, 1 one text, and any other value the second text.
    case kArmed: return u.armedMode == 0 ? QString() : QStr(u.armedMode == 1 ? 18022 : 18023);
    case kPower: return QStr(u.on ? 18014 : 18015);
    case kBattery: return QString::number(u.battery);
    case kReading: return ReadingText(u.readingFault);
    default: return {};
  }
}

std::uint32_t UnitModel::UnitAt(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].serial : 0;
}

const DelegateUnit* UnitModel::StateAt(int row) const {
  return row >= 0 && row < rowCount() ? &rows_[static_cast<std::size_t>(row)].state : nullptr;
}

bool UnitModel::RequestQueued(int row, KeyKind kind) const {
  if (row < 0 || row >= rowCount()) return false;
  const Row& r = rows_[static_cast<std::size_t>(row)];
  return kind == KeyKind::kReply ? r.replyQueued : r.speakQueued;
}

std::string UnitModel::Run(const std::string& command) {
  const std::string reply = RunCommand(simulator_, command);
  // The reply is trimmed for the status bar but returned untrimmed. The model refreshes after the
  // command so views see its effect immediately.
  emit CommandRan(QString::fromStdString(command), QString::fromStdString(reply).trimmed());
  Refresh();
  return reply;
}

std::string UnitModel::OnUnit(int row, const std::string& verb, const std::string& rest) {
  const std::uint32_t unit = UnitAt(row);
  // A row with no unit gives an error text without running anything.
  if (unit == 0) return "error: no unit on row " + std::to_string(row) + "\n";
  // The command is the verb, the unit's serial and any rest, e.g. a reply press on serial 1001
  // runs "press 1001 reply".
  return Run(verb + " " + std::to_string(unit) + (rest.empty() ? "" : " " + rest));
}

std::string UnitModel::Press(int row, KeyKind kind) {
  return OnUnit(row, "press", kind == KeyKind::kReply ? "reply" : "speak");
}

std::string UnitModel::Vote(int row, std::uint8_t code) {
  // A code other than 3, 1 or 2 sends "vote" with no word.
  return OnUnit(row, "vote", code == 3 ? "yes" : code == 1 ? "no" : code == 2 ? "abstain" : "");
}

std::string UnitModel::SwitchOn(int row, bool on) { return OnUnit(row, on ? "on" : "off"); }

std::string UnitModel::MicOff(int row) { return OnUnit(row, "micoff"); }

std::string UnitModel::SetReading(int row, ReadingFault fault) {
  // Indexed by the enum's value, so the words must stay in the order kNone, kSilent, kLate,
  // kFails.
  static const char* const kWords[] = {"ok", "silent", "late", "bad"};
  return OnUnit(row, "reading", kWords[static_cast<int>(fault)]);
}

std::string UnitModel::SetLowBattery(int row, bool low) {
  return OnUnit(row, "battery", std::to_string(low ? kLowBattery : kFullBattery));
}

}  // namespace cusim::panel
