#pragma once
// The simulator's panel: the delegate units (click: request to speak, Shift+click: request to
// reply, 1/2/3: vote yes/no/abstain on the selected unit, context menu: power, microphone,
// reading faults, battery), the central unit's pane and the transcript of every frame.
// Refreshed from the simulator on a short timer; only what changed is redrawn.

#include <QMainWindow>
#include <functional>

#include "cusim/panel/seat_names.h"

class QLabel;
class QLineEdit;
class QCheckBox;
class QSortFilterProxyModel;
class QTableView;
class QTimer;

namespace cusim {
class Simulator;
}

namespace cusim::panel {

class CentralUnitPane;
class TranscriptModel;
class UnitModel;

class PanelWindow : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr int kRefreshMs = 200;

  PanelWindow(Simulator& simulator, SeatLabels seats, QWidget* parent = nullptr);

  UnitModel& Units() { return *units_; }
  TranscriptModel& TranscriptRows() { return *transcript_; }
  void Refresh();
  // Writes the transcript rows the filter shows, one line each; false with *error on failure.
  bool SaveTranscript(const QString& path, QString* error) const;
  // Shown in the status bar for good, e.g. why the delegates' names are missing.
  void SetNote(const QString& note);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildUnits();
  QWidget* BuildTranscript();
  void UnitMenu(const QPoint& at);
  void SaveTranscriptClick();

  Simulator& simulator_;
  UnitModel* units_ = nullptr;
  TranscriptModel* transcript_ = nullptr;
  QSortFilterProxyModel* filtered_ = nullptr;
  QTableView* unitTable_ = nullptr;
  QTableView* transcriptTable_ = nullptr;
  CentralUnitPane* centralUnit_ = nullptr;
  QLabel* note_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace cusim::panel
