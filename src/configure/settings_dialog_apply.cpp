// The settings dialog's OK and Cancel: each changed setting is checked, then handed to its
// owner and written, one by one; a refused one says why and keeps the dialog open.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSoundEffect>
#include <QSpinBox>
#include <QUrl>

#include "common/time_text.h"
#include "configure/settings_dialog.h"
#include "controller/conference_controller.h"
#include "dialogs/message_box.h"
#include "mainwindow/main_window.h"
#include "common/string_table.h"
#include "platform/qt_strings.h"
#include "settings/password.h"
#include "settings/settings_store.h"

namespace {

settings::SettingsStore& Store() { return settings::Store(); }

// The number in an edit; nullopt when it does not fit the 32 bits a unit id may use.
std::optional<std::uint32_t> Number(const QLineEdit* edit) {
  // toULongLong fails on empty or non-digit text, so an empty box also gives nullopt; "4294967295"
  // passes, while "4294967296" is over the limit.
  bool ok = false;
  const qulonglong value = edit->text().toULongLong(&ok);
  if (!ok || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

int Seconds(const QLineEdit* edit) {
  // Text that ParseTimeText rejects gives 0 seconds.
  return timetext::ParseTimeText(edit->text().toStdString()).value_or(0);
}

}  // namespace

void SettingsDialog::OKClick() {
  // Cleared first, so that a flag left from an earlier OK does not decide this one; a time box
  // that fails returns before any step applies anything.
  cannotClose_ = false;
  // A time box still being typed in is left first, as if the focus moved to OK.
  for (QLineEdit* box : {warnAtTimeEdit_, voteTimeEdit_, displayDelayEdit_})
    if (box->isModified() && !TimeBoxLeft(box)) return;
  // The order matters: ApplyMeeting checks the chairman mode against the concurrent-speakers box
  // as shown, before ApplyVotingAndQuit applies that box, and each step runs even after an earlier
  // one refused something.
  ApplyMeeting();
  ApplySound();
  ApplyVotingAndQuit();
  ApplySoftware();
  ApplySecurity();
  ApplyPort();
  ApplyApi();
  // What was applied is done with; a refused change is tried again by the next OK.
  changed_ = refusedChanges_;
  refusedChanges_.clear();
  if (!cannotClose_) accept();
}

void SettingsDialog::ApplyMeeting() {
  auto& c = host_.Controller();
  auto& s = Store();
  // Each unit id goes to the controller's setter twice: first with true, whose false answer
  // refuses it, then with false to apply it; only then is it written and the edit marked
  // unmodified, so a refused edit is tried again by the next OK.
  const auto unit = [&](QLineEdit* edit, auto setter, const settings::IntSetting& value, int refusal) {
    if (!edit->isModified()) return;
    const auto number = Number(edit);
    if (!number || !(c.*setter)(*number, true)) return Refuse(refusal);
    (c.*setter)(*number, false);
    s.Write(value, static_cast<int>(*number));
    edit->setModified(false);
  };
  unit(chairmanUnitEdit_, &controller::ConferenceController::SetChairmanUnit, settings::kChairmanUnit, 2400);
  unit(priorityUnitEdit_, &controller::ConferenceController::SetPriorityUnit, settings::kPriorityUnit, 2401);
  // Mode and privilege are applied and written together when either control changed; mode index 1
  // makes the main window's speaker list manual.
  if (Changed(speakerQueueControlComboBox_) || Changed(priviligedSpeakersAutomaticCheckBox_)) {
    const int mode = speakerQueueControlComboBox_->currentIndex();
    const bool privileged = priviligedSpeakersAutomaticCheckBox_->isChecked();
    c.SetSpeakerListControl(static_cast<std::uint8_t>(mode), privileged);
    s.Write(settings::kSpeakerListControl, mode);
    s.Write(settings::kPriviligedSpeakersAutomatic, privileged);
    host_.MainForm().SetSpeakerListManual(mode == 1);
  }
  if (Changed(chairmanModeComboBox_)) {
    const int mode = chairmanModeComboBox_->currentIndex();
    // Example: concurrent speakers at index 0 with chairman mode 2 is refused and the box kept
    // changed; mode 2 with any other concurrency is applied.
    if (concurrentSpeakersComboBox_->currentIndex() == 0 && mode == 2) {
      Refuse(2408);  // the chairman cannot own the only channel
      refusedChanges_.insert(chairmanModeComboBox_);
    } else {
      c.SetChairmanMode(static_cast<std::uint8_t>(mode));
      s.Write(settings::kChairmanMode, mode);
    }
  }
  const auto size = [&](QLineEdit* edit, auto setter, const settings::IntSetting& value, int refusal) {
    if (!edit->isModified()) return;
    const auto number = Number(edit);
    // Sizes must also fit 16 bits before the cast: 70000 is refused here rather than passed on as
    // 4464.
    if (!number || *number > 0xFFFF || !(c.*setter)(static_cast<std::uint16_t>(*number), true))
      return Refuse(refusal);
    (c.*setter)(static_cast<std::uint16_t>(*number), false);
    s.Write(value, static_cast<int>(*number));
    edit->setModified(false);
  };
  // A button group's change is read off its button 0; the id of the checked button is what is
  // applied and written.
  if (Changed(voteMode_->button(0))) {
    c.SetVoteMode(static_cast<std::uint8_t>(voteMode_->checkedId()));
    s.Write(settings::kVoteMode, voteMode_->checkedId());
  }
  if (Changed(voteType_->button(0))) {
    c.SetVoteType(static_cast<std::uint8_t>(voteType_->checkedId()));
    s.Write(settings::kVoteType, voteType_->checkedId());
  }
  size(speakerListSizeEdit_, &controller::ConferenceController::SetSpeakerListSize, settings::kSpeakerListSize, 2402);
  size(replyListSizeEdit_, &controller::ConferenceController::SetReplyListSize, settings::kReplyListSize, 2407);
}

void SettingsDialog::ApplySound() {
  auto& c = host_.Controller();
  const bool checkChanged = Changed(playWarningSoundCheck_);
  const bool fileChanged = showSelectedSound_->isModified();
  if (!checkChanged && !fileChanged) return;
  // The sound is loaded only when the box ends checked; if loading fails the box is unchecked and
  // kept changed, and the return leaves the file name modified, so the next OK handles both again.
  if (playWarningSoundCheck_->isChecked() && !host_.MainForm().SetWarningSound(soundPath_, host_.WaveDevices())) {
    playWarningSoundCheck_->setChecked(false);
    refusedChanges_.insert(playWarningSoundCheck_);
    return Refuse(2410);
  }
  // With the box unchanged only the file name is written; the controller is told only of the
  // on/off state.
  if (checkChanged) {
    c.SetUseWarningSound(playWarningSoundCheck_->isChecked());
    Store().Write(settings::kUseSpeakerTimeWarning, playWarningSoundCheck_->isChecked());
  }
  if (fileChanged) Store().Write(settings::kSpeakerTimeWarningSound, soundPath_);
  showSelectedSound_->setModified(false);
}

void SettingsDialog::ApplyVotingAndQuit() {
  auto& c = host_.Controller();
  auto& s = Store();
  // Writes a changed box and returns whether it did, so the caller tells the controller only then.
  const auto flag = [&](QCheckBox* box, const settings::BoolSetting& value) {
    if (!Changed(box)) return false;
    s.Write(value, box->isChecked());
    return true;
  };
  if (flag(interruptSpeakerCheck_, settings::kInterruptSpeakerAutomatically))
    c.SetInterruptSpeaker(interruptSpeakerCheck_->isChecked());
  // Time boxes go by Changed, unlike the text edits; both the controller and the store get the
  // parsed seconds.
  if (Changed(warnAtTimeEdit_)) {
    c.SetForewarningTime(Seconds(warnAtTimeEdit_));
    s.Write(settings::kSpeakerTimeForewarning, Seconds(warnAtTimeEdit_));
  }
  if (flag(limitReplyTimeCheckBox_, settings::kLimitReplyTime))
    c.SetLimitReplyTime(limitReplyTimeCheckBox_->isChecked());
  if (Changed(shutDownMode_->button(0))) {
    host_.SetShutDownMode(shutDownMode_->checkedId());
    s.Write(settings::kShutDownMode, shutDownMode_->checkedId());
  }
  if (Changed(voteTimeEdit_)) {
    c.SetVoteTime(Seconds(voteTimeEdit_));
    s.Write(settings::kDelegateVoteTime, Seconds(voteTimeEdit_));
  }
  // The display delay only goes to the store; no controller call follows it.
  if (Changed(displayDelayEdit_)) s.Write(settings::kVoteResultDisplayDelayTime, Seconds(displayDelayEdit_));
  flag(nonVotingAbsentCheckBox_, settings::kNonVotingVotersAreAbsent);
  if (flag(emphasizeManualCheckBox_, settings::kEmphasizeManualVoteResult))
    c.SetEmphasizeManualVoteResult(emphasizeManualCheckBox_->isChecked());
  flag(restoreAtQuitCheckBox_, settings::kRestoreCentralUnitAtQuit);
  if (Changed(replicateControlComboBox_)) {
    const int function = replicateControlComboBox_->currentIndex();
    c.SetReplyFunction(static_cast<std::uint8_t>(function));
    s.Write(settings::kReplyFunction, function);
    // Reply function index 1 hides the main window's reply list; every other index shows it.
    host_.MainForm().SetReplyListShown(function != 1);
  }
  flag(showReplyListCheckBox_, settings::kShowReplyList);
  if (Changed(speakingQuotaSpinBox_)) s.Write(settings::kSpeakingTimeQuota, speakingQuotaSpinBox_->value());
  if (Changed(concurrentSpeakersComboBox_)) {
    const int item = concurrentSpeakersComboBox_->currentIndex();
    c.SetConcurrentSpeakers(static_cast<std::uint8_t>(item));  // applied in every case
    s.Write(settings::kNumberOfConcSpeakers, item);
    // Concurrent speakers at index 0 with chairman mode 2 is still applied and written; the
    // refusal only tells the operator, and the box is not kept changed for the next OK.
    if (item == 0 && chairmanModeComboBox_->currentIndex() == 2) Refuse(2409);
  }
}

void SettingsDialog::ApplySoftware() {
  auto& s = Store();
  if (reportHeaderEdit_->isModified()) {
    s.Write(settings::kReportHeader, reportHeaderEdit_->text());
    reportHeaderEdit_->setModified(false);
  }
  if (Changed(feeModeOvcComboBox_)) s.Write(settings::kFeeMethod, feeModeOvcComboBox_->currentIndex());
  if (Changed(languageComboBox_)) {
    // Index 1 means English and every other index Finnish; what is stored is the language's code.
    const auto language = languageComboBox_->currentIndex() == 1 ? strings::Language::English : strings::Language::Finnish;
    s.Write(settings::kLanguage, QString::fromStdString(strings::LanguageCode(language)));
  }
  const std::pair<QCheckBox*, const settings::BoolSetting*> flags[] = {
      {showNamesCheckBox_, &settings::kShowNamesAtFreeArrival},
      {onlyDisplayDuringVoteCheckBox_, &settings::kOnlyShowMainDisplayDuringVote},
      {showMatterOrderCheckBox_, &settings::kShowMatterOrder}};
  for (const auto& [box, value] : flags)
    if (Changed(box)) s.Write(*value, box->isChecked());
}

void SettingsDialog::ApplySecurity() {
  auto& s = Store();
  if (passwordEdit_->isModified()) {
    const QString typed = passwordEdit_->text();
    // An empty password clears the stored one and turns protection off.
    if (typed.isEmpty()) {
      password::SetAccessPassword(s, QString());
      host_.SetProtection(false);
      protectedBefore_ = false;
    } else if (!confirmPasswordEdit_->isModified() || confirmPasswordEdit_->text() != typed) {
      passwordEdit_->setText(protectedBefore_ ? QStringLiteral("********") : QString());
      confirmPasswordEdit_->clear();
      Refuse(2411);
    } else {
      password::SetAccessPassword(s, typed);  // only its hash is kept
      host_.SetProtection(true);
      protectedBefore_ = true;
      passwordEdit_->setText(QStringLiteral("********"));
      confirmPasswordEdit_->clear();
    }
    // Both flags are cleared in every branch, so the text left in the boxes is not taken as typed
    // by the next OK.
    passwordEdit_->setModified(false);
    confirmPasswordEdit_->setModified(false);
  }
  // The box's setting is written, and with a password stored protection is set on again.
  if (Changed(onePasswordCheckBox_)) {
    s.Write(settings::kBasicSDAFData_22a, onePasswordCheckBox_->isChecked());
    if (password::AccessPasswordSet(s)) host_.SetProtection(true);  // the next guard asks again
  }
  // This list runs parallel to protect_: box i writes switches[i].
  const settings::BoolSetting* switches[] = {&settings::kMVDB_1a, &settings::kMVDB_1b, &settings::kMVDB_2a,
                                             &settings::kMVDB_3a, &settings::kMVDB_4a, &settings::kMVDB_4b};
  for (int i = 0; i < 6; ++i) {
    if (!Changed(protect_[i])) continue;
    s.Write(*switches[i], protect_[i]->isChecked());
  }
}

void SettingsDialog::ApplyPort() {
  const QString name = commPortSelect_->currentText().trimmed();
  // A changed box that, once trimmed, still names the port in force does nothing.
  if (Changed(commPortSelect_) && name != portInForce_) {
    const bool wasOpen = host_.PortOpen();
    const QString problem = host_.ChangePort(name);
    if (problem.isEmpty()) {
      portInForce_ = name;
      portFailed_ = false;
      Store().Write(settings::kComPort, name);
    } else {
      // Only a port in force that was open and is now closed is Cancel's to open again.
      portFailed_ = portFailed_ || wasOpen;
      refusedChanges_.insert(commPortSelect_);
      Refuse(QStr(155) + QStringLiteral("\r\n") + problem);
    }
  }
  // The power switch is applied only while the port is open, else the change is dropped with the
  // rest of changed_; a checked box means units may not switch off, so the inverted value is
  // written and sent.
  if (Changed(powerSwitchCheckBox_) && host_.PortOpen()) {
    const bool unitsMaySwitchOff = !powerSwitchCheckBox_->isChecked();
    Store().Write(settings::kDelegateUnitPowerOffEnabled, unitsMaySwitchOff);
    host_.SendPowerSwitch(unitsMaySwitchOff);
  }
}

void SettingsDialog::CancelClick() {
  cannotClose_ = false;
  if (portFailed_) {
    // The port an OK closed is opened again. When it does not open either the operator is
    // told, and the dialog closes all the same: the console keeps trying the port in force.
    portFailed_ = false;
    // The base QDialog::reject is called, not this class's override.
    if (!host_.ChangePort(portInForce_).isEmpty()) dialogs::ShowError(QStr(2406));
  }
  QDialog::reject();
}

void SettingsDialog::PreviewSound(const QString& file) {
  // A preview player of its own: the warning sound in force stays as it is.
  if (preview_ == nullptr) preview_ = new QSoundEffect(this);
  // Stopping first means that choosing a file that is not played, say one ending in .mp3 or .Wav,
  // still silences the earlier preview.
  preview_->stop();
  if (!file.endsWith(QLatin1String(".wav")) && !file.endsWith(QLatin1String(".WAV"))) return;
  preview_->setSource(QUrl::fromLocalFile(file));
  preview_->play();
}
