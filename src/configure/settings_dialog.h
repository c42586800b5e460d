#pragma once
// The settings dialog: speaking channels and queues, voting, the serial port and what
// happens at quit, report and display options, the program's language (from the next start), and
// the access password. It shows the
// values in force, tracks which controls the operator changed, and on OK checks and applies
// the changed ones one by one; a refused one says why and keeps the dialog open.

#include <QDialog>
#include <QSet>
#include <QString>

#include "configure/settings_dialog_host.h"

class QButtonGroup;
class QCheckBox;
class QSpinBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSoundEffect;
class QTabWidget;

class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SettingsDialog(ConfigureHost& host, QWidget* parent = nullptr);

  // Fills the controls from the values in force and forgets every change.
  void FormShow();
  void OKClick();
  void CancelClick();
  bool CannotClose() const { return cannotClose_; }

  // The port the dialog offers to choose (editable: any device path).
  QComboBox* PortBox() const { return commPortSelect_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMeetingPage(QTabWidget* pages);
  void BuildVotingPage(QTabWidget* pages);
  void BuildHardwarePage(QTabWidget* pages);
  void BuildSoftwarePage(QTabWidget* pages);
  void BuildSecurityPage(QTabWidget* pages);
  // The local API's page: on or off, its port, this machine only, and its tokens.
  void BuildApiPage(QTabWidget* pages);
  void LoadApiPage();
  void RenewApiTokensClick();
  // Marks the control changed when the operator (not the loading) changes it.
  void Track(QWidget* control);
  bool Changed(const QWidget* control) const;
  void Refuse(int text);
  void Refuse(const QString& text);
  // Leaving a time box: the text is checked and shown again as hh:mm:ss.
  bool TimeBoxLeft(QLineEdit* box);
  void SelectWarningSoundClick();
  void PreviewSound(const QString& file);
  // OK's steps, in the order they are applied.
  void ApplyMeeting();
  void ApplySound();
  void ApplyVotingAndQuit();
  void ApplySoftware();
  void ApplySecurity();
  void ApplyPort();
  void ApplyApi();

  ConfigureHost& host_;
  QSet<const QWidget*> changed_;
  QSet<const QWidget*> refusedChanges_;  // of the OK under way
  bool loading_ = false;
  bool cannotClose_ = false;
  bool portFailed_ = false;  // an OK closed the port in force and could not open the new one
  QString portInForce_;
  QString soundPath_;         // the full path of the sound chosen, or in force
  bool protectedBefore_ = false;
  QSoundEffect* preview_ = nullptr;  // plays a file while the sound dialog shows it

  QLineEdit *chairmanUnitEdit_, *priorityUnitEdit_, *speakerListSizeEdit_, *replyListSizeEdit_;
  QComboBox *chairmanModeComboBox_, *concurrentSpeakersComboBox_, *speakerQueueControlComboBox_;
  QComboBox *replicateControlComboBox_, *feeModeOvcComboBox_, *commPortSelect_, *languageComboBox_;
  QCheckBox *priviligedSpeakersAutomaticCheckBox_, *showReplyListCheckBox_, *interruptSpeakerCheck_;
  QCheckBox *limitReplyTimeCheckBox_, *playWarningSoundCheck_, *emphasizeManualCheckBox_;
  QCheckBox *nonVotingAbsentCheckBox_, *powerSwitchCheckBox_, *restoreAtQuitCheckBox_;
  QCheckBox *showNamesCheckBox_, *onlyDisplayDuringVoteCheckBox_, *showMatterOrderCheckBox_;
  QCheckBox *onePasswordCheckBox_;
  QCheckBox* protect_[6];
  QLineEdit *warnAtTimeEdit_, *voteTimeEdit_, *displayDelayEdit_, *showSelectedSound_;
  QLineEdit *reportHeaderEdit_, *passwordEdit_, *confirmPasswordEdit_;
  QButtonGroup *voteMode_, *voteType_, *shutDownMode_;
  QSpinBox* speakingQuotaSpinBox_;  // minutes, 0: no quota
  QCheckBox *apiEnabledCheckBox_, *apiLocalOnlyCheckBox_;
  QLineEdit *apiPortEdit_, *apiViewerTokenEdit_, *apiControlTokenEdit_;
};
