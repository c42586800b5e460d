/*
 * Builds the window of the central unit's audio controls and keeps them in step with the settings
 * mirror. `FormShow` loads every control from the mirror while `loading_` is set, so the change
 * handlers only update their labels, and it keeps a `ShownValues` snapshot. After that, each
 * handler writes its value into the mirror, and `Touch` raises the group's changed flag and marks
 * the group in `touched_`. Reset puts the touched groups back from the snapshot. Reading the
 * unit's levels feeds new values through the same handlers, and hiding writes the touched groups
 * to the settings store.
 */
#include "diagnostics/audio_control_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "diagnostics/level_track_bar.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

// Gives a value label its object name and centres its text.
QLabel* Named(QLabel* label, const char* name) {
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// A vertical bar between its "Max" and "Min" labels, with its value label below.
QVBoxLayout* BarColumn(const QString& caption, LevelTrackBar* bar, QLabel* edit) {
  auto* column = new QVBoxLayout;
  if (!caption.isEmpty()) column->addWidget(new QLabel(caption), 0, Qt::AlignHCenter);
  column->addWidget(new QLabel(QStr(8005)), 0, Qt::AlignHCenter);
  bar->setMinimumHeight(140);
  // Only the bar gets stretch 1, so it takes the column's spare height. An empty caption adds no
  // label above it.
  column->addWidget(bar, 1, Qt::AlignHCenter);
  column->addWidget(new QLabel(QStr(8006)), 0, Qt::AlignHCenter);
  column->addWidget(edit);
  return column;
}

}  // namespace

AudioControlWindow::AudioControlWindow(settings::SettingsStore& store, controller::central_unit_information& mirror,
                                     QWidget* parent)
    : ToolWindow(store, settings::kCUSettingsFormPlace, settings::kCentralUnitFormShown, parent), mirror_(mirror) {
  setObjectName(QStringLiteral("SoundControlForm"));
  setWindowTitle(QStr(8000));
  auto* top = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  top->addLayout(groups);

  auto* tone = new QGroupBox(QStr(18300));
  auto* toneRow = new QHBoxLayout(tone);
  eqLow_ = new LevelTrackBar(Qt::Vertical, QStringLiteral("EQLowTrackBar"));
  eqHigh_ = new LevelTrackBar(Qt::Vertical, QStringLiteral("EQHighTrackBar"));
  eqLowEdit_ = Named(new QLabel, "EQLowTrackBarEdit");
  eqHighEdit_ = Named(new QLabel, "EQHighTrackBarEdit");
  for (LevelTrackBar* bar : {eqLow_, eqHigh_}) bar->setTickPosition(QSlider::TicksBothSides);
  toneRow->addLayout(BarColumn(QStr(18301), eqLow_, eqLowEdit_));
  toneRow->addLayout(BarColumn(QStr(18302), eqHigh_, eqHighEdit_));
  connect(eqLow_, &QSlider::valueChanged, this, &AudioControlWindow::EQLowTrackBarChange);
  connect(eqHigh_, &QSlider::valueChanged, this, &AudioControlWindow::EQHighTrackBarChange);
  groups->addWidget(tone);

  auto* volume = new QGroupBox(QStr(18303));
  volume_ = new LevelTrackBar(Qt::Vertical, QStringLiteral("GlobalVolumeTrackBar"));
  volumeEdit_ = Named(new QLabel, "GlobalVolumeLevelEdit");
  auto* volumeColumn = BarColumn(QString(), volume_, volumeEdit_);
  volume->setLayout(volumeColumn);
  connect(volume_, &QSlider::valueChanged, this, &AudioControlWindow::GlobalVolumeTrackBarChange);
  groups->addWidget(volume);

  // The first argument is the level group index, and it must match the order in `Level`: line in,
  // line to line, telephone in, line to telephone.
  groups->addWidget(BuildLevelGroup(0, QStr(18304), "LineInLevelTrackBar", "LineInEnabledCheckBox", "LineInLevelEdit"));
  // The line-to-line box is kept in a member because `FormShow` retitles it according to the
  // firmware.
  lineToLineBox_ = BuildLevelGroup(1, QString(), "LineToLineLevelTrackBar", "LineToLineEnabledCheckBox",
                                   "LineToLineLevelEdit");
  groups->addWidget(lineToLineBox_);
  groups->addWidget(BuildLevelGroup(2, QStr(18305), "TeleInLevelTrackBar", "TeleInEnabledCheckBox", "TeleInLevelEdit"));
  groups->addWidget(
      BuildLevelGroup(3, QStr(18306), "LineToTeleLevelTrackBar", "LineToTeleEnabledCheckBox", "LineToTeleLevelEdit"));

  roomTypeBox_ = new QGroupBox(QStr(18308));
  roomTypeBox_->setObjectName(QStringLiteral("RoomTypeRadioGroup"));
  auto* roomRow = new QHBoxLayout(roomTypeBox_);
  roomType_ = new QButtonGroup(this);
  // Each radio button's id is its index 0-3. That is the value `RoomTypeRadioGroupClick` stores
  // and the id `FormShow` uses to find the button to check.
  for (int i = 0; i < 4; ++i) {
    auto* item = new QRadioButton(QStr(8205 + i));
    item->setObjectName(QStringLiteral("RoomTypeItem%1").arg(i));
    roomType_->addButton(item, i);
    roomRow->addWidget(item);
  }
  connect(roomType_, &QButtonGroup::idClicked, this, &AudioControlWindow::RoomTypeRadioGroupClick);
  top->addWidget(roomTypeBox_);

  micCompBox_ = new QGroupBox(QStr(18309));
  micCompBox_->setObjectName(QStringLiteral("MicCompGroupBox"));
  auto* compRow = new QHBoxLayout(micCompBox_);
  // Both spin boxes run from -16 to 0 in steps of 2, and the stored setting is half the negated
  // value: -6 stands for setting 3, and 0 for 0.
  for (auto [edit, name, caption] : {std::tuple{&micComp2_, "MicComp2Edit", 18310}, {&micComp3_, "MicComp3Edit", 18311}}) {
    *edit = new QSpinBox;
    (*edit)->setObjectName(QString::fromLatin1(name));
    (*edit)->setRange(-16, 0);
    (*edit)->setSingleStep(2);
    compRow->addWidget(new QLabel(QStr(caption)));
    compRow->addWidget(*edit);
  }
  connect(micComp2_, &QSpinBox::valueChanged, this, &AudioControlWindow::MicComp2EditChange);
  connect(micComp3_, &QSpinBox::valueChanged, this, &AudioControlWindow::MicComp3EditChange);
  top->addWidget(micCompBox_);

  auto* buttons = new QHBoxLayout;
  resetButton_ = new QPushButton(QStr(8250));
  resetButton_->setObjectName(QStringLiteral("ResetAudioChangesButton"));
  resetButton_->setToolTip(QStr(18312));
  auto* readButton = new QPushButton(QStr(8260));
  readButton->setObjectName(QStringLiteral("ReadCULevelsButton"));
  readButton->setToolTip(QStr(18313));
  connect(resetButton_, &QPushButton::clicked, this, &AudioControlWindow::ResetAudioChangesButtonClick);
  connect(readButton, &QPushButton::clicked, this, &AudioControlWindow::ReadCULevelsButtonClick);
  buttons->addStretch();
  buttons->addWidget(resetButton_);
  buttons->addWidget(readButton);
  top->addLayout(buttons);
  // The window's placement is restored only after the whole layout is built.
  windowplace::Restore(store_, settings::kCUSettingsFormPlace, *this);
}

QGroupBox* AudioControlWindow::BuildLevelGroup(int group, const QString& caption, const char* barName,
                                              const char* boxName, const char* editName) {
  // Fills the `levels_` entry of `group`, which must be 0-3.
  LevelControls& c = levels_[static_cast<std::size_t>(group)];
  auto* box = new QGroupBox(caption);
  c.bar = new LevelTrackBar(Qt::Vertical, QString::fromLatin1(barName));
  c.enabled = new QCheckBox(QStr(18307));
  c.enabled->setObjectName(QString::fromLatin1(boxName));
  c.edit = Named(new QLabel, editName);
  auto* column = BarColumn(QString(), c.bar, c.edit);
  // The enable box goes at the top of the column, above the caption labels and the bar.
  column->insertWidget(0, c.enabled, 0, Qt::AlignHCenter);
  box->setLayout(column);
  // The lambdas capture the group index, so one pair of handlers serves all four groups.
  connect(c.bar, &QSlider::valueChanged, this, [this, group](int position) { LevelTrackBarChange(group, position); });
  connect(c.enabled, &QCheckBox::clicked, this, [this, group] { EnabledCheckBoxClick(group); });
  return box;
}

controller::LevelGroup& AudioControlWindow::Level(int group) const {
  // Maps a level group index to its mirror record. `group` must be 0-3, because the array is
  // indexed without a check.
  controller::LevelGroup* groups[] = {&mirror_.lineIn, &mirror_.lineToLine, &mirror_.teleIn, &mirror_.lineToTele};
  return *groups[group];
}

// ---- Showing -------------------------------------------------------------------------------

void AudioControlWindow::showEvent(QShowEvent* event) {
  // Only a show that the program asks for reloads from the mirror. A spontaneous one from the
  // window system, such as un-minimizing, leaves the controls as they are.
  if (!event->spontaneous()) FormShow();
  ToolWindow::showEvent(event);
}

void AudioControlWindow::SetLevelControls(int group) {
  const controller::LevelGroup& g = Level(group);
  LevelControls& c = levels_[static_cast<std::size_t>(group)];
  // Level bars run from the reply's [1] to its [2] and are inverted, the position being the
  // maximum minus the setting: on a 0-31 bar, a setting of 5 shows as 26.
  c.bar->setRange(g.reply[1], g.reply[2]);
  c.bar->SetTickStep(LevelTrackBar::TenthOfRange(g.reply[1], g.reply[2]));
  c.bar->setValue(c.bar->maximum() - g.setting);
  // The label is set directly because `setValue` emits nothing when the position is unchanged, so
  // the handler would not refresh it.
  c.edit->setText(QString::number(c.bar->value()));
  c.enabled->setChecked(g.enabled);
  c.bar->setEnabled(g.enabled);
}

void AudioControlWindow::FormShow() {
  // While `loading_` is set, the handlers triggered by the `setValue` calls below only update
  // their labels and write nothing to the mirror.
  loading_ = true;
  resetButton_->setEnabled(false);
  const bool newFirmware = mirror_.NewFirmware();
  // New firmware shows microphone compensation in place of room type.
  roomTypeBox_->setVisible(!newFirmware);
  micCompBox_->setVisible(newFirmware);
  // The caption is written for two lines; a group's title has one.
  lineToLineBox_->setTitle(QStr(newFirmware ? 8041 : 8040).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
  levels_[1].enabled->setText(newFirmware ? QStr(8047) : QStr(18307));
  levels_[1].bar->setToolTip(newFirmware ? QStr(8048) : QString());

  // Tone bars take their range as [2]..[1] and are not inverted: the position is the setting
  // itself.
  eqLow_->setRange(mirror_.toneLow[2], mirror_.toneLow[1]);
  eqHigh_->setRange(mirror_.toneHigh[2], mirror_.toneHigh[1]);
  eqLow_->setValue(mirror_.toneLowSetting);
  eqHigh_->setValue(mirror_.toneHighSetting);
  // Called directly so the labels are filled even when `setValue` did not move the bar.
  EQLowTrackBarChange(eqLow_->value());
  EQHighTrackBarChange(eqHigh_->value());
  volume_->setRange(mirror_.volume[1], mirror_.volume[2]);
  volume_->SetTickStep(LevelTrackBar::TenthOfRange(mirror_.volume[1], mirror_.volume[2]));
  volume_->setValue(volume_->maximum() - mirror_.volumeSetting);
  volumeEdit_->setText(QString::number(volume_->value()));
  for (int group = 0; group < 4; ++group) SetLevelControls(group);
  // A room type with no matching button leaves the check as it was.
  if (QAbstractButton* item = roomType_->button(mirror_.roomTypeSetting)) item->setChecked(true);
  micComp2_->setValue(-2 * mirror_.comp2Setting);
  micComp3_->setValue(-2 * mirror_.comp3Setting);

  // The snapshot comes from the mirror, not from the controls, so reset restores the mirror's
  // values even where a bar clamped them.
  shown_ = CurrentValues();
  touched_.fill(false);
  loading_ = false;
}

AudioControlWindow::ShownValues AudioControlWindow::CurrentValues() const {
  ShownValues v;
  v.toneLow = mirror_.toneLowSetting;
  v.toneHigh = mirror_.toneHighSetting;
  v.volume = mirror_.volumeSetting;
  for (int group = 0; group < 4; ++group) {
    v.level[static_cast<std::size_t>(group)] = Level(group).setting;
    v.enabled[static_cast<std::size_t>(group)] = Level(group).enabled;
  }
  v.roomType = mirror_.roomTypeSetting;
  v.comp2 = mirror_.comp2Setting;
  v.comp3 = mirror_.comp3Setting;
  return v;
}

// ---- The operator's changes ----------------------------------------------------------------

void AudioControlWindow::Touch(Group group) {
  // Indexed by `Group`, so its order must follow the enum; `kGroups` has no entry.
  static constexpr controller::MirrorGroup kMirror[] = {
      controller::MirrorGroup::Tone,       controller::MirrorGroup::Volume,     controller::MirrorGroup::LineIn,
      controller::MirrorGroup::LineToLine, controller::MirrorGroup::TeleIn,     controller::MirrorGroup::LineToTele,
      controller::MirrorGroup::RoomType,   controller::MirrorGroup::Compensation};
  // Release ordering lets a reader that loads the flag with acquire also see the setting written
  // before it. `touched_` then drives both reset and `StoreTouched`.
  controller::ChangedFlag(mirror_, kMirror[group]).store(true, std::memory_order_release);
  touched_[group] = true;
  resetButton_->setEnabled(true);
}

void AudioControlWindow::EQLowTrackBarChange(int position) {
  // The label shows twice the position minus 12: position 0 reads -12 and position 9 reads 6. It
  // is updated before the `loading_` check, so loading fills it too.
  eqLowEdit_->setText(QString::number(position * 2 - 12));
  if (loading_) return;
  mirror_.toneLowSetting = static_cast<std::uint8_t>(position);
  Touch(kTone);
}

void AudioControlWindow::EQHighTrackBarChange(int position) {
  eqHighEdit_->setText(QString::number(position * 2 - 12));
  if (loading_) return;
  mirror_.toneHighSetting = static_cast<std::uint8_t>(position);
  Touch(kTone);
}

void AudioControlWindow::GlobalVolumeTrackBarChange(int position) {
  volumeEdit_->setText(QString::number(position));
  if (loading_) return;
  // Inverted like the level bars: on a 0-31 bar, position 31 stores volume 0.
  mirror_.volumeSetting = static_cast<std::uint8_t>(volume_->maximum() - position);
  Touch(kVolume);
}

void AudioControlWindow::LevelTrackBarChange(int group, int position) {
  LevelControls& c = levels_[static_cast<std::size_t>(group)];
  c.edit->setText(QString::number(position));
  if (loading_) return;
  Level(group).setting = static_cast<std::uint8_t>(c.bar->maximum() - position);
  // Level group 0 maps to `kLineIn` and group 3 to `kLineToTele`, following the enum's order.
  Touch(static_cast<Group>(kLineIn + group));
}

void AudioControlWindow::EnabledCheckBoxClick(int group) {
  if (loading_) return;
  LevelControls& c = levels_[static_cast<std::size_t>(group)];
  Level(group).enabled = c.enabled->isChecked();
  // The bar can be used only while its group is enabled.
  c.bar->setEnabled(c.enabled->isChecked());
  Touch(static_cast<Group>(kLineIn + group));
}

void AudioControlWindow::RoomTypeRadioGroupClick(int index) {
  if (loading_) return;
  mirror_.roomTypeSetting = static_cast<std::uint8_t>(index);
  Touch(kRoomType);
}

void AudioControlWindow::MicComp2EditChange(int position) {
  if (loading_) return;
  // A spin value of -6 stores 3.
  mirror_.comp2Setting = static_cast<std::uint8_t>(-position / 2);
  Touch(kCompensation);
}

void AudioControlWindow::MicComp3EditChange(int position) {
  if (loading_) return;
  mirror_.comp3Setting = static_cast<std::uint8_t>(-position / 2);
  Touch(kCompensation);
}

// ---- Reset, the central unit's values, hiding -----------------------------------------------

void AudioControlWindow::PutBack(Group group, const ShownValues& v) {
  // Copies one group's snapshot values back into the mirror. `kGroups` is not a group and changes
  // nothing.
  switch (group) {
    case kTone:
      mirror_.toneLowSetting = v.toneLow;
      mirror_.toneHighSetting = v.toneHigh;
      break;
    case kVolume: mirror_.volumeSetting = v.volume; break;
    case kLineIn:
    case kLineToLine:
    case kTeleIn:
    case kLineToTele: {
      const auto i = static_cast<std::size_t>(group - kLineIn);
      Level(group - kLineIn).setting = v.level[i];
      Level(group - kLineIn).enabled = v.enabled[i];
      break;
    }
    case kRoomType: mirror_.roomTypeSetting = v.roomType; break;
    case kCompensation:
      mirror_.comp2Setting = v.comp2;
      mirror_.comp3Setting = v.comp3;
      break;
    case kGroups: break;
  }
}

void AudioControlWindow::ResetAudioChangesButtonClick() {
  // Only touched groups are put back. Each is touched again so that its changed flag makes the
  // controller send the restored values.
  for (int group = 0; group < kGroups; ++group) {
    if (!touched_[static_cast<std::size_t>(group)]) continue;
    PutBack(static_cast<Group>(group), shown_);
    Touch(static_cast<Group>(group));
  }
  // `FormShow` then reloads the controls, clears `touched_` and disables the reset button.
  FormShow();
}

void AudioControlWindow::ReadCULevelsButtonClick() {
  // Each control is set as the operator would set it, which sets its value in the mirror.
  eqLow_->setValue(mirror_.toneLow[0]);
  eqHigh_->setValue(mirror_.toneHigh[0]);
  // Index 0 of each range array is the value taken over, and it is inverted onto the volume and
  // level bars as in `FormShow`.
  volume_->setValue(volume_->maximum() - mirror_.volume[0]);
  for (int group = 0; group < 4; ++group) {
    LevelControls& c = levels_[static_cast<std::size_t>(group)];
    c.bar->setValue(c.bar->maximum() - Level(group).reply[0]);
    LevelTrackBarChange(group, c.bar->value());  // also when the position did not move
  }
  // Called directly because `setValue` emits nothing for a bar that did not move, so every group
  // ends up written and touched. For a bar that did move, the second call writes the same value
  // again.
  EQLowTrackBarChange(eqLow_->value());
  EQHighTrackBarChange(eqHigh_->value());
  GlobalVolumeTrackBarChange(volume_->value());
  // Only the group that this firmware shows is read.
  if (mirror_.NewFirmware()) {
    micComp2_->setValue(-2 * mirror_.comp2Current);
    micComp3_->setValue(-2 * mirror_.comp3Current);
    MicComp2EditChange(micComp2_->value());
    MicComp3EditChange(micComp3_->value());
  } else {
    // `setChecked` does not emit `idClicked`, so the handler is called directly.
    if (QAbstractButton* item = roomType_->button(mirror_.roomTypeCurrent)) item->setChecked(true);
    RoomTypeRadioGroupClick(mirror_.roomTypeCurrent);
  }
}

void AudioControlWindow::hideEvent(QHideEvent* event) {
  // Every hide writes the touched groups; `touched_` is cleared only at the next load.
  StoreTouched();
  ToolWindow::hideEvent(event);
}

void AudioControlWindow::ShowMirror() {
  // A hidden window reloads at its next show anyway.
  if (isVisible()) FormShow();
}

void AudioControlWindow::StoreTouched() {
  using namespace settings;
  // Writes one level group's setting and its enabled flag, the flag read through `load()`.
  const auto level = [this](int group, const UnitIntSetting& value, const BoolSetting& enabled) {
    store_.Write(value, Level(group).setting);
    store_.Write(enabled, Level(group).enabled.load());
  };
  // The values come from the mirror, and groups that were not touched leave their stored settings
  // unchanged.
  if (touched_[kTone]) {
    store_.Write(kGlobalEQLowLevel, mirror_.toneLowSetting);
    store_.Write(kGlobalEQHighLevel, mirror_.toneHighSetting);
  }
  if (touched_[kVolume]) store_.Write(kGlobalVolumeLevel, mirror_.volumeSetting);
  if (touched_[kLineIn]) level(0, kGlobalLineInLevel, kGlobalLineInEnabled);
  if (touched_[kLineToLine]) level(1, kGlobalLineInToLineOutLevel, kGlobalLineInToLineOutEnabled);
  if (touched_[kTeleIn]) level(2, kGlobalTeleInLevel, kGlobalTeleInEnabled);
  if (touched_[kLineToTele]) level(3, kGlobalLineInToTeleOutLevel, kGlobalLineInToTeleOutEnabled);
  if (touched_[kRoomType]) store_.Write(settings::kRoomType, mirror_.roomTypeSetting);
  if (touched_[kCompensation]) {
    store_.Write(kMicCompLevel_2Mics, mirror_.comp2Setting);
    store_.Write(kMicCompLevel_3Mics, mirror_.comp3Setting);
  }
}
