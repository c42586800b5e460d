#pragma once
// The simulated delegate units as a grid model: one row a unit with its seat and delegate (when
// a database set was given) and its state as the simulator holds it, and the delegate's actions
// on a row, sent as the simulator's own text commands so that they behave as typed ones.

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "cusim/central_unit.h"
#include "cusim/panel/seat_names.h"

namespace cusim {
class Simulator;
}

namespace cusim::panel {

class UnitModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    kUnit, kSeat, kName, kMicrophone, kRequest, kVote, kArmed, kPower, kBattery, kReading,
    kColumnCount
  };

  UnitModel(Simulator& simulator, SeatLabels seats, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Reads the units again; tells the views of the rows that changed only (whole model when
  // units came or went).
  void Refresh();

  std::uint32_t UnitAt(int row) const;
  const DelegateUnit* StateAt(int row) const;
  bool RequestQueued(int row, KeyKind kind) const;

  // The delegate's actions; each returns the simulator's reply and emits CommandRan.
  std::string Press(int row, KeyKind kind);
  std::string Vote(int row, std::uint8_t code);  // 3 yes, 1 no, 2 abstain
  std::string SwitchOn(int row, bool on);
  std::string MicOff(int row);
  std::string SetReading(int row, ReadingFault fault);
  std::string SetLowBattery(int row, bool low);
  // Any command of the simulator's command interface.
  std::string Run(const std::string& command);

  static constexpr std::uint8_t kLowBelow = 187;  // a battery below this is low
  static constexpr std::uint8_t kLowBattery = 150;
  static constexpr std::uint8_t kFullBattery = 200;

 signals:
  void CommandRan(const QString& command, const QString& reply);

 private:
  struct Row {
    std::uint32_t serial = 0;
    DelegateUnit state;
    bool speakQueued = false;
    bool replyQueued = false;
    bool operator==(const Row& other) const;
  };
  std::vector<Row> ReadRows() const;
  std::string OnUnit(int row, const std::string& verb, const std::string& rest = {});

  Simulator& simulator_;
  SeatLabels seats_;
  std::vector<Row> rows_;
};

}  // namespace cusim::panel
