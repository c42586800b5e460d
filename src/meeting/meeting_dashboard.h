#pragma once
// The meeting dashboard: starts a meeting (arrivals of the present seats logged), steps
// through the agenda, ends it (departures logged, participants marked), then prints or
// exports the attendance and fee lists. It owns the meeting state the rest of the
// program follows:
//   0 no meeting; 1 running; 3 ended while the dashboard is still open (its lists can
//   still be printed). Closing the dashboard after a meeting ended returns to 0.
// The program connects:
//   meetingStateChanged - keeps its copy of the state (the data module host's
//     MeetingState, the controller); with state 0 the roll-call, main-display
//     configuration and database-manager commands and the seating editor's "no delegate"
//     and "all ordinary" are enabled and the vote command disabled; with 1 and 3 the
//     other way round; the unit-test command is evaluated again;
//   statusTextChanged - the main window's fifth status panel;
//   matterForDisplay - the audience display's two matter labels;
//   meetingReset - vote counter to 0, the display's welcome picture;
//   meetingStarted - the display's first page, the battery-status window;
//   meetingEnded - the display's goodbye picture and fourth page, the battery-status window.
// The vote windows read MatterText(); log entries made during the meeting use
// CurrentTimeText().
// The delegate log outlives the program: a meeting that was not closed is found again at
// start (ResumeLoggedMeeting), and the log is emptied only when the dashboard closes after
// the lists were exported or the operator chose to leave them.

#include <QDialog>
#include <QTime>
#include <cstdint>
#include <string>
#include <vector>

#include "meeting/meeting_services.h"

class QAction;
class QLineEdit;
class QPushButton;
class QToolButton;
class AgendaEditor;

class MeetingDashboard : public QDialog {
  Q_OBJECT

 public:
  // agenda: the agenda editor the dashboard shows (the program keeps one).
  MeetingDashboard(const meeting::MeetingServices& services, AgendaEditor& agenda,
                      QWidget* owner = nullptr);
  ~MeetingDashboard() override;

  int MeetingState() const { return meetingState_; }
  // The matter in hand, as the matter field shows it.
  QString MatterText() const;
  QString MatterOrderText() const;
  // The matter the vote dashboard applied (order may be empty).
  void TakeMatter(const QString& order, const QString& matter) { ShowMatter(order, matter); }
  // Start, stop and duration in minutes (valid once set).
  QTime StartTime() const { return startTime_; }
  QTime StopTime() const { return stopTime_; }
  int DurationMinutes() const { return duration_; }
  // True while meetingStarted is told for a meeting taken up again at program start.
  bool Resuming() const { return resuming_; }
  // The local time of day as the log keeps it, e.g. 14:05:09.
  static std::string CurrentTimeText();
  // A clock time to the nearest whole second.
  static QTime WholeSecond(QTime time);

  // At program start: a meeting the log still holds is resumed (state 1 with its start
  // time) or ended at its last log entry as the operator chooses; an ended one is kept in
  // state 3, its lists ready for printing and export until the dashboard closes.
  void ResumeLoggedMeeting();

  void StartConferenceButtonClick();
  void StopConferenceButtonClick();
  void NextMatterButtonClick();
  void EditAgendaButtonClick();
  void PrintPresencePopupMenuClick() { PrintList(false); }
  void PrintFeePopupMenuClick() { PrintList(true); }
  void ExportPresenceAsRTFPopupMenuClick() { ExportList(false, meeting::ExportFormat::Rtf); }
  void ExportPresenceAsExcelPopupMenuClick() { ExportList(false, meeting::ExportFormat::Xlsx); }
  void ExportFeeAsRTFPopupMenuClick() { ExportList(true, meeting::ExportFormat::Rtf); }
  void ExportFeeAsExcelPopupMenuClick() { ExportList(true, meeting::ExportFormat::Xlsx); }
  void PreviewPresencePopupMenuClick() { PreviewList(false); }
  void PreviewFeePopupMenuClick() { PreviewList(true); }
  void ExportPresenceAsCsvPopupMenuClick() { ExportList(false, meeting::ExportFormat::Csv); }
  void ExportFeeAsCsvPopupMenuClick() { ExportList(true, meeting::ExportFormat::Csv); }
  void CloseButtonClick();

  // Closing goes through the question about unsaved lists.
  void done(int result) override;

 signals:
  void meetingStateChanged(int state);
  void statusTextChanged(const QString& text);
  void matterForDisplay(const QString& text);
  void meetingReset();
  void meetingStarted();
  void meetingEnded();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildControls();
  // emptyLog: the meeting's lists are done with (a new dashboard keeps what the log holds).
  void Reset(bool emptyLog);
  // The running meeting's controls (state 1) from startTime_ on.
  void EnterRunning();
  // Marks are set: the delegate table shows the participants, the lists can be printed and
  // exported, state 3.
  void EnterEnded();
  // The delegate table shows the participants by last name until the dashboard closes.
  void ShowParticipantsOnly();
  // The agenda item of the running meeting is kept in the settings, so that a meeting
  // taken up again after a restart goes on at it.
  QString MatterKey(const QString& startText) const;
  void RememberMatter();
  void ReturnToRememberedMatter(const std::string& startText);
  // Takes a stop time only when no attendance would end before it began, and a time
  // before the start only when the operator confirms that the meeting ran past midnight.
  bool AcceptStopTime(QTime chosen) const;
  void SetMeetingState(int state);
  // True when the window may close; restores the delegate table after a meeting.
  bool FormCloseQuery();
  void FormShow();
  void FormHide();
  // Shows the agenda's current item (empty without one) and hands it to the display.
  void ShowCurrentMatter();
  void ShowMatter(const QString& order, const QString& matter);
  void MatterEditKeyDown();
  void MatterEditEnter();
  report::Report BuildList(bool fee) const;
  void PrintList(bool fee);
  void PreviewList(bool fee);
  void ExportList(bool fee, meeting::ExportFormat format);

  meeting::MeetingServices services_;
  AgendaEditor& agenda_;
  int meetingState_ = 0;
  QTime startTime_, stopTime_;
  int duration_ = 0;
  bool attendanceSaved_ = false, feeSaved_ = false;
  bool matterTyped_ = false;
  bool resuming_ = false;
  bool delegatesHeld_ = false;  // the delegate table shows the participants until closing
  bool savedDelegateFilter_ = false;
  std::string savedDelegateIndex_;
  std::vector<std::int64_t> participants_;

  QPushButton* startConferenceButton_ = nullptr;
  QPushButton* stopConferenceButton_ = nullptr;
  QPushButton* nextMatterButton_ = nullptr;
  QPushButton* editAgendaButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QLineEdit* startTimeEdit_ = nullptr;
  QLineEdit* stopTimeEdit_ = nullptr;
  QLineEdit* matterOrderEdit_ = nullptr;
  QLineEdit* matterEdit_ = nullptr;
  QToolButton* printRzMenuButton_ = nullptr;
  QToolButton* exportRzMenuButton_ = nullptr;
  std::vector<QAction*> listItems_;  // the print, preview and export items
};
