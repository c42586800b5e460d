/*
 * A modal settings dialog of tab pages whose controls are filled from the conference controller
 * and the settings store each time the program shows it. loading_ silences change marking while
 * FormShow fills the controls, and afterwards each control the operator changes is recorded in
 * changed_. The event filter restricts typing in the three time boxes and checks them when they
 * are left, and a refused value sets cannotClose_, which makes closeEvent ignore closing. The
 * pages must be built in the constructor's order, because later steps use controls that earlier
 * pages create.
 */
#include "configure/settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/time_text.h"
#include "controller/conference_controller.h"
#include "dialogs/message_box.h"
#include "platform/port_text.h"
#include "platform/qt_strings.h"
#include "settings/password.h"
#include "settings/settings_store.h"
#include "common/string_table.h"
#include "record/record_key.h"

namespace {

settings::SettingsStore& Store() { return settings::Store(); }

// Returns the same pointer, so creating, naming and storing a control fit in one expression.
template <class Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

// Items are text numbers, and each one's index is its position in the list. FormShow sets these
// indices directly from controller and store values.
QComboBox* List(const char* name, std::initializer_list<int> items) {
  auto* box = Named(new QComboBox, name);
  for (int item : items) box->addItem(QStr(item));
  return box;
}

QLineEdit* NumberEdit(const char* name) {
  auto* edit = Named(new QLineEdit, name);
  // The validator accepts up to eight digits and nothing else; the empty text also passes.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), edit));
  return edit;
}

// A row with a label whose accelerator focuses the control; `hint` is its tooltip.
void Row(QFormLayout* form, int label, QWidget* control, int hint = 0) {
  // The buddy lets the label's accelerator move focus to the control. A hint of 0 leaves the
  // control without a tooltip.
  auto* caption = new QLabel(QStr(label));
  caption->setBuddy(control);
  form->addRow(caption, control);
  if (hint != 0) control->setToolTip(QStr(hint));
}

// Button ids run 0, 1, 2… in the order of items, and the object names follow the same numbers
// ("VoteModeButton0", …). The group is parented to the given widget, which owns it.
QButtonGroup* Radios(QWidget* parent, QVBoxLayout* box, const char* name, std::initializer_list<int> items) {
  auto* group = new QButtonGroup(parent);
  group->setObjectName(QString::fromLatin1(name));
  int id = 0;
  for (int item : items) {
    auto* radio = new QRadioButton(QStr(item));
    radio->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(id));
    group->addButton(radio, id++);
    box->addWidget(radio);
  }
  return group;
}

QString TimeText(int seconds) { return QString::fromStdString(timetext::FormatSeconds(seconds)); }

}  // namespace

SettingsDialog::SettingsDialog(ConfigureHost& host, QWidget* parent) : QDialog(parent), host_(host) {
  setObjectName(QStringLiteral("TConfigure"));
  setWindowTitle(QStr(2000));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* pages = Named(new QTabWidget, "PageControl");
  pages->tabBar()->setUsesScrollButtons(false);  // every page title whole
  layout->addWidget(pages);
  // BuildVotingPage installs the event filter on warnAtTimeEdit_, which BuildMeetingPage creates,
  // so the meeting page has to come first.
  BuildMeetingPage(pages);
  BuildVotingPage(pages);
  BuildHardwarePage(pages);
  BuildSoftwarePage(pages);
  BuildSecurityPage(pages);
  BuildApiPage(pages);
  auto* buttons = new QDialogButtonBox;
  QPushButton* ok = buttons->addButton(QStr(2001), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("OKButton"));
  // As the default button, OK is pressed by Return in any control that does not take that key
  // itself.
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStr(2002), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  connect(ok, &QPushButton::clicked, this, &SettingsDialog::OKClick);
  connect(cancel, &QPushButton::clicked, this, &SettingsDialog::CancelClick);
  layout->addWidget(buttons);
  // showSelectedSound_ and playWarningSoundCheck_ are created in BuildMeetingPage. Without a wave
  // device, both stay disabled, which also blocks the double-click chooser in eventFilter.
  const bool sound = host_.WaveDevices() > 0;
  showSelectedSound_->setEnabled(sound);
  playWarningSoundCheck_->setEnabled(sound);
}

void SettingsDialog::BuildMeetingPage(QTabWidget* pages) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  Row(form, 2200, chairmanUnitEdit_ = NumberEdit("ChairmanUnitEdit"), 2201);
  Row(form, 2210, priorityUnitEdit_ = NumberEdit("PriorityUnitEdit"), 2211);
  Row(form, 2220, chairmanModeComboBox_ = List("ChairmanModeComboBox", {2222, 2223, 2224}), 2221);
  Row(form, 2230, concurrentSpeakersComboBox_ = List("NumberOfConcurrentSpeakersOvcComboBox", {2232, 2233, 2234}),
      2231);
  Row(form, 2240, speakerListSizeEdit_ = NumberEdit("SpeakerListSizeEdit"), 2241);
  // The page tabs' accelerators are the dialog's for good: a label here takes a letter no tab has.
  Row(form, 18875, speakerQueueControlComboBox_ = List("SpeakerQueueControlComboBox", {2252, 2253}), 2251);
  priviligedSpeakersAutomaticCheckBox_ = Named(new QCheckBox(QStr(2320)), "PriviligedSpeakersAutomaticCheckBox");
  priviligedSpeakersAutomaticCheckBox_->setToolTip(QStr(2321));
  form->addRow(priviligedSpeakersAutomaticCheckBox_);
  Row(form, 2260, replicateControlComboBox_ = List("ReplicateControlComboBox", {2262, 2263}), 2261);
  Row(form, 2265, replyListSizeEdit_ = NumberEdit("ReplyListSizeEdit"), 2266);
  showReplyListCheckBox_ = Named(new QCheckBox(QStr(2330)), "ShowReplyListCheckBox");
  showReplyListCheckBox_->setToolTip(QStr(2331));
  form->addRow(showReplyListCheckBox_);
  Row(form, 2290, warnAtTimeEdit_ = Named(new QLineEdit, "WarnAtTimeEdit"), 2291);
  interruptSpeakerCheck_ = Named(new QCheckBox(QStr(2280)), "InterruptSpeakerCheck");
  interruptSpeakerCheck_->setToolTip(QStr(2281));
  form->addRow(interruptSpeakerCheck_);
  limitReplyTimeCheckBox_ = Named(new QCheckBox(QStr(2295)), "LimitReplyTimeCheckBox");
  limitReplyTimeCheckBox_->setToolTip(QStr(2296));
  form->addRow(limitReplyTimeCheckBox_);
  auto* soundRow = new QHBoxLayout;
  showSelectedSound_ = Named(new QLineEdit, "ShowSelectedSound");
  showSelectedSound_->setReadOnly(true);
  showSelectedSound_->installEventFilter(this);  // a double click chooses, as the button
  auto* select = Named(new QPushButton(QStringLiteral("...")), "SelectWarningSound");
  select->setToolTip(QStr(2003));  // a symbol button: it says what it does
  select->setAccessibleName(QStr(2003));
  connect(select, &QPushButton::clicked, this, &SettingsDialog::SelectWarningSoundClick);
  soundRow->addWidget(showSelectedSound_, 1);
  soundRow->addWidget(select);
  auto* soundLabel = new QLabel(QStr(2300));
  soundLabel->setBuddy(select);
  form->addRow(soundLabel, soundRow);
  playWarningSoundCheck_ = Named(new QCheckBox(QStr(2310)), "PlayWarningSoundCheck");
  playWarningSoundCheck_->setToolTip(QStr(2311));
  form->addRow(playWarningSoundCheck_);
  speakingQuotaSpinBox_ = Named(new QSpinBox, "SpeakingTimeQuotaSpinBox");
  // The quota runs from 0 to 24 * 60 = 1440. At 0 the spin box shows text 19220 instead of the
  // number.
  speakingQuotaSpinBox_->setRange(0, 24 * 60);
  speakingQuotaSpinBox_->setSpecialValueText(QStr(19220));
  Row(form, 19219, speakingQuotaSpinBox_, 19221);
  // Only check boxes, combo boxes and the spin box are tracked here. The time boxes are marked by
  // TimeBoxLeft when they are left with a valid value.
  for (QWidget* w : std::initializer_list<QWidget*>{
           chairmanModeComboBox_, concurrentSpeakersComboBox_, speakerQueueControlComboBox_,
           priviligedSpeakersAutomaticCheckBox_, replicateControlComboBox_, showReplyListCheckBox_,
           interruptSpeakerCheck_, limitReplyTimeCheckBox_, playWarningSoundCheck_, speakingQuotaSpinBox_})
    Track(w);
  // The automatic-privilege box is usable only with the second queue-control item (index 1), and
  // show-reply-list only with the first replicate item (index 0). setCurrentIndex emits this
  // signal only when the index changes, so FormShow also sets both enabled states itself.
  connect(speakerQueueControlComboBox_, &QComboBox::currentIndexChanged, this,
          [this](int item) { priviligedSpeakersAutomaticCheckBox_->setEnabled(item == 1); });
  connect(replicateControlComboBox_, &QComboBox::currentIndexChanged, this,
          [this](int item) { showReplyListCheckBox_->setEnabled(item == 0); });
  pages->addTab(page, QStr(2005));
}

void SettingsDialog::BuildVotingPage(QTabWidget* pages) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* modeBox = Named(new QGroupBox(QStr(2100)), "VoteMode");
  modeBox->setToolTip(QStr(2101));
  // The groups are parented to the dialog, not to their group boxes, so they live as long as the
  // dialog.
  voteMode_ = Radios(this, new QVBoxLayout(modeBox), "VoteModeButton", {2102, 2103});
  auto* typeBox = Named(new QGroupBox(QStr(2110)), "VoteType");
  typeBox->setToolTip(QStr(2111));
  voteType_ = Radios(this, new QVBoxLayout(typeBox), "VoteTypeButton", {2112, 2113});
  layout->addWidget(modeBox);
  layout->addWidget(typeBox);
  auto* form = new QFormLayout;
  Row(form, 2120, voteTimeEdit_ = Named(new QLineEdit, "VoteTimeEdit"), 2121);
  Row(form, 2130, displayDelayEdit_ = Named(new QLineEdit, "VoteResultDisplayDelayTimeEdit"), 2131);
  emphasizeManualCheckBox_ = Named(new QCheckBox(QStr(18876)), "EmphasizeManualVoteResultCheckBox");
  emphasizeManualCheckBox_->setToolTip(QStr(2136));
  nonVotingAbsentCheckBox_ = Named(new QCheckBox(QStr(2125)), "NonVotingVotersAreAbsentCheckBox");
  nonVotingAbsentCheckBox_->setToolTip(QStr(2126));
  form->addRow(emphasizeManualCheckBox_);
  form->addRow(nonVotingAbsentCheckBox_);
  layout->addLayout(form);
  // The fingerprint of the key that signs the vote record, for whoever checks a record.
  try {
    // With no installation key, no label is added. An exception from reading the key or its
    // fingerprint shows its message in a label of the same name instead.
    if (const record::SigningKey* key = record::InstallationKey()) {
      auto* keyLabel = Named(new QLabel(QString::fromStdString(
                                 strings::Fill(strings::Str(18862), {record::Fingerprint(key->publicHex)}))),
                             "VoteRecordKeyLabel");
      keyLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
      layout->addWidget(keyLabel);
    }
  } catch (const std::exception& e) {
    layout->addWidget(Named(new QLabel(QString::fromUtf8(e.what())), "VoteRecordKeyLabel"));
  }
  layout->addStretch();
  // The filter limits the keys these boxes accept and checks their text when they lose focus (see
  // eventFilter and TimeBoxLeft).
  for (QLineEdit* box : {warnAtTimeEdit_, voteTimeEdit_, displayDelayEdit_}) box->installEventFilter(this);
  Track(emphasizeManualCheckBox_);
  Track(nonVotingAbsentCheckBox_);
  // A button group is recorded in changed_ under its first button, so Changed(group->button(0))
  // tells whether any choice in it was clicked. idClicked comes only from clicks, not from
  // setChecked in FormShow.
  for (QButtonGroup* group : {voteMode_, voteType_})
    connect(group, &QButtonGroup::idClicked, this, [this, group] {
      if (!loading_) changed_.insert(group->button(0));
    });
  pages->addTab(page, QStr(2006));
}

void SettingsDialog::BuildHardwarePage(QTabWidget* pages) {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* portBox = Named(new QGroupBox(QStr(2050)), "CommPortGroup");
  portBox->setToolTip(QStr(2051));
  auto* portLayout = new QVBoxLayout(portBox);
  commPortSelect_ = Named(new QComboBox, "CommPortSelect");
  commPortSelect_->setEditable(true);  // any device path may be typed
  commPortSelect_->setInsertPolicy(QComboBox::NoInsert);
  portLayout->addWidget(commPortSelect_);
  // Fires for typed text and for picked items alike. The clear, addItems and setEditText calls in
  // FormShow run while loading_ is set, so they mark nothing.
  connect(commPortSelect_, &QComboBox::currentTextChanged, this, [this] {
    if (!loading_) changed_.insert(commPortSelect_);
  });
  // Return in the typed port presses OK, as in every other box (the box itself keeps the key).
  connect(commPortSelect_->lineEdit(), &QLineEdit::returnPressed, this, &SettingsDialog::OKClick);
  auto* shutBox = Named(new QGroupBox(QStr(2055)), "ShutDownModeRadioGroup");
  shutBox->setToolTip(QStr(2056));
  shutDownMode_ = Radios(this, new QVBoxLayout(shutBox), "ShutDownModeButton", {2057, 2058, 2059});
  // Like the vote groups, the shutdown group is marked under its first button.
  connect(shutDownMode_, &QButtonGroup::idClicked, this, [this] {
    if (!loading_) changed_.insert(shutDownMode_->button(0));
  });
  powerSwitchCheckBox_ = Named(new QCheckBox(QStr(2070)), "DisableDelegateUnitPowerSwitchCheckBox");
  powerSwitchCheckBox_->setToolTip(QStr(2071));
  restoreAtQuitCheckBox_ = Named(new QCheckBox(QStr(2065)), "RestoreCentralUnitAtQuitCheckBox");
  restoreAtQuitCheckBox_->setToolTip(QStr(2066));
  Track(powerSwitchCheckBox_);
  Track(restoreAtQuitCheckBox_);
  layout->addWidget(portBox);
  layout->addWidget(shutBox);
  layout->addWidget(powerSwitchCheckBox_);
  layout->addWidget(restoreAtQuitCheckBox_);
  layout->addStretch();
  pages->addTab(page, QStr(2007));
}

void SettingsDialog::BuildSoftwarePage(QTabWidget* pages) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  Row(form, 2025, reportHeaderEdit_ = Named(new QLineEdit, "ReportHeaderEdit"), 2026);
  reportHeaderEdit_->setMaxLength(64);
  Row(form, 2031, feeModeOvcComboBox_ = List("FeeModeOvcComboBox", {2033, 2034}), 2032);
  showNamesCheckBox_ = Named(new QCheckBox(QStr(2042)), "ShowNamesAtFreeArrivalCheckBox");
  showNamesCheckBox_->setToolTip(QStr(2043));
  onlyDisplayDuringVoteCheckBox_ = Named(new QCheckBox(QStr(2044)), "OnlyShowMainDisplayDuringVoteCheckBox");
  showMatterOrderCheckBox_ = Named(new QCheckBox(QStr(2048)), "ShowMatterOrderCheckBox");
  for (QCheckBox* box : {showNamesCheckBox_, onlyDisplayDuringVoteCheckBox_, showMatterOrderCheckBox_}) {
    form->addRow(box);
    Track(box);
  }
  Track(feeModeOvcComboBox_);
  // The language is read once at start: the note under it says so.
  Row(form, 19400, languageComboBox_ = List("LanguageComboBox", {19402, 19403}), 19401);
  auto* languageNote = Named(new QLabel(QStr(19404)), "LanguageNoteLabel");
  languageNote->setWordWrap(true);
  form->addRow(languageNote);
  Track(languageComboBox_);
  pages->addTab(page, QStr(2008));
}

void SettingsDialog::BuildSecurityPage(QTabWidget* pages) {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  Row(form, 2510, passwordEdit_ = Named(new QLineEdit, "PasswordEdit"));
  Row(form, 2511, confirmPasswordEdit_ = Named(new QLineEdit, "ConfirmPasswordEdit"));
  for (QLineEdit* edit : {passwordEdit_, confirmPasswordEdit_}) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(32);
  }
  onePasswordCheckBox_ = Named(new QCheckBox(QStr(2512)), "OnePasswordIsEnoughCheckBox");
  form->addRow(onePasswordCheckBox_);
  Track(onePasswordCheckBox_);
  auto* group = Named(new QGroupBox(QStr(2500)), "ProtectItemGroupBox");
  auto* groupLayout = new QVBoxLayout(group);
  const char* names[] = {"ProtectDelegateSettingsCheckBox", "ProtectCentralSettingsCheckBox",
                         "ProtectConnectIDRollCallCheckBox", "ProtectDelegateDatabaseCheckBox",
                         "ProtectSeatingTableCheckBox", "ProtectDatabaseManagerCheckBox"};
  for (int i = 0; i < 6; ++i) {
    // The first five boxes take texts 2501 to 2505 in order, and the sixth takes text 18877. Their
    // order has to match the switches array in FormShow.
    protect_[i] = Named(new QCheckBox(QStr(i == 5 ? 18877 : 2501 + i)), names[i]);
    groupLayout->addWidget(protect_[i]);
    Track(protect_[i]);
  }
  form->addRow(group);
  pages->addTab(page, QStr(2009));
}

// Each control gets the signal that fits its type, and a control of any other type gets none. The
// mark is skipped while loading_ is set, because combo box and spin box signals also fire when
// FormShow sets their values.
void SettingsDialog::Track(QWidget* control) {
  const auto mark = [this, control] {
    if (!loading_) changed_.insert(control);
  };
  if (auto* box = qobject_cast<QCheckBox*>(control)) connect(box, &QCheckBox::clicked, this, mark);
  if (auto* list = qobject_cast<QComboBox*>(control)) connect(list, &QComboBox::currentIndexChanged, this, mark);
  if (auto* spin = qobject_cast<QSpinBox*>(control)) connect(spin, &QSpinBox::valueChanged, this, mark);
}

bool SettingsDialog::Changed(const QWidget* control) const { return changed_.contains(control); }

// Spontaneous show events come from the window system, such as restoring a minimised window. They
// keep the operator's unsaved edits, while a show by the program reloads everything.
void SettingsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void SettingsDialog::FormShow() {
  // Set first, so the signals the setters below emit do not mark any control as changed.
  loading_ = true;
  auto& s = Store();
  auto& c = host_.Controller();
  chairmanUnitEdit_->setText(QString::number(c.GetChairmanUnit()));
  priorityUnitEdit_->setText(QString::number(c.GetPriorityUnit()));
  std::uint8_t listMode = 0;
  bool privileged = false;
  c.GetSpeakerListControl(listMode, privileged);
  speakerQueueControlComboBox_->setCurrentIndex(listMode);
  priviligedSpeakersAutomaticCheckBox_->setChecked(privileged);
  // Set directly, because setCurrentIndex does not emit a signal when the index stays the same.
  priviligedSpeakersAutomaticCheckBox_->setEnabled(listMode == 1);
  chairmanModeComboBox_->setCurrentIndex(c.GetChairmanMode());
  voteMode_->button(c.GetVoteMode())->setChecked(true);
  voteType_->button(c.GetVoteType())->setChecked(true);
  speakerListSizeEdit_->setText(QString::number(c.GetSpeakerListSize()));
  playWarningSoundCheck_->setChecked(c.GetUseWarningSound());
  soundPath_ = s.Read(settings::kSpeakerTimeWarningSound);
  showSelectedSound_->setText(QFileInfo(soundPath_).fileName());
  interruptSpeakerCheck_->setChecked(c.GetInterruptSpeaker());
  warnAtTimeEdit_->setText(TimeText(c.GetForewarningTime()));
  limitReplyTimeCheckBox_->setChecked(c.GetLimitReplyTime());
  // The stored mode is clamped to 0–2 so that button() finds one of the three radio ids.
  shutDownMode_->button(std::clamp(s.Read(settings::kShutDownMode), 0, 2))->setChecked(true);
  voteTimeEdit_->setText(TimeText(c.GetVoteTime()));
  displayDelayEdit_->setText(TimeText(s.Read(settings::kVoteResultDisplayDelayTime)));
  nonVotingAbsentCheckBox_->setChecked(s.Read(settings::kNonVotingVotersAreAbsent));
  emphasizeManualCheckBox_->setChecked(s.Read(settings::kEmphasizeManualVoteResult));
  restoreAtQuitCheckBox_->setChecked(s.Read(settings::kRestoreCentralUnitAtQuit));
  showReplyListCheckBox_->setChecked(s.Read(settings::kShowReplyList));
  replicateControlComboBox_->setCurrentIndex(c.GetReplyFunction());
  showReplyListCheckBox_->setEnabled(c.GetReplyFunction() == 0);
  replyListSizeEdit_->setText(QString::number(c.GetReplyListSize()));
  concurrentSpeakersComboBox_->setCurrentIndex(c.GetConcurrentSpeakers());
  reportHeaderEdit_->setText(s.Read(settings::kReportHeader));
  feeModeOvcComboBox_->setCurrentIndex(s.Read(settings::kFeeMethod));
  showNamesCheckBox_->setChecked(s.Read(settings::kShowNamesAtFreeArrival));
  onlyDisplayDuringVoteCheckBox_->setChecked(s.Read(settings::kOnlyShowMainDisplayDuringVote));
  showMatterOrderCheckBox_->setChecked(s.Read(settings::kShowMatterOrder));
  speakingQuotaSpinBox_->setValue(s.Read(settings::kSpeakingTimeQuota));
  // Any code other than "en", including an empty or unknown one, selects Finnish (index 0).
  const auto language = strings::LanguageFromCode(s.Read(settings::kLanguage).toStdString());
  languageComboBox_->setCurrentIndex(language == strings::Language::English ? 1 : 0);
  // Only a hash of the password is kept: a set password shows as a row of stars that is
  // not itself taken as a password unless the operator changes it.
  protectedBefore_ = password::AccessPasswordSet(s);
  passwordEdit_->setText(protectedBefore_ ? QStringLiteral("********") : QString());
  confirmPasswordEdit_->clear();
  onePasswordCheckBox_->setChecked(s.Read(settings::kBasicSDAFData_22a));
  const settings::BoolSetting* switches[] = {&settings::kMVDB_1a, &settings::kMVDB_1b, &settings::kMVDB_2a,
                                             &settings::kMVDB_3a, &settings::kMVDB_4a, &settings::kMVDB_4b};
  for (int i = 0; i < 6; ++i) protect_[i]->setChecked(s.Read(*switches[i]));
  // The check box means "disabled", so it shows the inverse of the stored switch.
  powerSwitchCheckBox_->setChecked(!s.Read(settings::kDelegateUnitPowerOffEnabled));
  portInForce_ = host_.PortName();
  commPortSelect_->clear();
  commPortSelect_->addItems(porttext::AvailablePorts());
  // Setting the edit text after filling the list shows the port in force even when it is not among
  // the available ports.
  commPortSelect_->setEditText(portInForce_);
  LoadApiPage();
  // Clearing the modified flags means only later edits count, and a box the operator never touched
  // is not checked when it loses focus.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setModified(false);
  changed_.clear();
  // Both flags start clear on every show, so a refusal from an earlier showing no longer blocks
  // closing.
  cannotClose_ = portFailed_ = false;
  loading_ = false;
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the read-only sound box opens the chooser when the box is enabled, and the
  // event is consumed.
  if (watched == showSelectedSound_ && event->type() == QEvent::MouseButtonDblClick &&
      showSelectedSound_->isEnabled()) {
    SelectWarningSoundClick();
    return true;
  }
  auto* box = qobject_cast<QLineEdit*>(watched);
  // Events for any other object, including the sound box's other events, go to the default
  // handling.
  if (box == nullptr || box == showSelectedSound_) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {  // the value in force again
      const auto& c = host_.Controller();
      // Restores the vote time or the forewarning time from the controller; for the third box, the
      // display delay, it restores the stored value.
      box->setText(TimeText(box == voteTimeEdit_      ? c.GetVoteTime()
                            : box == warnAtTimeEdit_  ? c.GetForewarningTime()
                                                      : Store().Read(settings::kVoteResultDisplayDelayTime)));
      // The box counts as unedited again, so leaving it does not run TimeBoxLeft.
      box->setModified(false);
      return true;
    }
    // Shortcuts (select all, copy, paste, undo, accelerators) pass: what they bring in is
    // checked when the box is left.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QDialog::eventFilter(watched, event);
    const QString typed = key->text();
    // An empty key text covers arrows, Home, End and similar keys, so they pass. Among printable
    // keys only a digit or ':' passes: "7" goes through and "a" is dropped.
    const bool allowed = typed.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                         key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab ||
                         key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                         (typed.size() == 1 && (typed[0].isDigit() || typed[0] == QLatin1Char(':')));
    return !allowed;  // any other key is dropped
  }
  // Leaving an edited box with a refused value puts focus back into it, and returning true
  // swallows the focus-out.
  if (event->type() == QEvent::FocusOut && box->isModified() && !TimeBoxLeft(box)) {
    box->setFocus();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool SettingsDialog::TimeBoxLeft(QLineEdit* box) {
  const std::optional<int> seconds = timetext::ParseTimeText(box->text().toStdString());
  // Malformed text such as "1:60" or "1:2:3:4" is refused with text 67.
  if (!seconds) {
    Refuse(67);
    return false;
  }
  if (box == warnAtTimeEdit_ && *seconds > 65535) {
    Refuse(2404);
    return false;
  }
  // Vote times over 1800 seconds are refused, and so is any value the controller's SetVoteTime
  // rejects.
  if (box == voteTimeEdit_ && (*seconds > 1800 || !host_.Controller().SetVoteTime(*seconds, true))) {
    Refuse(2405);
    return false;
  }
  if (box == displayDelayEdit_ && *seconds > 10) {
    // Text 2412 gets the limit 10 filled in for its "%d".
    Refuse(QString::fromStdString(strings::Format(strings::Str(2412), {10})));
    return false;
  }
  // The accepted value is written back in normal form ("1:30" becomes "00:01:30"), the box counts
  // as unedited, and it is recorded in changed_.
  box->setText(TimeText(*seconds));
  box->setModified(false);
  changed_.insert(box);
  return true;
}

void SettingsDialog::Refuse(int text) { Refuse(QStr(text)); }

void SettingsDialog::Refuse(const QString& text) {
  // Every refusal sets cannotClose_, and closeEvent then ignores attempts to close the dialog.
  cannotClose_ = true;
  dialogs::ShowError(text);
}

void SettingsDialog::SelectWarningSoundClick() {
  // The chooser opens in the folder of the current sound and lists only .wav files. ExistingFile
  // means only a file that exists can be chosen.
  QFileDialog dialog(this, QStr(2003), QFileInfo(soundPath_).path(), QStringLiteral("Wav (*.wav *.WAV)"));
  dialog.setObjectName(QStringLiteral("SoundFileDialog"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  bool first = true;  // the first selection is the dialog's own, not the operator's
  // The lambda holds the local first by reference. This works because exec blocks until the file
  // dialog closes.
  connect(&dialog, &QFileDialog::currentChanged, this, [this, &first](const QString& file) {
    if (!first) PreviewSound(file);
    first = false;
  });
  // Cancelling, or accepting with no file, keeps the previous sound.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  soundPath_ = dialog.selectedFiles().first();
  showSelectedSound_->setText(QFileInfo(soundPath_).fileName());
  // The sound is not recorded in changed_; the modified flag is what marks the new choice.
  showSelectedSound_->setModified(true);
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
  // Set by Refuse, so the dialog stays open after a time value has been refused.
  if (cannotClose_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Escape and other rejections go through CancelClick instead of closing the dialog directly.
void SettingsDialog::reject() { CancelClick(); }
