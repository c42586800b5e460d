#pragma once
// The vote dashboard: the operator sets up a vote (time, matter, what a yes and a no vote
// mean, open or closed), starts it, watches the counts come in, ends it or lets the time
// run out, settles bad readings, prints or exports the result and resets for the next
// one. Opened modally for a whole series of votes; while it is shown the controller runs
// its voting job instead of the speaker lists. Every vote is written to the set's vote
// journal as it runs (see db::VoteJournal).

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "controller/conference_controller.h"
#include "reports/report_model.h"
#include "vote/majority_rule.h"
#include "vote/unstored_votes.h"
#include "vote/vote_dashboard_rules.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class AudienceDisplay;
class ProgressDialog;
class BadReadingsDialog;

namespace db {
class ParticipantData;
}
namespace seatviews {
class SeatViewStore;
}
namespace settings {
class SettingsStore;
}

// What the dashboard takes from the program.
struct VoteDashServices {
  db::ParticipantData& dm;
  settings::SettingsStore& store;
  controller::ConferenceController& controller;
  seats::SeatSnapshot& seats;
  AudienceDisplay& display;
  seatviews::SeatViewStore* seatViews = nullptr;
  // The main window's vote-mode flag (the controller's, the menus', the display's).
  std::function<void(bool)> setVoteMode;
  std::function<void()> closeSeatingEditor;
  // The meeting dashboard's matter and its agenda number, and the matter applied here going
  // back to it: the vote's matter on the display, in its reports and in its record is the
  // meeting dashboard's.
  std::function<QString()> matterText;
  std::function<QString()> matterOrderText;
  std::function<void(const QString& order, const QString& matter)> takeMatter;
  // The agenda editor, modally; its result.
  std::function<int()> editAgenda;
  // The speaker lists' control modes sent again after the vote mode.
  std::function<void()> restoreSpeakerModes;
  // Local printers installed (the print button needs one).
  int printers = 0;
};

// A vote asked for from outside the window (the local API): the fields left empty keep what
// the dashboard shows.
struct RemoteVoteSetup {
  std::optional<int> type;  // 0 open, 1 closed
  std::optional<int> seconds;
  std::optional<QString> matter, yesText, noText, rule;
};

// Why the dashboard refused a request from outside: an English code and the text the
// operator would read for the same refusal. An empty code: it was done.
struct RemoteRefusal {
  QString code;
  QString message;
};

class VoteDashboard : public QDialog {
  Q_OBJECT

 public:
  explicit VoteDashboard(VoteDashServices services, QWidget* owner = nullptr);
  ~VoteDashboard() override;

  // The voting job's notices (from the main window).
  void OnVoteNotice(controller::Notice notice, int first, int second);
  // The 500 ms tick: the seat view's blinking while shown, and the arming watched.
  void PeriodicTick();
  void BlinkTick();

  // Raised at every vote that ends as done; the meeting's reset sets it to 0.
  int VoteSerial() const { return voteSerial_; }
  void SetVoteSerial(int serial) { voteSerial_ = serial; }
  vote::DashPhase Phase() const { return phase_; }
  // The outcome of the last vote by its majority rule (empty texts before one ends).
  const vote::RuleResult& RuleOutcome() const { return ruleResult_; }
  // The journal id of the vote under way or last finished (0 before the first).
  std::int64_t JournalVoteId() const { return journalVote_.id; }
  // The vote under way or last finished as the journal keeps it (its counts as last saved).
  const db::JournalVote& CurrentVote() const { return journalVote_; }
  // The finished vote's record entry hash; empty before the record took it.
  const std::string& RecordEntryHash() const { return recordEntry_; }

  // The same operations as the start, done and cancel buttons, asked for from outside the
  // window; refused, without a message box, where the window would not allow them.
  RemoteRefusal StartFromRemote(const RemoteVoteSetup& setup);
  RemoteRefusal EndFromRemote();
  RemoteRefusal CancelFromRemote();

  void VoteExecuteButtonClick();
  void StartVoteButtonClick();
  void VoteDoneButtonClick();
  void CancelVoteButtonClick();
  void ClearVoteSystemButtonClick() { Reset(false); }
  void ExitVoteButtonClick();
  void NextMatterButtonClick();
  void EditAgendaButtonClick();
  void HandleBadReadingsButtonClick();
  // Asks for a folder and saves there a copy of every vote waiting unstored (its JSON and
  // its report as PDF), read back; shown while such a vote waits. True when saved.
  bool SaveUnstoredVotesButtonClick();
  // At the program's quit: the waiting votes tried once more; any still waiting are lost by
  // the quit, so the operator is asked (save a copy first, quit, or stay). False: stay.
  bool UnstoredVotesLetQuit();
  std::size_t UnstoredVoteCount() const { return unstored_.Count(); }
  // The majority rules edited; the list kept in the settings.
  void EditRulesButtonClick();
  // Leaving the time edit: false (with the message shown) when the text is refused.
  bool VoteTimeEditExit();

  // The named operations.
  void ResetDashboard();
  void ResetDisplayVotePage();
  void BuildVoteList();
  void MarkVoters();
  void StoreVoteResults();
  void ClearVoteResults();
  void VoteFinished(int outcome);
  void TellVoteFailed();
  // False, told, when the chosen rule cannot decide a vote of the chosen type.
  bool RuleFitsVoteType() const;
  void EnterWaitingState();

 signals:
  // The phase changed, the dashboard opened or closed, or the vote's result was stored.
  void voteStateChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  QWidget* BuildCounts();
  QWidget* BuildButtons();
  void FormShow();
  void FormHide();
  void SetPhase(vote::DashPhase phase);
  // The open (0) or closed (1) vote chosen, as its radio button does.
  void ChooseVoteType(int type);
  // The refusal of a request from outside in this phase, if any.
  enum class RemoteOperation { Start, End, Cancel };
  RemoteRefusal RemoteRefusalFor(RemoteOperation operation) const;
  void ApplyControls();
  void FocusNextStep();
  void ShowCounts();
  void ShowTimeLeft(int seconds);
  void ArmUnits(QWidget* over);
  // The arming ends without a word when a unit cannot be armed: the tick finds it so.
  void CheckArming();
  void ProgressClose();
  bool Reset(bool fromExit);
  void ChooseView(bool after, int index);
  void ShowDuringView();
  void ShowAfterView();
  void LoadSeatView();
  // The agenda's current item into the order and matter edits, to be applied.
  void ShowAgendaItem();
  // The meeting's matter in the fields at the opening (the agenda's item when the meeting
  // has none), shown on the display as it is.
  void TakeMeetingMatter();
  void ShowMatterOnDisplay();
  void SetNumber(QLineEdit* field, const QString& text);
  // The rule list from the settings (the built-in rules when none is kept), the last
  // rule used chosen.
  void LoadRules();
  // The finished vote decided by the chosen rule: on the dashboard, the display and the journal.
  void DecideOutcome();
  // The vote journal of the open set (opened on first use); null when it cannot be opened
  // (the operator has been told).
  db::VoteJournal* Journal();
  void JournalBegin();
  void JournalSave(db::JournalState state);
  // The running vote's counts and its end (state) into journalVote_, unwritten; false when
  // it has ended already.
  bool TakeJournalCounts(db::JournalState state);
  void JournalFailed(const std::exception& e);
  // The finished vote into the journal and the record after any vote still waiting, each
  // read back. A store that cannot take it is told once, with the offer to save a copy
  // elsewhere, and the vote waits in memory. Gives the record entry's hash ("" unwritten).
  std::string StoreFinishedVote();
  // Another try at the votes waiting, told only when it writes them.
  void RetryUnstoredVotes();
  // What the last try wrote of the votes that waited before it, told; the record's notices.
  void TellWritten(const vote::StoreOutcome& outcome, int earlierJournalled, int earlierRecorded);
  // The line and button that tell of votes waiting unstored, shown while any does; the vote
  // on show is called done only once both stores hold it.
  void ShowUnstoredVotes();
  // Whether the vote last finished waits unstored.
  bool FinishedVoteWaits() const;
  QWidget* BuildUnstoredLine();
  // Reports: print, preview and export by hand, and automatically after a vote.
  report::Report ResultReport(bool full) const { return ResultReportOf(full, voteSerial_); }
  report::Report ResultReportOf(bool full, int serial) const;
  void PrintResults(bool full);
  void PreviewResults(bool full);
  void ExportResults(bool full);
  void AutomaticOutput();

  VoteDashServices s_;
  vote::DashPhase phase_ = vote::DashPhase::Preparing;
  int voteSerial_ = 0;
  int badCount_ = 0;
  bool voteStarted_ = false, resultsPrinted_ = false, resultsExported_ = false;
  std::string recordEntry_;  // the finished vote's record entry hash, empty until written
  vote::UnstoredVotes unstored_;  // votes the journal or the record could not take yet, retried
  QElapsedTimer retryClock_;
  bool journalFailed_ = false;  // the journal's failure was told during this vote
  bool seatViewLoaded_ = false, resetConfirmed_ = false;
  bool yesChanged_ = false, noChanged_ = false, matterChanged_ = false;
  bool suppress_ = false;
  bool armingOverMain_ = false;  // the first arming after opening: its end shows 1851
  bool exiting_ = false;
  int viewIndex_[2] = {0, 0};  // during, after
  bool savedFiltered_ = false;
  std::string savedIndex_;
  bool blinkPhase_ = false;
  int blinkTicks_ = 0;
  std::vector<int> badReadingList_;
  std::vector<vote::MajorityRule> rules_;
  vote::RuleResult ruleResult_;
  std::string ruleName_;
  std::unique_ptr<db::VoteJournal> journal_;
  db::JournalVote journalVote_;

  QLineEdit *voteInfoEdit_ = nullptr, *voteTimeEdit_ = nullptr, *yesEdit_ = nullptr, *noEdit_ = nullptr,
            *matterEdit_ = nullptr, *matterOrderEdit_ = nullptr;
  QLineEdit *votersShow_ = nullptr, *timeLeftShow_ = nullptr, *votesMadeShow_ = nullptr, *badShow_ = nullptr,
            *yesShow_ = nullptr, *noShow_ = nullptr, *abstainShow_ = nullptr, *absentShow_ = nullptr,
            *finalLeftShow_ = nullptr;
  QPushButton *executeButton_ = nullptr, *startButton_ = nullptr, *doneButton_ = nullptr, *cancelButton_ = nullptr,
              *resetButton_ = nullptr, *exitButton_ = nullptr, *handleButton_ = nullptr, *nextMatterButton_ = nullptr,
              *editAgendaButton_ = nullptr;
  QToolButton *printButton_ = nullptr, *exportButton_ = nullptr;
  std::array<QAction*, 6> resultItems_{};  // print short, full; export short, full; preview short, full
  std::array<QAction*, 4> automaticItems_{};  // the same, automatically after each vote
  QComboBox* ruleCombo_ = nullptr;
  QPushButton* rulesButton_ = nullptr;
  QLabel* unstoredLine_ = nullptr;
  QPushButton* saveUnstoredButton_ = nullptr;
  QLineEdit *outcomeEdit_ = nullptr, *reasoningEdit_ = nullptr;
  QGroupBox* typeBox_ = nullptr;
  QButtonGroup* typeGroup_ = nullptr;
  QButtonGroup* viewGroups_[2] = {nullptr, nullptr};
  QPointer<ProgressDialog> progress_;
  std::unique_ptr<BadReadingsDialog> badReadings_;
};
