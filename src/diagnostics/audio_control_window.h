#pragma once
// `AudioControlWindow`: the central unit's audio levels (tone, master volume, the line and
// telephone inputs and outputs, room type or microphone compensation). The window only
// edits the settings mirror; the controller sends each changed group at its own pace, so
// dragging a bar never sends more than a message per group and half second.

#include <QGroupBox>
#include <array>

#include "controller/central_unit.h"
#include "diagnostics/tool_window.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class LevelTrackBar;

class AudioControlWindow : public ToolWindow {
  Q_OBJECT

 public:
  AudioControlWindow(settings::SettingsStore& store, controller::central_unit_information& mirror,
                    QWidget* parent = nullptr);

  void EQLowTrackBarChange(int position);
  void EQHighTrackBarChange(int position);
  void GlobalVolumeTrackBarChange(int position);
  // Level groups: 0 line input, 1 line to line, 2 telephone input, 3 line to telephone.
  void LevelTrackBarChange(int group, int position);
  void EnabledCheckBoxClick(int group);
  void RoomTypeRadioGroupClick(int index);
  void MicComp2EditChange(int position);
  void MicComp3EditChange(int position);
  void ResetAudioChangesButtonClick();
  void ReadCULevelsButtonClick();
  // The groups the operator changed are written to the settings now (as when the window
  // hides), so that a connect, which reads the mirror's settings from there, keeps them.
  void StoreTouched();
  // An open window shows the mirror again (after a connect filled it).
  void ShowMirror();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  enum Group { kTone, kVolume, kLineIn, kLineToLine, kTeleIn, kLineToTele, kRoomType, kCompensation, kGroups };
  struct LevelControls {
    LevelTrackBar* bar = nullptr;
    QCheckBox* enabled = nullptr;
    QLabel* edit = nullptr;
  };
  // What the window shows at a showing, to go back to.
  struct ShownValues {
    std::uint8_t toneLow = 0, toneHigh = 0, volume = 0;
    std::array<std::uint8_t, 4> level{};
    std::array<bool, 4> enabled{};
    std::uint8_t roomType = 0, comp2 = 0, comp3 = 0;
  };

  void FormShow();
  QGroupBox* BuildLevelGroup(int group, const QString& caption, const char* barName, const char* boxName, const char* editName);
  controller::LevelGroup& Level(int group) const;
  void Touch(Group group);
  ShownValues CurrentValues() const;
  void PutBack(Group group, const ShownValues& values);
  void SetLevelControls(int group);

  controller::central_unit_information& mirror_;
  bool loading_ = false;
  std::array<bool, kGroups> touched_{};
  ShownValues shown_;

  LevelTrackBar* eqLow_ = nullptr;
  LevelTrackBar* eqHigh_ = nullptr;
  QLabel* eqLowEdit_ = nullptr;
  QLabel* eqHighEdit_ = nullptr;
  LevelTrackBar* volume_ = nullptr;
  QLabel* volumeEdit_ = nullptr;
  std::array<LevelControls, 4> levels_{};
  QGroupBox* lineToLineBox_ = nullptr;
  QGroupBox* roomTypeBox_ = nullptr;
  QButtonGroup* roomType_ = nullptr;
  QGroupBox* micCompBox_ = nullptr;
  QSpinBox* micComp2_ = nullptr;
  QSpinBox* micComp3_ = nullptr;
  QPushButton* resetButton_ = nullptr;
};
