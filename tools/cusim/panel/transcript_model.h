#pragma once
// The simulator's transcript as a grid model: every frame both ways with its message type's
// name, appended as the transcript grows; pausing holds the rows as they are until resumed.

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "cusim/transcript.h"

namespace cusim {
class Simulator;
}

namespace cusim::panel {

class TranscriptModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kTime, kDirection, kAddress, kMessage, kPayload, kNote, kColumnCount };

  explicit TranscriptModel(const Simulator& simulator, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Appends the entries recorded since the last call (none while paused); starts again when
  // the simulator's transcript was cleared.
  void Refresh();
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

  // One line a row as shown, e.g. "   12.345 <- 00001001 type  41 [] 41 seuraava ...".
  QString RowText(int row) const;

 private:
  const Simulator& simulator_;
  std::vector<TranscriptEntry> entries_;
  std::size_t read_ = 0;  // entries of the simulator's transcript taken so far
  bool paused_ = false;
};

}  // namespace cusim::panel
