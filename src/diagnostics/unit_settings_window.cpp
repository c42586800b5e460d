/*
 * Edits the delegate units' loudspeaker and headphone volume ranges with four sliders of 32
 * positions, and the loose-talk time with a text edit, writing into the shared mirror. A slider
 * position maps to a limit value by the group's step, a 32nd of the range the central unit
 * reports. FormShow loads the controls under loading_, clears touched_ and sets the commit flags
 * to 0. Each operator change writes the mirror and raises the group's changed flag. Restore
 * returns to the values at show, GetCUState takes the central unit's current values, and a hide
 * from code stores the touched groups.
 */
#include "diagnostics/unit_settings_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/time_text.h"
#include "diagnostics/level_track_bar.h"
#include "dialogs/message_box.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

namespace {

constexpr int kPositions = 31;  // the sliders run 0..31
constexpr const char* kSliderNames[] = {"DelSpeakLowLevel", "DelSpeakHighLevel", "DelHeadpLowLevel",
                                        "DelHeadpHighLevel"};

}  // namespace

UnitSettingsWindow::UnitSettingsWindow(settings::SettingsStore& store,
                                           controller::central_unit_information& mirror, QWidget* parent)
    : ToolWindow(store, settings::kDelegateSettingsFormPlace, settings::kDelegateUnitFormShown, parent),
      mirror_(mirror) {
  setObjectName(QStringLiteral("DelegateSettingForm"));
  setWindowTitle(QStr(5000));
  auto* top = new QVBoxLayout(this);
  // Tooltip text for each slider, in slider order 0 to 3.
  static constexpr int kHints[] = {18317, 18318, 18315, 18316};
  for (int group : {kSpeaker, kHeadphone}) {
    auto* box = new QGroupBox(QStr(group == kSpeaker ? 5010 : 5040));
    auto* grid = new QGridLayout(box);
    for (int upper : {0, 1}) {
      // Slider index: the lower limit is at 2 * group and the upper at 2 * group + 1. The upper
      // slider uses rows 2 and 3 of the group's grid, below the lower slider's rows 0 and 1.
      const int slider = 2 * group + upper;
      const auto i = static_cast<std::size_t>(slider);
      sliders_[i] = new LevelTrackBar(Qt::Horizontal, QString::fromLatin1(kSliderNames[i]) + QStringLiteral("Slider"));
      sliders_[i]->setRange(0, kPositions);
      // With 0..31 and step 3 the marks sit at 0, 3, ..., 30.
      sliders_[i]->SetTickStep(3);
      sliders_[i]->setMinimumWidth(220);
      sliders_[i]->setToolTip(QStr(kHints[i]));
      numbers_[i] = new QLabel(QStringLiteral("0"));
      numbers_[i]->setObjectName(QString::fromLatin1(kSliderNames[i]) + QStringLiteral("NumberEdit"));
      numbers_[i]->setAlignment(Qt::AlignCenter);
      const int row = 2 * upper;
      grid->addWidget(new QLabel(QStr(upper ? 5030 : 5020)), row, 0);
      grid->addWidget(new QLabel(QStr(upper ? 5032 : 5022)), row, 1);
      grid->addWidget(sliders_[i], row, 2);
      grid->addWidget(new QLabel(QStr(upper ? 5031 : 5021)), row, 3);
      grid->addWidget(numbers_[i], row + 1, 2);
      // The slider index is captured, so one handler serves all four sliders.
      connect(sliders_[i], &QSlider::valueChanged, this, [this, slider](int position) { SliderChange(slider, position); });
    }
    top->addWidget(box);
  }
  auto* talkRow = new QHBoxLayout;
  auto* talkLabel = new QLabel(QStr(5100));
  looseTalk_ = new QLineEdit;
  looseTalk_->setObjectName(QStringLiteral("DelLooseTalkTimeEdit"));
  looseTalk_->setToolTip(QStr(18331));
  // The filter screens the keys and takes the time in when the edit loses focus.
  looseTalk_->installEventFilter(this);
  talkLabel->setBuddy(looseTalk_);
  talkRow->addWidget(talkLabel);
  talkRow->addWidget(looseTalk_);
  top->addLayout(talkRow);

  auto* buttons = new QHBoxLayout;
  restoreButton_ = new QPushButton(QStr(5150));
  restoreButton_->setObjectName(QStringLiteral("RestoreButton"));
  restoreButton_->setToolTip(QStr(18312));
  auto* cuButton = new QPushButton(QStr(5152));
  cuButton->setObjectName(QStringLiteral("GetCUStateButton"));
  cuButton->setToolTip(QStr(18313));
  connect(restoreButton_, &QPushButton::clicked, this, &UnitSettingsWindow::RestoreButtonClick);
  connect(cuButton, &QPushButton::clicked, this, &UnitSettingsWindow::GetCUStateButtonClick);
  buttons->addStretch();
  buttons->addWidget(restoreButton_);
  buttons->addWidget(cuButton);
  top->addLayout(buttons);
  windowplace::Restore(store_, settings::kDelegateSettingsFormPlace, *this);
}

// Any group other than kSpeaker gives the headphone range. The mirror is held by reference, so a
// const method can still hand out a writable range.
controller::UnitRange& UnitSettingsWindow::Range(int group) const {
  return group == kSpeaker ? mirror_.speaker : mirror_.headphone;
}

double UnitSettingsWindow::Step(int group) const {
  // A 32nd of the allowed range (type 43 or 44: highest - lowest + 1). A central unit that
  // reports no range yet gets a step of 1, so that positions stay defined.
  const auto& upper = Range(group).upper;
  // For example, upper[1] of 63 and upper[2] of 0 give 64 / 32 = 2.0. A result of zero or less
  // falls back to 1, so PositionOf never divides by zero or flips the sign.
  const double step = (static_cast<int>(upper[1]) - static_cast<int>(upper[2]) + 1) / 32.0;
  return step > 0 ? step : 1.0;
}

void UnitSettingsWindow::ShowLooseTalk(int minutes) {
  // Minutes are kept, and the edit shows them as seconds text: 13 is shown as the text for 780
  // seconds.
  looseTalk_->setText(QString::fromStdString(timetext::FormatSeconds(minutes * 60)));
}

// ---- Showing -------------------------------------------------------------------------------

void UnitSettingsWindow::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  ToolWindow::showEvent(event);
}

void UnitSettingsWindow::FormShow() {
  // loading_ keeps SliderChange from writing the mirror or touching groups while the sliders are
  // set; the number labels still follow.
  loading_ = true;
  shownMinutes_ = mirror_.looseTalkSetting;
  ShowLooseTalk(shownMinutes_);
  // Sends made while the window is open carry commit flag 0.
  mirror_.looseTalkCommit = 0;
  for (int group : {kSpeaker, kHeadphone}) {
    controller::UnitRange& range = Range(group);
    const double step = Step(group);
    // Limits convert to positions with truncation: a lower limit of 21 with step 2 sits at
    // position 10.
    sliders_[static_cast<std::size_t>(2 * group)]->setValue(PositionOf(range.lowerSetting, step));
    sliders_[static_cast<std::size_t>(2 * group + 1)]->setValue(PositionOf(range.upperSetting, step));
    range.commit = 0;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    // These positions and shownMinutes_ are what RestoreButtonClick goes back to.
    shownPositions_[i] = sliders_[i]->value();
    numbers_[i]->setText(QString::number(shownPositions_[i]));
  }
  touched_.fill(false);
  restoreButton_->setEnabled(false);
  loading_ = false;
}

// ---- The operator's changes ----------------------------------------------------------------

void UnitSettingsWindow::Touch(Group group) {
  // The release store orders the mirror writes made before it ahead of the flag, for a reader that
  // loads the flag with acquire.
  std::atomic<bool>& changed = group == kLooseTalk ? mirror_.looseTalkChanged : Range(group).changed;
  changed.store(true, std::memory_order_release);
  // touched_ decides what Restore undoes and what a hide stores.
  touched_[group] = true;
  restoreButton_->setEnabled(true);
}

void UnitSettingsWindow::SliderChange(int slider, int position) {
  numbers_[static_cast<std::size_t>(slider)]->setText(QString::number(position));
  // The number label follows even while loading.
  if (loading_) return;
  const int group = slider / 2;
  const bool upper = slider % 2 == 1;
  LevelTrackBar* lower = sliders_[static_cast<std::size_t>(2 * group)];
  LevelTrackBar* top = sliders_[static_cast<std::size_t>(2 * group + 1)];
  // The upper limit never stays below the lower one: the other slider follows.
  if (top->value() < lower->value()) {
    loading_ = true;
    (upper ? lower : top)->setValue(position);
    loading_ = false;
  }
  controller::UnitRange& range = Range(group);
  const double step = Step(group);
  // Equal positions keep the lower limit one below the upper, with the upper at least 1. With step
  // 2, position 10 gives upper 20 and lower 19; position 0 gives upper 1 and lower 0.
  if (top->value() == lower->value()) {
    const int limit = std::max(1, LimitOf(position, step));
    range.upperSetting = static_cast<std::uint8_t>(limit);
    range.lowerSetting = static_cast<std::uint8_t>(limit - 1);
  } else if (upper) {
    // Otherwise only the moved slider's limit is written, truncated: position 7 with step 2.5
    // gives 17.
    range.upperSetting = static_cast<std::uint8_t>(LimitOf(position, step));
  } else {
    range.lowerSetting = static_cast<std::uint8_t>(LimitOf(position, step));
  }
  Touch(static_cast<Group>(group));
}

bool UnitSettingsWindow::LooseTalkKey(int key) {
  // Escape drops what was typed and shows the stored setting again. Both Escape and Return are
  // consumed.
  if (key == Qt::Key_Escape) {
    ShowLooseTalk(mirror_.looseTalkSetting);
    return false;
  }
  // Return or Enter take the time in at once, as leaving the edit would.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    DelLooseTalkTimeEditExit();
    return false;
  }
  // Digits, the separator and editing keys pass; moving the focus away takes the time in.
  return (key >= Qt::Key_0 && key <= Qt::Key_9) || key == Qt::Key_Colon || key == Qt::Key_Backspace ||
         key == Qt::Key_Delete || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home ||
         key == Qt::Key_End || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

bool UnitSettingsWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == looseTalk_) {
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Control and Alt combinations pass untouched, so editing shortcuts still work in the edit.
      if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return ToolWindow::eventFilter(watched, event);
      // Returning true swallows a key that LooseTalkKey rejects.
      if (!LooseTalkKey(key->key())) return true;
    } else if (event->type() == QEvent::FocusOut) {
      // The focus-out event still goes on to the base filter and to the edit.
      DelLooseTalkTimeEditExit();
    }
  }
  return ToolWindow::eventFilter(watched, event);
}

void UnitSettingsWindow::DelLooseTalkTimeEditExit() {
  // The error box takes the focus away and so causes another focus-out, which checkingTime_ turns
  // away. A hidden window does no check at all.
  if (checkingTime_ || !isVisible()) return;
  checkingTime_ = true;
  const std::optional<int> seconds = timetext::ParseTimeText(looseTalk_->text().toStdString());
  // Seconds round to whole minutes: 750 seconds is 12 minutes 30 and gives 13.
  const int minutes = seconds ? RoundedMinutes(*seconds) : -1;
  if (!seconds) {
    dialogs::ShowError(QStr(67));
  } else if (minutes < mirror_.looseTalk[2] || minutes > mirror_.looseTalk[1]) {
    dialogs::ShowError(QStr(5200));
    restoreButton_->setEnabled(false);
  } else {
    ShowLooseTalk(minutes);
    // An unchanged value still counts once the group was touched, so the changed flag is raised
    // again.
    if (minutes != mirror_.looseTalkSetting || touched_[kLooseTalk]) {
      mirror_.looseTalkSetting = static_cast<std::uint8_t>(minutes);
      Touch(kLooseTalk);
    }
    restoreButton_->setFocus();
    checkingTime_ = false;
    return;
  }
  // A rejected time puts the focus back in the edit so the operator can correct it.
  looseTalk_->setFocus();
  checkingTime_ = false;
}

// ---- Restore, the central unit's values, hiding ---------------------------------------------

void UnitSettingsWindow::RestoreButtonClick() {
  for (int group : {kSpeaker, kHeadphone}) {
    // Only touched groups are put back, from the positions at FormShow converted with the current
    // step. A limit off a step boundary comes back rounded down: a lower limit of 21 with step 2,
    // shown at position 10, returns as 20.
    if (!touched_[static_cast<std::size_t>(group)]) continue;
    const double step = Step(group);
    Range(group).lowerSetting = static_cast<std::uint8_t>(LimitOf(shownPositions_[static_cast<std::size_t>(2 * group)], step));
    Range(group).upperSetting =
        static_cast<std::uint8_t>(LimitOf(shownPositions_[static_cast<std::size_t>(2 * group + 1)], step));
    // Touch raises the changed flags, so the restored values are sent.
    Touch(static_cast<Group>(group));
  }
  if (touched_[kLooseTalk]) {
    mirror_.looseTalkSetting = static_cast<std::uint8_t>(shownMinutes_);
    Touch(kLooseTalk);
  }
  // FormShow then clears touched_ and sets commit 0 again, so a hide right after a restore stores
  // nothing.
  FormShow();
}

void UnitSettingsWindow::GetCUStateButtonClick() {
  // Under loading_ the sliders move without SliderChange writing, so the settings keep the central
  // unit's exact values rather than values rebuilt from truncated positions.
  loading_ = true;
  mirror_.looseTalkSetting = mirror_.looseTalk[0];
  ShowLooseTalk(mirror_.looseTalkSetting);
  for (int group : {kSpeaker, kHeadphone}) {
    controller::UnitRange& range = Range(group);
    const double step = Step(group);
    range.lowerSetting = range.lowerCurrent;
    range.upperSetting = range.upper[0];
    sliders_[static_cast<std::size_t>(2 * group)]->setValue(PositionOf(range.lowerCurrent, step));
    sliders_[static_cast<std::size_t>(2 * group + 1)]->setValue(PositionOf(range.upper[0], step));
  }
  loading_ = false;
  // All three groups are marked changed even when the values equal the settings, so all three are
  // sent. shownPositions_ is left alone, so Restore still goes back to the values from the show.
  for (Group group : {kSpeaker, kHeadphone, kLooseTalk}) Touch(group);
}

void UnitSettingsWindow::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) {
    // The settings are written first. Then each touched group gets commit 1 and its changed flag,
    // so the controller sends it once more.
    StoreTouched();
    if (touched_[kLooseTalk]) {
      mirror_.looseTalkCommit = 1;
      mirror_.looseTalkChanged = true;
    }
    for (int group : {kSpeaker, kHeadphone}) {
      if (!touched_[static_cast<std::size_t>(group)]) continue;
      Range(group).commit = 1;
      Range(group).changed = true;
    }
    // Groups left alone go back to commit flag 1 for whoever sends them next.
    mirror_.looseTalkCommit = 1;
    mirror_.speaker.commit = 1;
    mirror_.headphone.commit = 1;
  }
  ToolWindow::hideEvent(event);
}

void UnitSettingsWindow::StoreTouched() {
  using namespace settings;
  // Only touched groups are written, so a setting left alone in this window stays as stored.
  if (touched_[kLooseTalk]) store_.Write(kDelegateLooseTalkTime, mirror_.looseTalkSetting);
  for (int group : {kSpeaker, kHeadphone}) {
    if (!touched_[static_cast<std::size_t>(group)]) continue;
    const controller::UnitRange& range = Range(group);
    store_.Write(group == kSpeaker ? kDelegateSpeakerBaseLevel : kDelegateHeadphonesBaseLevel, range.lowerSetting);
    store_.Write(group == kSpeaker ? kDelegateSpeakerTopLevel : kDelegateHeadphonesTopLevel, range.upperSetting);
  }
}

void UnitSettingsWindow::ShowMirror() {
  // A hidden window loads the mirror at its next show instead.
  if (isVisible()) FormShow();
}
