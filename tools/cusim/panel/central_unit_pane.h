#pragma once
// The central unit's pane of the panel: whether the console controls it, the firmware
// versions, the channels and who holds them, the vote keys, the command buffer, the demo
// delegates and the line pacing, and every fault of the command interface.

#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QGridLayout;

namespace cusim {
class Simulator;
}

namespace cusim::panel {

class CentralUnitPane : public QWidget {
  Q_OBJECT

 public:
  using Runner = std::function<std::string(const std::string&)>;  // runs one text command

  CentralUnitPane(Simulator& simulator, Runner run, QWidget* parent = nullptr);

  // Shows the simulator's state again (a control the user is changing is left alone).
  void Refresh();

 private:
  QWidget* BuildState();
  QWidget* BuildFaults();
  QLabel* AddFault(QGridLayout* grid, int row, int text, const QString& name,
                   std::function<std::string(int)> command, QSpinBox** second = nullptr);

  Simulator& simulator_;
  Runner run_;
  QLabel* control_ = nullptr;
  QLabel* firmware_ = nullptr;
  QLabel* channels_ = nullptr;
  QLabel* voteKeys_ = nullptr;
  QLabel* buffer_ = nullptr;
  QCheckBox* demo_ = nullptr;
  QComboBox* pacing_ = nullptr;
  QLabel* dropLeft_ = nullptr;
  QLabel* wrongTypeLeft_ = nullptr;
  QLabel* corruptLeft_ = nullptr;
  QLabel* shortLeft_ = nullptr;
  QLabel* delayLeft_ = nullptr;
  QCheckBox* silent_ = nullptr;
};

}  // namespace cusim::panel
