/*
 * Mirrors the simulator's transcript as grid rows. It keeps its own copy of the entries and a
 * count of how many it has taken, and each Refresh appends only the newer ones. The data method
 * formats each column from an entry. RowText gives the same row as one text line for saving.
 */
#include "cusim/panel/transcript_model.h"

#include <QBrush>
#include <QColor>

#include "cusim/panel/message_names.h"
#include "cusim/simulator.h"
#include "platform/qt_strings.h"

namespace cusim::panel {
namespace {

// Payload bytes as two-digit uppercase hex separated by spaces, e.g. bytes 0x0a and 0xff give "0A
// FF".
QString Hex(const std::vector<std::uint8_t>& bytes) {
  QString text;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    text += QStringLiteral("%1%2").arg(i == 0 ? "" : " ").arg(bytes[i], 2, 16, QChar('0')).toUpper();
  return text;
}

}  // namespace

TranscriptModel::TranscriptModel(const Simulator& simulator, QObject* parent)
    : QAbstractTableModel(parent), simulator_(simulator) {}

void TranscriptModel::Refresh() {
  // While paused, read_ stays where it is. On resume, SetPaused calls Refresh, and every entry
  // recorded meanwhile is appended in one go.
  if (paused_) return;
  // A transcript shorter than what was already taken means it was cleared. The model is reset and
  // reading starts over from entry 0.
  if (simulator_.TranscriptSize() < read_) {  // cleared
    beginResetModel();
    entries_.clear();
    read_ = 0;
    endResetModel();
  }
  std::vector<TranscriptEntry> fresh = simulator_.Transcript(read_);
  if (fresh.empty()) return;
  read_ += fresh.size();
  const int first = static_cast<int>(entries_.size());
  // New rows follow the existing ones. With 10 rows and 3 fresh entries, rows 10 to 12 are
  // announced.
  beginInsertRows({}, first, first + static_cast<int>(fresh.size()) - 1);
  entries_.insert(entries_.end(), std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
  endInsertRows();
}

void TranscriptModel::SetPaused(bool paused) {
  paused_ = paused;
  Refresh();
}

int TranscriptModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int TranscriptModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant TranscriptModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const int kHeaders[kColumnCount] = {18065, 18066, 18067, 18068, 18069, 18070};
  return section >= 0 && section < kColumnCount ? QStr(kHeaders[section]) : QVariant();
}

QVariant TranscriptModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TranscriptEntry& e = entries_[static_cast<std::size_t>(index.row())];
  const bool toConsole = e.direction == Direction::kToConsole;
  // Entries with a note get a distinct text colour, and frames towards the console a tinted
  // background. Colour roles are answered before the display check.
  if (role == Qt::ForegroundRole && !e.note.empty()) return QBrush(QColor(0xb0, 0x30, 0x00));
  if (role == Qt::BackgroundRole && toConsole) return QBrush(QColor(0xee, 0xf3, 0xfa));
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case kTime:
      // Milliseconds since the simulator's origin with three decimals, e.g. 12.3456 ms shows as
      // "12.346".
      return QString::number(
          std::chrono::duration<double, std::milli>(e.time - simulator_.Origin()).count(), 'f', 3);
    case kDirection: return QStr(toConsole ? 18072 : 18071);
    // Address as eight zero-padded decimal digits, e.g. 1001 shows as "00001001".
    case kAddress: return QStringLiteral("%1").arg(e.address, 8, 10, QChar('0'));
    // An entry with a note but no bytes is a note, not a frame, so its message column is left
    // empty.
    case kMessage: return e.bytes.empty() && !e.note.empty() ? QString() : MessageName(e.type);
    case kPayload: return Hex(e.payload);
    case kNote: return QString::fromStdString(e.note);
    default: return {};
  }
}

QString TranscriptModel::RowText(int row) const {
  if (row < 0 || row >= rowCount()) return {};
  const TranscriptEntry& e = entries_[static_cast<std::size_t>(row)];
  QString line = QString::fromStdString(FormatEntry(e, simulator_.Origin()));
  // The message name is appended only for entries that carry bytes, matching the grid's message
  // column.
  if (!e.bytes.empty()) line += "  (" + MessageName(e.type) + ")";
  return line;
}

}  // namespace cusim::panel
