#pragma once
// `UnitSettingsWindow`: for all delegate units at once, the ranges of the loudspeaker and
// headphone volume knobs and the loose-talk time after which a silent open microphone is
// closed. The window only edits the settings mirror: while it is open the controller sends
// the changed groups with commit flag 0; when it hides, the changed groups are stored and
// sent once more with commit flag 1.

#include <array>

#include "controller/central_unit.h"
#include "diagnostics/tool_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class LevelTrackBar;

class UnitSettingsWindow : public ToolWindow {
  Q_OBJECT

 public:
  UnitSettingsWindow(settings::SettingsStore& store, controller::central_unit_information& mirror,
                       QWidget* parent = nullptr);

  // Sliders: 0 loudspeaker lower, 1 loudspeaker upper, 2 headphone lower, 3 headphone upper.
  void SliderChange(int slider, int position);
  void DelLooseTalkTimeEditExit();
  void RestoreButtonClick();
  void GetCUStateButtonClick();
  // The groups the operator changed are written to the settings now (as when the window
  // hides), so that a connect, which reads the mirror's settings from there, keeps them.
  void StoreTouched();
  // An open window shows the mirror again (after a connect filled it).
  void ShowMirror();

  // Limit value of a slider position and back, with the group's step (truncated).
  static int LimitOf(int position, double step) { return static_cast<int>(position * step); }
  static int PositionOf(int value, double step) { return static_cast<int>(value / step); }
  // Seconds rounded to whole minutes: 30 seconds and more round up.
  static int RoundedMinutes(int seconds) { return seconds / 60 + (seconds % 60 >= 30 ? 1 : 0); }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum Group { kSpeaker, kHeadphone, kLooseTalk, kGroups };

  void FormShow();
  controller::UnitRange& Range(int group) const;
  double Step(int group) const;
  void Touch(Group group);
  void ShowLooseTalk(int minutes);
  // A key typed into the loose-talk edit: false when it is dropped.
  bool LooseTalkKey(int key);

  controller::central_unit_information& mirror_;
  bool loading_ = false;
  bool checkingTime_ = false;  // the time's message is up: the edit's exit is not checked again
  std::array<bool, kGroups> touched_{};
  std::array<int, 4> shownPositions_{};
  int shownMinutes_ = 0;

  std::array<LevelTrackBar*, 4> sliders_{};
  std::array<QLabel*, 4> numbers_{};
  QLineEdit* looseTalk_ = nullptr;
  QPushButton* restoreButton_ = nullptr;
};
