/*
 * Implements the audience window: five pages in a stack whose indices follow the Page enum. The
 * setters forward texts and figures to the pages, record what is visible in shown_ and emit
 * contentChanged. Looks are held in properties_, read from the settings at construction and
 * replaced one group at a time. FollowScreens switches between full-screen on a screen other than
 * the operator's and a normal window. The normal window's place is saved to and restored from the
 * settings around that switch and on hiding.
 */
#include "display/audience_display.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "display/display_pages.h"
#include "display/seat_view_box.h"
#include "display/speaker_queue_page.h"
#include "display/vote_bar_graph.h"
#include "display/vote_figures.h"
#include "display/vote_result_page.h"
#include "platform/paths.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"
#include "settings/window_place.h"

using namespace display;

namespace display {

// Returns the first index other than operatorIndex, but only when there are at least two screens.
// For example, count 2 with operator 0 gives 1, and count 1 gives -1. With count 3 and an operator
// screen missing from the list (-1), the result is 0.
int AudienceScreenIndex(int count, int operatorIndex) {
  for (int i = 0; i < count; ++i)
    if (i != operatorIndex) return count > 1 ? i : -1;
  return -1;
}

}  // namespace display

AudienceDisplay::AudienceDisplay(settings::SettingsStore& store, QWidget* parent) : QWidget(parent, Qt::Window), store_(store) {
  setObjectName(QStringLiteral("DisplayForm"));
  setWindowTitle(QStr(3000));
  setMinimumSize(550, 350);
  notebook_ = new QStackedWidget(this);
  notebook_->setObjectName(QStringLiteral("DisplayNotebook"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(notebook_);
  speakerPage_ = new SpeakerQueuePage(store_);
  votePage_ = new VoteResultPage;
  timePage_ = new VoteTimePage;
  welcomePage_ = new WelcomePage;
  summaryPage_ = new VoteSummaryPage;
  // The order of addition sets the stack indices, so it must match the Page enum: speaker 0, vote
  // 1, time 2, welcome 3, summary 4.
  for (QWidget* page : {static_cast<QWidget*>(speakerPage_), static_cast<QWidget*>(votePage_),
                        static_cast<QWidget*>(timePage_), static_cast<QWidget*>(welcomePage_),
                        static_cast<QWidget*>(summaryPage_)})
    notebook_->addWidget(page);

  properties_ = ReadDisplayProperties(store_);
  // Pushes every stored look onto its page without writing back what was just read.
  for (DisplayGroup group : kAllDisplayGroups) ApplyDisplayProperties(group, properties_, false);
  resize(800, 600);
  windowplace::Restore(store_, settings::kDisplayFormPlace, *this);
  // The stack starts on its first page (the speaker queue), so this call really switches pages and
  // records the welcome page in shown_.
  ShowPage(kWelcomePage);

  // A screen plugged in or out: the display moves to the audience's screen or back.
  for (auto signal : {&QGuiApplication::screenAdded, &QGuiApplication::screenRemoved})
    connect(qApp, signal, this, [this] {
      // A hidden display is left alone; Present places it when it is next shown.
      if (isVisible()) FollowScreens();
    });
  connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] {
    if (isVisible()) FollowScreens();
  });
}

AudienceDisplay::~AudienceDisplay() = default;

void AudienceDisplay::ShowPage(int page) {
  // Out-of-range pages and the page already in front are ignored, so a repeat emits no
  // contentChanged.
  if (page < 0 || page >= notebook_->count() || page == notebook_->currentIndex()) return;
  notebook_->setCurrentIndex(page);
  shown_.page = page;
  emit contentChanged();
}

int AudienceDisplay::CurrentPage() const { return notebook_->currentIndex(); }

// Only the result page's own views (0, 1, 4) are recorded in shown_.voteView; 2 and 3 only switch
// pages. A real switch can emit contentChanged twice, once here and once in ShowPage.
void AudienceDisplay::ShowVoteView(int view) {
  if (view == 0 || view == 1 || view == 4) {
    shown_.voteView = view;
    emit contentChanged();
  }
  switch (view) {
    case 0: votePage_->ShowView(VoteResultPage::kTableView); ShowPage(kVoteResultPage); break;
    case 1: votePage_->ShowView(VoteResultPage::kBarGraphView); ShowPage(kVoteResultPage); break;
    case 2: ShowPage(kVoteTimePage); break;
    case 3: ShowPage(kVoteSummaryPage); break;
    case 4: votePage_->ShowView(VoteResultPage::kSeatView); ShowPage(kVoteResultPage); break;
    default: break;
  }
}

// ---- The main window ---------------------------------------------------------------------

void AudienceDisplay::SetListSources(const controller::ListSnapshot* speakers,
                                  const controller::ListSnapshot* replies) {
  // The rows read from these snapshots; SpeakerListChanged and ReplyListChanged then refresh them
  // with the new counts.
  speakerPage_->SpeakerRows().SetSource(speakers);
  speakerPage_->ReplyRows().SetSource(replies);
}

void AudienceDisplay::SpeakerListChanged(int count) {
  speakerPage_->SpeakerRows().Refresh(count);
  speakerPage_->SetSpeakerCount(count);
}

void AudienceDisplay::ReplyListChanged(int count) {
  speakerPage_->ReplyRows().Refresh(count);
  speakerPage_->SetReplyCount(count);
}

void AudienceDisplay::SetCurrentSpeakers(const QString& speakers) {
  speakerPage_->SetCurrentSpeakers(speakers);
  shown_.currentSpeakers = speakers;
  emit contentChanged();
}

void AudienceDisplay::SetReplyFunction(bool on, bool showReplyList) { speakerPage_->SetReplyFunction(on, showReplyList); }

// ---- The meeting dashboard ---------------------------------------------------------------

void AudienceDisplay::SetMatter(const QString& matter) {
  speakerPage_->SetMatter(matter);
  votePage_->SetMatter(matter);
  // Sets both the meeting matter and the vote matter; SetVoteMatter later changes only the vote
  // matter.
  shown_.matter = shown_.voteMatter = matter;
  emit contentChanged();
}

// shown_ and the signal are updated before the picture is loaded, whichever file ends up shown.
void AudienceDisplay::ShowGreetingPicture(Greeting greeting) {
  shown_.greeting = greeting;
  emit contentChanged();
  const welcomeproperty& w = properties_.welcome;
  const QString& chosen = greeting == Greeting::Welcome ? w.welcomeImage : w.goodbyeImage;
  if (chosen.isEmpty()) {
    // The program folder's DefWelc.bmp, else the one built into the program.
    const QString own = paths::ProgramFolder() + QStringLiteral("/DefWelc.bmp");
    // The default picture is always shown transparent; a file in the program folder takes
    // precedence over the built-in resource.
    welcomePage_->ShowPicture(QFileInfo::exists(own) ? own : QStringLiteral(":/display/DefWelc.bmp"), true);
    return;
  }
  // The transparency flag is picked by the same greeting as the file.
  welcomePage_->ShowPicture(chosen,
                            greeting == Greeting::Welcome ? w.welcomeImageTransparent : w.goodbyeImageTransparent);
}

void AudienceDisplay::SetWelcomeText(const QString& text) {
  welcomePage_->SetText(text);
  shown_.welcomeText = text;
  emit contentChanged();
}

void AudienceDisplay::SetPictureProblemHandler(std::function<void(const QString&)> handler) {
  welcomePage_->problem = std::move(handler);
}

// ---- The vote dashboard ------------------------------------------------------------------

void AudienceDisplay::SetVoteSource(const controller::VoteJob* job, const QString& absentText) {
  votePage_->VoteRows().SetSource(job, absentText, QStr(17903));
}

void AudienceDisplay::RebuildVoteList() { votePage_->VoteRows().RebuildRows(); }

void AudienceDisplay::SetVoteMatter(const QString& matter) {
  votePage_->SetMatter(matter);
  shown_.voteMatter = matter;
  emit contentChanged();
}

void AudienceDisplay::SetVoteDescriptions(const QString& yes, const QString& no) { votePage_->SetDescriptions(yes, no); }

// The vote result page and the vote time page show the same formatted text.
void AudienceDisplay::SetVoteTimeLeft(int seconds) {
  const QString text = FormatMinSec(seconds);
  votePage_->SetTimeLeft(text);
  timePage_->SetTimeLeft(text);
}

// Every weight is formatted with terms.weightDecimals. The summary lines go yes, no, abstain, not
// voted, absent, and not voted is blank when those voters are counted as absent.
void AudienceDisplay::ShowVoteTally(const controller::VoteTally& tally, const VoteFigureTerms& terms) {
  const int weightDecimals = terms.weightDecimals;
  votePage_->SetWeightsInUse(terms.weightsInUse);
  votePage_->SetWeights(FormatWeight(tally.yesWeight, weightDecimals), FormatWeight(tally.abstainWeight, weightDecimals),
                        FormatWeight(tally.noWeight, weightDecimals));
  // Casts the count to int, whatever its type in the tally.
  const auto line = [&](auto count, float weight) {
    return CountAndWeight(static_cast<int>(count), weight, weightDecimals, terms.weightsInUse);
  };
  summaryPage_->SetValues({line(tally.yesCount, tally.yesWeight), line(tally.noCount, tally.noWeight),
                           line(tally.abstainCount, tally.abstainWeight),
                           terms.notVotedAreAbsent ? QString() : QString::number(tally.notVoted),
                           QString::number(terms.absent)});
  votePage_->BarGraph().SetTotalWeight(FormatWeight(tally.totalWeight, weightDecimals));
  // Passes the weights in yes, abstain, no order and hands the three results to the bar graph in
  // that same order.
  const auto percents = MeterPercents(tally.yesWeight, tally.abstainWeight, tally.noWeight, tally.totalWeight);
  votePage_->BarGraph().SetPercents(percents[0], percents[1], percents[2]);
  votePage_->VoteRows().RefreshResults();
}

void AudienceDisplay::SetVoteOutcome(const QString& outcome, const QString& reasoning) {
  summaryPage_->SetOutcome(outcome, reasoning);
}

// Zeros every figure except the total weight, which is blank. The time left shows the whole vote
// time, and the matter is not touched.
void AudienceDisplay::ResetVotePage(int voteSeconds) {
  summaryPage_->SetOutcome(QString(), QString());
  votePage_->SetDescriptions(QString(), QString());
  votePage_->SetWeights(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
  votePage_->BarGraph().SetTotalWeight(QString());
  votePage_->BarGraph().SetPercents(0, 0, 0);
  const QString zero = QStringLiteral("0");
  summaryPage_->SetValues({zero, zero, zero, zero, zero});
  SetVoteTimeLeft(voteSeconds);
  votePage_->SeatView().ResetSeatVotes();
}

SeatViewBox& AudienceDisplay::SeatView() { return votePage_->SeatView(); }

// ---- Looks -------------------------------------------------------------------------------

void AudienceDisplay::ApplyDisplayProperties(DisplayGroup group, const DisplayProperties& properties, bool save) {
  switch (group) {
    case DisplayGroup::SpeakerList: properties_.speakerList = properties.speakerList; break;
    case DisplayGroup::VoteHeader: properties_.voteHeader = properties.voteHeader; break;
    case DisplayGroup::VoteTime: properties_.voteTime = properties.voteTime; break;
    case DisplayGroup::Welcome: properties_.welcome = properties.welcome; break;
    case DisplayGroup::VoteSummary: properties_.voteSummary = properties.voteSummary; break;
  }
  if (save) WriteDisplayProperties(store_, group, properties_);
  switch (group) {
    case DisplayGroup::SpeakerList: speakerPage_->SetLook(properties_.speakerList); break;
    case DisplayGroup::VoteHeader: votePage_->SetLook(properties_.voteHeader); break;
    case DisplayGroup::VoteTime: timePage_->SetLook(properties_.voteTime); break;
    case DisplayGroup::Welcome: welcomePage_->SetLook(properties_.welcome); break;
    case DisplayGroup::VoteSummary: summaryPage_->SetLook(properties_.voteSummary); break;
  }
  emit contentChanged();
}

void AudienceDisplay::RelayoutDisplay() {
  speakerPage_->Relayout();
  votePage_->Relayout();
  timePage_->Relayout();
  welcomePage_->Relayout();
  summaryPage_->Relayout();
}

// ---- Showing -----------------------------------------------------------------------------

QScreen* AudienceDisplay::AudienceScreen() const {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* operatorScreen = operatorWindow_ ? operatorWindow_->screen() : QGuiApplication::primaryScreen();
  const int index = AudienceScreenIndex(static_cast<int>(screens.size()), static_cast<int>(screens.indexOf(operatorScreen)));
  return index < 0 ? nullptr : screens[index];
}

// With an audience screen FollowScreens already shows the window full-screen; otherwise it is
// shown as a normal window. It is raised either way.
void AudienceDisplay::Present() {
  FollowScreens();
  if (!onAudienceScreen_) show();
  raise();
}

void AudienceDisplay::FollowScreens() {
  QScreen* audience = AudienceScreen();
  if (audience) {
    // Before the first switch to full-screen, the visible normal window's place is saved so it can
    // be restored later.
    if (!onAudienceScreen_ && isVisible() && !isFullScreen()) windowplace::Save(store_, settings::kDisplayFormPlace, *this);
    onAudienceScreen_ = true;
    // setScreen needs the native window, which create() makes if the widget was never shown.
    if (!windowHandle()) create();
    windowHandle()->setScreen(audience);
    setGeometry(audience->geometry());
    showFullScreen();
    return;
  }
  // Acts only when leaving the audience screen; a window that was already normal is left where it
  // is.
  if (onAudienceScreen_) {
    // Back to one screen: a normal window at the operator's place for it.
    onAudienceScreen_ = false;
    const bool shown = isVisible();
    // showNormal makes the window visible, so a window that was hidden before is hidden again
    // after its place is restored.
    showNormal();
    windowplace::Restore(store_, settings::kDisplayFormPlace, *this);
    if (!shown) hide();
  }
}

void AudienceDisplay::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // While the program is closing (closing_ set), no closedByHand is emitted.
  if (!closing_) emit closedByHand();
}

void AudienceDisplay::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  emit shownChanged(true);
}

void AudienceDisplay::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The place of the normal window is kept; full-screen on the audience's screen is not a place.
  if (!onAudienceScreen_ && !isFullScreen()) windowplace::Save(store_, settings::kDisplayFormPlace, *this);
  // Emitted after the place is saved, on every hide.
  emit shownChanged(false);
}
