#pragma once
// AudienceDisplay, the audience display: a window for a second screen or a projector that
// shows one page at a time - the speaker queue, the vote result (table, bar graph or seat
// view under the vote header), the vote time in large type, the welcome (or goodbye)
// picture with a line of text, or the vote summary. Other windows feed it through the
// operations below; its own logic is the page choice, the layout, the column widths and
// the stored looks. With a second screen it opens full-screen there and follows screens
// plugged in or out; with one screen it is a normal window whose place is kept.

#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "controller/notices.h"
#include "controller/vote_job.h"
#include "display/display_looks.h"

class QAbstractItemModel;
class QLabel;
class QStackedWidget;

namespace settings {
class SettingsStore;
}

namespace display {
class SpeakerQueuePage;
class VoteResultPage;
class VoteTimePage;
class WelcomePage;
class VoteSummaryPage;
class SeatViewBox;

// The screen the audience sees among count screens: the first that is not the operator's;
// -1 when there is no other.
int AudienceScreenIndex(int count, int operatorIndex);
}  // namespace display

class AudienceDisplay : public QWidget {
  Q_OBJECT

 public:
  enum Page { kSpeakerQueuePage = 0, kVoteResultPage = 1, kVoteTimePage = 2, kWelcomePage = 3, kVoteSummaryPage = 4 };
  enum class Greeting { Welcome, Goodbye };
  // What the display shows besides the lists and the vote's figures, for views of it
  // elsewhere (the local API's web view).
  struct Shown {
    int page = kSpeakerQueuePage;
    int voteView = 0;  // as ShowVoteView numbers them: 0 table, 1 bar graph, 4 seat view
    QString matter, voteMatter, welcomeText, currentSpeakers;
    Greeting greeting = Greeting::Welcome;
  };

  explicit AudienceDisplay(settings::SettingsStore& store, QWidget* parent = nullptr);
  ~AudienceDisplay() override;

  void ShowPage(int page);
  int CurrentPage() const;
  const Shown& ShownContent() const { return shown_; }
  // The vote dashboard's views: 0 table, 1 bar graph, 2 time, 3 summary, 4 seat view;
  // other values do nothing.
  void ShowVoteView(int view);

  // ---- The main window: the speaker and reply lists and the current speakers.
  void SetListSources(const controller::ListSnapshot* speakers, const controller::ListSnapshot* replies);
  void SpeakerListChanged(int count);
  void ReplyListChanged(int count);
  void SetCurrentSpeakers(const QString& speakers);
  // Replies allowed (ReplyFunction is not 1), and ShowReplyList.
  void SetReplyFunction(bool on, bool showReplyList);

  // ---- The meeting dashboard and the roll call.
  // The matter on the speaker page and over the vote.
  void SetMatter(const QString& matter);
  void ShowGreetingPicture(Greeting greeting);
  void SetWelcomeText(const QString& text);
  // Says which greeting picture cannot be shown, once per file (the message box).
  void SetPictureProblemHandler(std::function<void(const QString&)> handler);

  // ---- The vote dashboard.
  // The job whose seat list and result texts fill the vote table; absentText is the
  // result text of a voter who is not present.
  void SetVoteSource(const controller::VoteJob* job, const QString& absentText);
  // The job's voters become the vote table's rows (at every new vote list).
  void RebuildVoteList();
  void SetVoteMatter(const QString& matter);
  void SetVoteDescriptions(const QString& yes, const QString& no);
  void SetVoteTimeLeft(int seconds);
  // How the vote's figures are told apart and summed.
  struct VoteFigureTerms {
    int absent = 0;                  // the number shown as absent
    int weightDecimals = 0;          // of every weight shown
    bool weightsInUse = false;       // some present voter's weight is not 1
    bool notVotedAreAbsent = false;  // those who did not vote are in absent, not a line apart
  };
  // The counts: weights, meters, summary, total and the vote table's result column. The
  // summary's lines (yes, no, abstain, not voted, absent) sum to the voters; where weights
  // are in use each voting line shows its count and its weight, labelled.
  void ShowVoteTally(const controller::VoteTally& tally, const VoteFigureTerms& terms);
  // The outcome by the vote's majority rule on the summary page (empty: none).
  void SetVoteOutcome(const QString& outcome, const QString& reasoning);
  // Back to no figures, with the vote time shown as time left. The matter stays: it changes
  // only when the operator gives another.
  void ResetVotePage(int voteSeconds);
  display::SeatViewBox& SeatView();

  // ---- Looks.
  const display::DisplayProperties& Properties() const { return properties_; }
  display::DisplayProperties CaptureDisplayProperties() const { return properties_; }
  // Applies the group's record; with save writes the group's values to the settings.
  void ApplyDisplayProperties(display::DisplayGroup group, const display::DisplayProperties& properties,
                              bool save);
  void RelayoutDisplay();

  // ---- The configuration dialog's preview.
  // The three tables show the sample rows and the texts sample texts; what they showed is
  // kept. Clearing gives the tables their lists and the texts what they showed back.
  void SetPreviewMode(QAbstractItemModel* speakerSamples, QAbstractItemModel* voteSamples);
  void ClearPreviewMode();
  bool PreviewMode() const { return preview_; }

  // ---- Showing.
  // Shows the window: full-screen on the audience's screen when there is one.
  void Present();
  // The operator's window: the display keeps off its screen.
  void SetOperatorWindow(QWidget* window) { operatorWindow_ = window; }
  // While the program closes, hiding keeps the shown state for the next start.
  void SetProgramClosing(bool closing) { closing_ = closing; }

  display::SpeakerQueuePage& SpeakerPage() { return *speakerPage_; }
  display::VoteResultPage& VotePage() { return *votePage_; }
  display::WelcomePage& GreetingPage() { return *welcomePage_; }

 signals:
  // The operator closed the window by hand (the menu entry loses its mark).
  void closedByHand();
  void shownChanged(bool shown);
  // The page, the vote view, a text of ShownContent() or a look changed.
  void contentChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Full-screen on the audience's screen when there is one, else a normal window.
  void FollowScreens();
  QScreen* AudienceScreen() const;

  settings::SettingsStore& store_;
  display::DisplayProperties properties_;
  Shown shown_;
  QStackedWidget* notebook_ = nullptr;
  display::SpeakerQueuePage* speakerPage_ = nullptr;
  display::VoteResultPage* votePage_ = nullptr;
  display::VoteTimePage* timePage_ = nullptr;
  display::WelcomePage* welcomePage_ = nullptr;
  display::VoteSummaryPage* summaryPage_ = nullptr;
  QWidget* operatorWindow_ = nullptr;
  bool closing_ = false;
  bool onAudienceScreen_ = false;
  bool preview_ = false;
  std::vector<std::pair<QLabel*, QString>> textsBeforePreview_;
};
