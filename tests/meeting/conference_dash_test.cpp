/*
 * Runs the conference dashboard through whole meetings on a fixture of four delegates, four seats
 * and two agenda items. Each test checks the attendance log, the participant marks, the exported
 * lists and the questions asked. Meeting state is 1 after a start, 3 after a stop and 0 again
 * after a close. Log reads DelegateLogTable in row order and Marked reads the unfiltered lookup
 * table, so both show what the dashboard stored whatever the participant filter.
 */
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <tuple>

#include "dialogs/message_box_form.h"
#include "dialogs/modal.h"
#include "meeting_windows_fixture.h"
#include "platform/qt_strings.h"
#include "reports/zip_reader.h"

namespace {

using LogRow = std::tuple<std::int64_t, std::int64_t, std::string, std::string>;

class Dashboard : public MeetingWindows {
 protected:
  void SetUp() override {
    MeetingWindows::SetUp();
    anna_ = AddDelegate("Anna", "Aho");
    bert_ = AddDelegate("Bert", "Berg");
    cara_ = AddDelegate("Cara", "Cole");
    dave_ = AddDelegate("Dave", "Dahl");
    // Seats 1 to 3 get Anna, Bert and Dave. Cara has no seat until she substitutes in the first
    // test.
    AddSeat(1, 0, anna_, anna_);
    AddSeat(2, 0, bert_, bert_);
    AddSeat(3, 0, dave_, dave_);
    AddSeat(4);
    for (std::int64_t seat : {1, 2, 4}) SetPresent(seat, true);  // Dave is away; seat 4 is empty
    AddMatter("1", "Avaus");
    AddMatter("2", "Talousarvio");
  }

  // Gives one tuple per log row: delegate, seat, event type and time text, in table order, so
  // tests can compare the whole log at once.
  std::vector<LogRow> Log() {
    std::vector<LogRow> rows;
    const auto& log = dm_->DelegateLogTable;
    for (int i = 0; i < log.RecordCount(); ++i)
      rows.emplace_back(std::get<std::int64_t>(log.ValueAt(i, "DelegateID")),
                        std::get<std::int64_t>(log.ValueAt(i, "SeatNumber")),
                        std::get<std::string>(log.ValueAt(i, "EventType")),
                        std::get<std::string>(log.ValueAt(i, "EventTime")));
    return rows;
  }
  // A delegate counts as marked when VoteResultSeatNumber is set. The tests show stopping a
  // meeting sets it for the participants and closing clears it.
  std::vector<std::int64_t> Marked() {
    std::vector<std::int64_t> ids;
    const auto& d = dm_->DelegateLookupTable;  // unfiltered view of the delegates
    for (int i = 0; i < d.RecordCount(); ++i)
      if (!db::IsNull(d.ValueAt(i, "VoteResultSeatNumber")))
        ids.push_back(std::get<std::int64_t>(d.ValueAt(i, "DelegateID")));
    return ids;
  }
  // Text cells of an xlsx export live in its shared-strings part. A missing part reads as an empty
  // string, so a find simply fails.
  std::string Shared(const std::filesystem::path& xlsx) {
    return testzip::ReadMember(xlsx.string(), "xl/sharedStrings.xml").value_or("");
  }

  std::int64_t anna_ = 0, bert_ = 0, cara_ = 0, dave_ = 0;
};

TEST_F(Dashboard, MeetingFromStartToCloseLogsAttendanceAndExportsTheLists) {
  // Anna is paid 40 an hour; Cara has no fee type.
  auto& types = dm_->FeeTypeTable;
  types.Insert();
  types.Set("FeeName", std::string("Tunnit"));
  types.Set("FeeMethod", std::string("Tunti"));
  ASSERT_TRUE(types.Post());
  dm_->FeeTable.Insert();
  dm_->FeeTable.Set("FeeAmount", 40.0);
  dm_->FeeTable.SetText("FeeTime", "00:00:00");
  ASSERT_TRUE(dm_->FeeTable.Post());
  auto& delegates = dm_->DelegateTable;
  // First() is Anna's row, so she is the only delegate given a fee type.
  delegates.First();
  delegates.Set("FeeID", types.AsInteger("FeeTypeID"));
  ASSERT_TRUE(delegates.Post());

  Start(QTime(10, 0));
  EXPECT_EQ(dash_->MeetingState(), 1);
  EXPECT_EQ(host_.meetingState, 1);
  EXPECT_EQ(Control<QLineEdit>(*dash_, "StartTimeEdit")->text(), "10:00");
  EXPECT_EQ(dash_->MatterText(), "Avaus");
  // Only Anna and Bert arrive, being both seated and present, and their arrivals take the typed
  // start time.
  EXPECT_EQ(Log(), (std::vector<LogRow>{{anna_, 1, "Arrived", "10:00:00"},
                                        {bert_, 2, "Arrived", "10:00:00"}}));

  // With the matter order shown, the display text is prefixed by the item number and a dot.
  store_->Write(settings::kShowMatterOrder, true);
  dash_->NextMatterButtonClick();
  EXPECT_EQ(Control<QLineEdit>(*dash_, "MatterOrderEdit")->text(), "2");
  EXPECT_EQ(display_.back(), "2. Talousarvio");
  // Back to item 1 in the agenda editor, made the active matter.
  WhenShown::Next("EditAgendaForm", [](QWidget* w) {
    auto* grid = w->findChild<QTableView*>("AgendaDBGrid");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    static_cast<QDialog*>(w)->reject();
  });
  // The preset Yes answers the one question the agenda editor asks when it closes on another
  // matter during a meeting. Item 1 then becomes the current matter.
  seam_.PresetAnswer(modal::kYes);
  dash_->EditAgendaButtonClick();
  EXPECT_EQ(dash_->MatterText(), "Avaus");
  ASSERT_EQ(seam_.Shown().size(), 1u);  // 11040, answered Yes

  // Cara takes Bert's seat as his substitute: the seat rules move his log to her.
  GoToSeat(2);
  host_.notes.substituted = true;
  host_.notes.substitutedFrom = bert_;
  host_.notes.substitutedTo = cara_;
  dm_->SeatingTable.Set("DelegateID", cara_);
  ASSERT_TRUE(dm_->SeatingTable.Post());

  Stop(QTime(11, 30));
  EXPECT_EQ(dash_->MeetingState(), 3);
  EXPECT_EQ(dash_->DurationMinutes(), 90);
  // Bert's arrival row now names Cara, and each arrival gets a matching departure at the stop
  // time. 10:00 to 11:30 gives the 90 minutes.
  EXPECT_EQ(Log(), (std::vector<LogRow>{{anna_, 1, "Arrived", "10:00:00"},
                                        {cara_, 2, "Arrived", "10:00:00"},
                                        {anna_, 1, "Departed", "11:30:00"},
                                        {cara_, 2, "Departed", "11:30:00"}}));
  // Bert, whose row moved to Cara, is not marked, and the filtered delegate table counts only the
  // two marked delegates.
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{anna_, cara_}));
  EXPECT_EQ(dm_->DelegateCount(), 2);  // the delegate table shows the participants only
  EXPECT_FALSE(Control<QPushButton>(*dash_, "StopConferenceButton")->isEnabled());
  EXPECT_TRUE(Control<QToolButton>(*dash_, "ExportRzMenuButton")->isEnabled());
  EXPECT_TRUE(dash_->MatterText().isEmpty());

  const auto attendance = folder_ / "laesnae.xlsx";
  const auto fee = folder_ / "palkkio.xlsx";
  AnswerSaveDialog(attendance);
  dash_->ExportPresenceAsExcelPopupMenuClick();
  AnswerSaveDialog(fee);
  dash_->ExportFeeAsExcelPopupMenuClick();
  for (const char* text : {"Anna Aho", "Cara Cole", "10:00:00", "11:30:00", "01:30"})
    EXPECT_NE(Shared(attendance).find(text), std::string::npos) << text;
  EXPECT_EQ(Shared(attendance).find("Bert Berg"), std::string::npos);
  for (const char* text : {"<t>----</t>", "<t>01:30</t>"})  // no fee type; 90 minutes present
    EXPECT_NE(Shared(fee).find(text), std::string::npos) << text;
  // 90 minutes at 40 an hour is a number cell, so a spreadsheet can add the fees up.
  const std::string sheet = testzip::ReadMember(fee.string(), "xl/worksheets/sheet1.xml").value_or("");
  // 90 minutes at 40 per hour is 90 * 40 / 60 = 60. It is found as a numeric value in the sheet,
  // not among the shared strings.
  EXPECT_NE(sheet.find("<v>60</v>"), std::string::npos);
  EXPECT_EQ(Shared(fee).find("<t>60</t>"), std::string::npos);
  // A successful export stores the folder it saved into under kReportExportDir.
  EXPECT_EQ(store_->Read(settings::kReportExportDir), QString::fromStdString(folder_.string()));

  // Closing resets both the dashboard and the host to idle and empties the marks and the log. It
  // also turns the participant filter off, so all four delegates show again.
  dash_->CloseButtonClick();  // both lists saved: no question
  EXPECT_EQ(seam_.Shown().size(), 1u);
  EXPECT_EQ(dash_->MeetingState(), 0);
  EXPECT_EQ(host_.meetingState, 0);
  EXPECT_TRUE(Marked().empty());
  EXPECT_TRUE(Log().empty());
  EXPECT_FALSE(dm_->ParticipantFilterActive);
  EXPECT_EQ(dm_->DelegateCount(), 4);
}

TEST_F(Dashboard, ClosingAfterTheMeetingAsksWhileNeitherListIsSaved) {
  struct Case {
    bool exportFee;
    std::vector<int> answers;
    std::size_t questions;
  };
  // With nothing exported, the first close asks. No leaves the meeting stopped with its two marks,
  // so a second close asks again, and Yes ends the meeting.
  const Case cases[] = {{false, {modal::kNo, modal::kYes}, 2},  // No keeps the window, Yes closes
                        {true, {}, 0}};                         // the fee list alone is enough
  for (const Case& c : cases) {
    // A fresh seam per case, so Shown() counts only this case's questions.
    dialogs::MessageBoxSeam seam;
    Start(QTime(9, 0));
    Stop(QTime(10, 0));
    if (c.exportFee) {
      AnswerSaveDialog(folder_ / "palkkio.rtf");
      dash_->ExportFeeAsRTFPopupMenuClick();
    }
    for (int answer : c.answers) seam.PresetAnswer(answer);
    dash_->CloseButtonClick();
    if (c.questions > 1) {
      EXPECT_EQ(dash_->MeetingState(), 3);
      EXPECT_EQ(Marked().size(), 2u);
      dash_->CloseButtonClick();
    }
    ASSERT_EQ(seam.Shown().size(), c.questions);
    for (const auto& shown : seam.Shown()) {
      EXPECT_EQ(shown.text, QStr(1037));
      EXPECT_EQ(shown.iconKind, TMessageBoxForm::kIconWarning);
    }
    EXPECT_EQ(dash_->MeetingState(), 0);
    EXPECT_TRUE(Marked().empty());
  }
}

TEST_F(Dashboard, DurationInWholeMinutesAcrossMidnightAndCancelChangesNothing) {
  // Cancelling the start time prompt leaves the meeting idle and writes no arrivals.
  AnswerTimePrompt(std::nullopt);
  dash_->StartConferenceButtonClick();
  EXPECT_EQ(dash_->MeetingState(), 0);
  EXPECT_TRUE(Log().empty());

  struct Case {
    QTime start, stop;
    int minutes;
  };
  // 23:50 to 00:20 crosses midnight and still counts 30 minutes, not a negative span; 9:00 to
  // 10:45 is 105.
  const Case cases[] = {{QTime(23, 50), QTime(0, 20), 30}, {QTime(9, 0), QTime(10, 45), 105}};
  for (const Case& c : cases) {
    Start(c.start);
    AnswerTimePrompt(std::nullopt);
    dash_->StopConferenceButtonClick();
    EXPECT_EQ(dash_->MeetingState(), 1);  // cancelled: the meeting goes on
    Stop(c.stop);
    EXPECT_EQ(dash_->DurationMinutes(), c.minutes);
    // Nothing was exported, so closing asks, and the preset Yes lets it close.
    seam_.PresetAnswer(modal::kYes);
    dash_->CloseButtonClick();
    EXPECT_EQ(dash_->MeetingState(), 0);
  }
  // Times are kept to the nearest second, as the log writes them.
  EXPECT_EQ(TConferenceDashForm::WholeSecond(QTime(9, 0, 29, 500)), QTime(9, 0, 30));
  EXPECT_EQ(TConferenceDashForm::WholeSecond(QTime(9, 0, 29, 499)), QTime(9, 0, 29));
}

TEST_F(Dashboard, ADelegateThatCannotBeSavedKeepsTheMeetingRunning) {
  Start(QTime(10, 0));
  auto& delegates = dm_->DelegateTable;
  delegates.Insert();
  delegates.Set("FirstName", std::string("Eero"));  // no last name: the post is refused
  const std::size_t before = Log().size();
  dash_->StopConferenceButtonClick();  // no time prompt: it stops before asking
  EXPECT_EQ(dash_->MeetingState(), 1);
  EXPECT_EQ(Log().size(), before);  // no departures logged
  // The refused post is reported in a message box.
  EXPECT_FALSE(seam_.Shown().empty());

  delegates.Set("LastName", std::string("Eskola"));
  Stop(QTime(11, 0));
  EXPECT_EQ(dash_->MeetingState(), 3);
  // Eero, who was never seated and has no log row, is not marked; Anna and Bert, who arrived, are.
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{anna_, bert_}));
}

TEST_F(Dashboard, TypedMatterGoesToTheDisplayWithoutANumber) {
  dash_->show();
  Start(QTime(10, 0));
  EXPECT_EQ(display_.back(), "Avaus");
  auto* matter = Control<QLineEdit>(*dash_, "MatterEdit");
  matter->setFocus();
  // The typed keys land after the existing "Avaus". Editing the matter by hand clears the item
  // number.
  QTest::keyClicks(matter, " ja esittely");
  EXPECT_TRUE(Control<QLineEdit>(*dash_, "MatterOrderEdit")->text().isEmpty());
  // Return sends the typed text to the display as it stands, with no number prefix.
  QTest::keyClick(matter, Qt::Key_Return);
  EXPECT_EQ(display_.back(), "Avaus ja esittely");
  EXPECT_EQ(dash_->MatterText(), "Avaus ja esittely");
}

}  // namespace
