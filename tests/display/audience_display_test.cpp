// The audience display: what each page shows for what its feeders give it, the greeting
// pictures, the column widths, the seat view's centring and repaints kept to the list.

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <memory>

#include "controller/fake_link.h"
#include "controller/vote_job.h"
#include "display/audience_display.h"
#include "display/display_pages.h"
#include "display/seat_view_box.h"
#include "display/speaker_queue_page.h"
#include "display/vote_bar_graph.h"
#include "platform/qt_strings.h"
#include "settings/settings_store.h"

namespace {

// Each row holds the name, "Org " + name, "Member", an empty string and 0. The tests read column 0
// as the name and column 1 as the organisation.
controller::ListSnapshot::Rows Rows(std::initializer_list<const char*> names) {
  controller::ListSnapshot::Rows rows;
  for (const char* name : names) rows.push_back({name, std::string("Org ") + name, "Member", "", 0});
  return rows;
}

// Each test gets a fresh temporary directory with its own settings file, so values saved by one
// test are not read by another.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The C locale fixes the decimal point, so weights read "7.0" and "12.5" on any host.
    QLocale::setDefault(QLocale::c());
    store_ = std::make_unique<settings::SettingsStore>(dir_.filePath(QStringLiteral("settings.conf")));
    form_ = std::make_unique<AudienceDisplay>(*store_);
    // The display reads its lists from these two snapshots; a test publishes rows into them and
    // then notifies the display.
    form_->SetListSources(&speakers_, &replies_);
    form_->resize(1024, 768);
  }
  // A missing label gives a visible "<no name>" value, so a wrong name fails the comparison
  // instead of dereferencing null.
  QString Text(const char* name) const {
    auto* label = form_->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
  }
  // Returns nullptr when no table has the name.
  QTableView* Table(const char* name) const { return form_->findChild<QTableView*>(QString::fromLatin1(name)); }
  // Reads a cell's display text from the table's model.
  static QString Cell(QTableView* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
  }

  QTemporaryDir dir_;
  std::unique_ptr<settings::SettingsStore> store_;
  controller::ListSnapshot speakers_, replies_;
  // Declared last so it is destroyed first: the display holds the store and both snapshots, which
  // must outlive it.
  std::unique_ptr<AudienceDisplay> form_;
};

// Every case feeds the same form in turn, and the caption cases feed nothing, checking only the
// fixed texts. SetMatter fills both matter labels, and a later SetVoteMatter overwrites only the
// vote header. 75 seconds reads "1 min 15 s".
TEST_F(DisplayTest, EachPageShowsWhatItsFeedersGive) {
  const struct {
    const char* what;
    std::function<void(AudienceDisplay&)> feed;
    const char* label;
    QString shown;
  } cases[] = {
      {"speaker count", [](AudienceDisplay& f) { f.SpeakerListChanged(0); }, "NumberOfSpeakersInQueueLabel", "0"},
      {"reply count", [](AudienceDisplay& f) { f.ReplyListChanged(0); }, "NumberOfReplicatesLabel", "0"},
      {"current speakers", [](AudienceDisplay& f) { f.SetCurrentSpeakers("Anna Aho, Bo Berg"); },
       "CurrentSpeakersLabel", "Anna Aho, Bo Berg"},
      {"matter on the speaker page", [](AudienceDisplay& f) { f.SetMatter("3. Budget"); }, "MatterLabel", "3. Budget"},
      {"matter over the vote", [](AudienceDisplay& f) { f.SetMatter("3. Budget"); }, "VoteHeaderVoteMatterLabel",
       "3. Budget"},
      {"vote matter alone", [](AudienceDisplay& f) { f.SetVoteMatter("Motion"); }, "VoteHeaderVoteMatterLabel",
       "Motion"},
      {"time left in the header", [](AudienceDisplay& f) { f.SetVoteTimeLeft(75); }, "VoteTimeLeftLabel",
       "1 min 15 s"},
      {"time left in large type", [](AudienceDisplay& f) { f.SetVoteTimeLeft(75); }, "VoteShowTimeTimeLabel",
       "1 min 15 s"},
      {"yes description", [](AudienceDisplay& f) { f.SetVoteDescriptions("For", "Against"); },
       "VoteHeaderYesVoteDescription", "For"},
      {"no description", [](AudienceDisplay& f) { f.SetVoteDescriptions("For", "Against"); },
       "VoteHeaderNoVoteDescription", "Against"},
      {"welcome text", [](AudienceDisplay& f) { f.SetWelcomeText("Tervetuloa"); }, "WelcomeLabel", "Tervetuloa"},
      {"captions", [](AudienceDisplay&) {}, "NowSpeaksLabel", QStr(3424)},
      {"summary caption", [](AudienceDisplay&) {}, "SummaryAbsentVoteCaption", QStr(3464)},
  };
  for (const auto& c : cases) {
    c.feed(*form_);
    EXPECT_EQ(Text(c.label), c.shown) << c.what;
  }
}

// The rows come from the snapshot, while the count label and table size follow the number given
// with the notice.
TEST_F(DisplayTest, ListsShowTheNewestSnapshotWithTheNoticesCount) {
  speakers_.Publish(Rows({"Aho", "Berg", "Carr"}));
  form_->SpeakerListChanged(3);
  replies_.Publish(Rows({"Dahl"}));
  form_->ReplyListChanged(1);
  QTableView* speakers = Table("SpeakerListTable");
  ASSERT_EQ(speakers->model()->rowCount(), 3);
  EXPECT_EQ(Cell(speakers, 0, 0), "Aho");
  EXPECT_EQ(Cell(speakers, 2, 1), "Org Carr");
  // Row numbers in the vertical header start at 1, so row index 2 is headed 3.
  EXPECT_EQ(speakers->model()->headerData(2, Qt::Vertical).toInt(), 3);
  EXPECT_EQ(Text("NumberOfSpeakersInQueueLabel"), "3");
  EXPECT_EQ(Cell(Table("ReplyListTable"), 0, 0), "Dahl");
  // A shorter list after a change, and an empty one.
  speakers_.Publish(Rows({"Carr"}));
  form_->SpeakerListChanged(1);
  EXPECT_EQ(speakers->model()->rowCount(), 1);
  EXPECT_EQ(Cell(speakers, 0, 0), "Carr");
  // The snapshot still holds one row, yet a notice with count 0 empties the table.
  form_->SpeakerListChanged(0);
  EXPECT_EQ(speakers->model()->rowCount(), 0);
  EXPECT_EQ(Text("NumberOfSpeakersInQueueLabel"), "0");
}

TEST_F(DisplayTest, VoteFiguresFillHeaderMetersAndSummary) {
  controller::VoteTally tally;
  tally.yesWeight = 7;
  tally.noWeight = 5;
  tally.abstainWeight = 0.5f;
  tally.totalWeight = 12.5f;
  tally.yesCount = 5;
  tally.noCount = 4;
  tally.abstainCount = 1;
  tally.notVoted = 2;
  // The weights have one decimal: every weight has one. Weights in use: the summary's voting
  // lines give count and weight, and with the not voted and the absent sum to the voters.
  form_->ShowVoteTally(tally, {3, 1, true, false});
  EXPECT_EQ(Text("YesVoteHeaderLabel"), QStr(18587));
  EXPECT_EQ(Text("YesVoteWeightLabel"), "7.0");
  EXPECT_EQ(Text("NoVoteWeightLabel"), "5.0");
  EXPECT_EQ(Text("AbstainVoteWeightLabel"), "0.5");
  EXPECT_EQ(Text("TotalVoteWeightLabel"), "12.5");
  // QStr(18585) takes the count and then the weight text, as in "5" and "7.0".
  EXPECT_EQ(Text("SummaryYesVoteResult"), QStr(18585).arg(5).arg("7.0"));
  EXPECT_EQ(Text("SummaryAbstainVoteResult"), QStr(18585).arg(1).arg("0.5"));
  EXPECT_EQ(Text("SummaryNotVotedVoteResult"), "2");
  EXPECT_EQ(Text("SummaryAbsentVoteResult"), "3");
  EXPECT_FALSE(form_->findChild<QLabel*>(QStringLiteral("SummaryNotVotedVoteResult"))->isHidden());
  // Without weights the lines are counts; the not voted counted as absent have no line.
  form_->ShowVoteTally(tally, {5, 0, false, true});
  // Without weights the header switches to another text and the summary lines show bare counts.
  EXPECT_EQ(Text("YesVoteHeaderLabel"), QStr(3052));
  EXPECT_EQ(Text("SummaryYesVoteResult"), "5");
  EXPECT_EQ(Text("SummaryAbsentVoteResult"), "5");
  EXPECT_TRUE(form_->findChild<QLabel*>(QStringLiteral("SummaryNotVotedVoteResult"))->isHidden());
  const auto percent = [this](const char* name) {
    return form_->findChild<display::VoteMeter*>(QString::fromLatin1(name))->Percent();
  };
  // The meters are shares of the total weight: 7 / 12.5 = 56 %, 5 / 12.5 = 40 %, 0.5 / 12.5 = 4 %.
  EXPECT_EQ(percent("YesVoteOvcMeter"), 56);
  EXPECT_EQ(percent("NoVoteOvcMeter"), 40);
  EXPECT_EQ(percent("AbstainVoteOvcMeter"), 4);
  // Whole weights: no decimals; two of three rounds to 67 %, as a table shows it.
  tally = {};
  tally.yesWeight = 2;
  tally.totalWeight = 3;
  form_->ShowVoteTally(tally, {});
  // All weights whole, so no decimal is shown.
  EXPECT_EQ(Text("YesVoteWeightLabel"), "2");
  // Two of three is 66.7 %, rounded up to 67.
  EXPECT_EQ(percent("YesVoteOvcMeter"), 67);
  // Thirds cast whole: the three meters sum to 100, each within one of its share.
  tally = {};
  tally.yesWeight = tally.abstainWeight = tally.noWeight = 1;
  tally.totalWeight = 3;
  form_->ShowVoteTally(tally, {});
  // Rounding each third alone would give 33 + 33 + 33 = 99; the display must make the three meters
  // reach 100.
  EXPECT_EQ(percent("YesVoteOvcMeter") + percent("AbstainVoteOvcMeter") + percent("NoVoteOvcMeter"), 100);
  // The reset puts 0 in the weights, empties the total and shows the 90 seconds given as "1 min 30
  // s", with the meters back at zero.
  form_->ResetVotePage(90);
  EXPECT_EQ(Text("YesVoteWeightLabel"), "0");
  EXPECT_EQ(Text("TotalVoteWeightLabel"), "");
  EXPECT_EQ(Text("VoteShowTimeTimeLabel"), "1 min 30 s");
  EXPECT_EQ(percent("YesVoteOvcMeter"), 0);
}

// Each vote view number picks both the display page and the index of the VoteNotebook stack. Views
// 0, 1, 4 and 5 share the result page and differ only in the notebook index.
TEST_F(DisplayTest, VoteViewsChooseThePageAndTheNotebooksView) {
  auto* notebook = form_->findChild<QStackedWidget*>(QStringLiteral("VoteNotebook"));
  const struct {
    int view, page, notebookView;
  } cases[] = {{0, AudienceDisplay::kVoteResultPage, 0}, {1, AudienceDisplay::kVoteResultPage, 1},
               {2, AudienceDisplay::kVoteTimePage, 1},   {3, AudienceDisplay::kVoteSummaryPage, 1},
               {4, AudienceDisplay::kVoteResultPage, 2}, {5, AudienceDisplay::kVoteResultPage, 2}};
  EXPECT_EQ(form_->CurrentPage(), AudienceDisplay::kWelcomePage);  // at creation
  for (const auto& c : cases) {
    form_->ShowVoteView(c.view);
    EXPECT_EQ(form_->CurrentPage(), c.page) << c.view;
    EXPECT_EQ(notebook->currentIndex(), c.notebookView) << c.view;
  }
}

// Three seats, each of them a voter of weight 1. presentVoters pairs list only the first and
// third, so the second counts as absent.
TEST_F(DisplayTest, VoteTableShowsEveryVoterWithResultOrAbsence) {
  seats::SeatSnapshot snapshot;
  seats::SeatList list;
  for (int i = 0; i < 3; ++i) {
    seats::seatinfo seat;
    seat.name = "Voter " + std::to_string(i + 1);
    seat.voteWeight = 1;
    seat.seatNumber = i + 1;
    list.seats.push_back(seat);
    list.voters.push_back(i);
  }
  list.presentVoters = {{0, 0}, {2, 2}};  // the second voter is absent
  snapshot.Publish(std::move(list));
  testlink::FakeLink link;
  testlink::NoticeRecorder notices;
  controller::EngineSettings settings;
  const std::vector<std::string> texts = {"Ei ole äänestänyt", "Ei", "Tyhjää", "Kyllä", "Suljettu", "Poissa"};
  // The empty callback and the texts complete the job's construction; the table reads its rows
  // from this job.
  controller::VoteJob job(link, notices, snapshot, settings, [] {}, texts);
  // Absent voters show the text given here in column 0, with the voter's name in column 1.
  form_->SetVoteSource(&job, QStringLiteral("Poissa"));
  QTableView* table = Table("VoteListTable");
  ASSERT_EQ(table->model()->rowCount(), 3);
  EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), QStr(3350));
  // A present voter whose vote has not been read shows the text of QStr(17903).
  EXPECT_EQ(Cell(table, 0, 0), QStr(17903));  // present, not read yet
  EXPECT_EQ(Cell(table, 1, 0), "Poissa");
  EXPECT_EQ(Cell(table, 1, 1), "Voter 2");
  EXPECT_EQ(Cell(table, 2, 0), QStr(17903));
}

// The picture problem handler collects every report, so the test can count how often a missing
// file is reported.
TEST_F(DisplayTest, GreetingPictureMissingShowsTheTextAloneAndSaysSoOnce) {
  QStringList said;
  form_->SetPictureProblemHandler([&said](const QString& message) { said << message; });
  auto properties = form_->Properties();
  const QString missing = dir_.filePath(QStringLiteral("nowhere.png"));
  properties.welcome.welcomeImage = missing;
  // The last argument true saves the group to the settings store, which the test reads back below.
  form_->ApplyDisplayProperties(display::DisplayGroup::Welcome, properties, true);
  form_->show();
  form_->ShowGreetingPicture(AudienceDisplay::Greeting::Welcome);
  form_->ShowGreetingPicture(AudienceDisplay::Greeting::Welcome);
  // The same missing file is shown twice but reported only once.
  ASSERT_EQ(said.size(), 1);
  EXPECT_TRUE(said[0].contains(missing));
  EXPECT_FALSE(form_->findChild<QLabel*>(QStringLiteral("GreetingsImage"))->isVisible());
  EXPECT_TRUE(form_->findChild<QLabel*>(QStringLiteral("WelcomeLabel"))->isVisible());
  EXPECT_EQ(store_->Read(settings::kDisplayWPWelcomeImage), missing);  // saved with the group
  // No goodbye picture chosen: the default one.
  form_->ShowGreetingPicture(AudienceDisplay::Greeting::Goodbye);
  // With no goodbye picture chosen, the default picture of 480 by 200 is shown, and no new report
  // is made.
  EXPECT_EQ(form_->GreetingPage().Picture().size(), QSize(480, 200));
  EXPECT_EQ(said.size(), 1);
}

TEST_F(DisplayTest, SpeakerTablesShareTheWidthByTheReplyFunction) {
  form_->show();
  // Waiting for exposure lets the layout settle, so the widths read below are the final ones.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  QTableView* speakers = Table("SpeakerListTable");
  QTableView* replies = Table("ReplyListTable");
  const int width = form_->SpeakerPage().width();
  // Without the reply function the speaker table takes the whole page width, and the reply table
  // and its count label are hidden.
  form_->SetReplyFunction(false, true);
  EXPECT_EQ(speakers->width(), width);
  EXPECT_FALSE(replies->isVisibleTo(&form_->SpeakerPage()));
  EXPECT_FALSE(form_->findChild<QLabel*>(QStringLiteral("NumberOfReplicatesLabel"))->isVisibleTo(form_.get()));
  form_->SetReplyFunction(true, true);
  // With replies on, the two tables split the page: on a 1024-wide page the speaker table is 512
  // wide.
  EXPECT_EQ(speakers->width(), width / 2);
  EXPECT_TRUE(replies->isVisibleTo(&form_->SpeakerPage()));
  // Automatic widths: the three columns share what the row-number column leaves.
  const int each = (speakers->width() - speakers->verticalHeader()->width() - 8) / 3;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(speakers->horizontalHeader()->sectionSize(c), each);
  // The operator's widths: none stored gives 50 pixels each.
  auto properties = form_->Properties();
  properties.speakerList.automaticColumnWidth = false;
  form_->ApplyDisplayProperties(display::DisplayGroup::SpeakerList, properties, false);
  EXPECT_EQ(speakers->verticalHeader()->width(), 50);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(speakers->horizontalHeader()->sectionSize(c), 50);
  // A dragged column is kept.
  speakers->horizontalHeader()->resizeSection(1, 120);
  // Dragging section 1 to 120 pixels stores 120 under DisplaySLColumnWidth(2).
  EXPECT_EQ(store_->Read(settings::DisplaySLColumnWidth(2)), 120);
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  // Returning false lets every event reach the watched widget; the filter only counts paints.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(DisplayTest, ListUpdateRepaintsTheListOnly) {
  speakers_.Publish(Rows({"Aho", "Berg"}));
  form_->SpeakerListChanged(2);
  form_->ShowPage(AudienceDisplay::kSpeakerQueuePage);
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  // Flushes the paints caused by showing the window, so the counters see only what the list update
  // causes.
  QCoreApplication::processEvents();
  PaintCounter table, rest;
  // Table cells paint on the viewport, not on the table widget, so the filter goes there.
  Table("SpeakerListTable")->viewport()->installEventFilter(&table);
  for (const char* name : {"SpeakerQueueHeaderPanel", "SpeakerQueueFooterPanel", "MatterLabel",
                           "CurrentSpeakersLabel", "NumberOfSpeakersInQueueLabel"})
    form_->findChild<QWidget*>(QString::fromLatin1(name))->installEventFilter(&rest);
  // Same count, new order: only the cells change.
  speakers_.Publish(Rows({"Berg", "Aho"}));
  form_->SpeakerListChanged(2);
  // QTRY_VERIFY keeps processing events until the table has painted or its timeout passes.
  QTRY_VERIFY(table.paints > 0);
  // A second pass lets any stray repaint of the other widgets arrive before they are checked for
  // zero.
  QCoreApplication::processEvents();
  EXPECT_EQ(rest.paints, 0);
}

TEST_F(DisplayTest, SeatViewIsCentredAndStaysCentred) {
  display::SeatViewBox& box = form_->SeatView();
  box.resize(200, 100);
  // Seat number 1 gets two objects, present and yes, placed 400 apart horizontally and 20 apart
  // vertically.
  auto& seat = box.Seats().emplace(1, seatviews::ViewSeat(&box.Canvas(), false)).first->second;
  seat.SetVisible(true);
  ASSERT_TRUE(seat.SetShape(seatviews::kPresentObject, seatviews::kSquare));
  ASSERT_TRUE(seat.SetXPos(seatviews::kPresentObject, 1000));
  ASSERT_TRUE(seat.SetYPos(seatviews::kPresentObject, 40));
  ASSERT_TRUE(seat.SetShape(seatviews::kYesObject, seatviews::kSquare));
  ASSERT_TRUE(seat.SetXPos(seatviews::kYesObject, 1400));
  ASSERT_TRUE(seat.SetYPos(seatviews::kYesObject, 60));
  // Running the centring twice checks that a second call leaves the seat where the first put it.
  for (int run = 0; run < 2; ++run) {
    box.CentreSeatView();
    // The extent 400 wide in a box 200 wide: from -100 to 300; 20 high in 100: 40 to 60.
    EXPECT_EQ(seat.SmallestX(), -100);
    EXPECT_EQ(seat.LargestX(), 300);
    EXPECT_EQ(seat.SmallestY(), 40);
  }
}

}  // namespace

// What each present voter's seat shows: in an open vote its choice; in a closed vote only
// whether it has voted, in the one look chosen for it, so that a yes and a no look the same.
TEST_F(DisplayTest, SeatViewShowsChoicesOnlyInAnOpenVote) {
  display::SeatViewBox& box = form_->SeatView();
  seats::SeatList list;
  // Seat 4 is also marked as badly read.
  const std::uint8_t codes[] = {3, 1, 0, 2};  // yes, no, not voted, abstain read badly
  for (int i = 0; i < 4; ++i) {
    seats::seatinfo seat;
    seat.seatNumber = i + 1;
    seat.voteCode.Set(codes[i]);
    seat.badReading.Set(i == 3 ? 1 : 0);
    list.seats.push_back(seat);
    list.voters.push_back(i);
    list.presentVoters.push_back({i, i});
    // Each seat's view is keyed by its seat number, 1 to 4.
    auto& view = box.Seats().emplace(i + 1, seatviews::ViewSeat(&box.Canvas(), false)).first->second;
    view.SetVisible(true);
    // Every object is given a shape so that any of them can be lit.
    for (int k = 0; k < seatviews::kObjectCount; ++k) ASSERT_TRUE(view.SetShape(k, seatviews::kSquare));
  }
  // All four seats are present voters.
  box.SetPresentVoters(list);
  // Per seat: present, yes, no, abstain on; present blinking.
  using States = std::array<std::array<bool, 5>, 4>;
  // Collects, for seats 1 to 4, the on flags of objects 0 to 3 and the blink flag of the present
  // object.
  const auto shown = [&box] {
    States s{};
    for (unsigned n = 1; n <= 4; ++n) {
      const seatviews::ViewSeat& seat = box.Seats().at(n);
      for (int k = 0; k < 4; ++k) s[n - 1][static_cast<std::size_t>(k)] = seat.Object(k).on;
      s[n - 1][4] = seat.Object(seatviews::kPresentObject).blink;
    }
    return s;
  };
  const struct {
    const char* name;
    std::optional<int> closedLook;
    States expected;
  } cases[] = {
      {"open", std::nullopt,
       {{{1, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 1, 1}}}},
      {"closed, present look", seatviews::kPresentObject,
       {{{1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}}}},
      {"closed, no object's look", seatviews::kNoObject,
       {{{1, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the lights of the previous case so none carry over.
    box.ResetSeatVotes();
    box.ShowSeatVotes(list, false, c.closedLook, true);
    EXPECT_EQ(shown(), c.expected);
    // The signs inside lit objects tell a choice only in an open vote.
    for (unsigned n = 1; n <= 4; ++n)
      for (int k = 0; k < 4; ++k) {
        // Takes the mark that object k shows in its current on state.
        const auto mark = seatviews::MarkOf(box.Canvas().Marks(), k, box.Seats().at(n).Object(k).on);
        const bool choice = mark == seatviews::StateMark::kYes || mark == seatviews::StateMark::kNo ||
                            mark == seatviews::StateMark::kAbstain;
        // A yes, no or abstain mark may appear only in an open vote, and only on a lit object
        // other than the present one.
        EXPECT_EQ(choice, !c.closedLook && k != seatviews::kPresentObject && box.Seats().at(n).Object(k).on)
            << "seat " << n << " object " << k;
      }
  }
}
