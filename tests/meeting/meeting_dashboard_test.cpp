#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <tuple>

#include "dialogs/message_box_dialog.h"
#include "dialogs/modal.h"
#include "meeting/meeting_log.h"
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
    AddSeat(1, 0, anna_, anna_);
    AddSeat(2, 0, bert_, bert_);
    AddSeat(3, 0, dave_, dave_);
    AddSeat(4);
    for (std::int64_t seat : {1, 2, 4}) SetPresent(seat, true);  // Dave is away; seat 4 is empty
    AddMatter("1", "Avaus");
    AddMatter("2", "Talousarvio");
  }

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
  std::vector<std::int64_t> Marked() {
    std::vector<std::int64_t> ids;
    const auto& d = dm_->DelegateLookupTable;  // unfiltered view of the delegates
    for (int i = 0; i < d.RecordCount(); ++i)
      if (!db::IsNull(d.ValueAt(i, "VoteResultSeatNumber")))
        ids.push_back(std::get<std::int64_t>(d.ValueAt(i, "DelegateID")));
    return ids;
  }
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
  delegates.First();
  delegates.Set("FeeID", types.AsInteger("FeeTypeID"));
  ASSERT_TRUE(delegates.Post());

  Start(QTime(10, 0));
  EXPECT_EQ(dash_->MeetingState(), 1);
  EXPECT_EQ(host_.meetingState, 1);
  EXPECT_EQ(Control<QLineEdit>(*dash_, "StartTimeEdit")->text(), "10:00");
  EXPECT_EQ(dash_->MatterText(), "Avaus");
  EXPECT_EQ(Log(), (std::vector<LogRow>{{anna_, 1, "Arrived", "10:00:00"},
                                        {bert_, 2, "Arrived", "10:00:00"}}));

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
  EXPECT_EQ(Log(), (std::vector<LogRow>{{anna_, 1, "Arrived", "10:00:00"},
                                        {cara_, 2, "Arrived", "10:00:00"},
                                        {anna_, 1, "Departed", "11:30:00"},
                                        {cara_, 2, "Departed", "11:30:00"}}));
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
  EXPECT_NE(sheet.find("<v>60</v>"), std::string::npos);
  EXPECT_EQ(Shared(fee).find("<t>60</t>"), std::string::npos);
  EXPECT_EQ(store_->Read(settings::kReportExportDir), QString::fromStdString(folder_.string()));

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
  const Case cases[] = {{false, {modal::kNo, modal::kYes}, 2},  // No keeps the window, Yes closes
                        {true, {}, 0}};                         // the fee list alone is enough
  for (const Case& c : cases) {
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
      EXPECT_EQ(shown.iconKind, MessageBoxDialog::kIconWarning);
    }
    EXPECT_EQ(dash_->MeetingState(), 0);
    EXPECT_TRUE(Marked().empty());
  }
}

TEST_F(Dashboard, DurationInWholeMinutesAcrossMidnightAndCancelChangesNothing) {
  AnswerTimePrompt(std::nullopt);
  dash_->StartConferenceButtonClick();
  EXPECT_EQ(dash_->MeetingState(), 0);
  EXPECT_TRUE(Log().empty());

  struct Case {
    QTime start, stop;
    int minutes;
  };
  const Case cases[] = {{QTime(23, 50), QTime(0, 20), 30}, {QTime(9, 0), QTime(10, 45), 105}};
  for (const Case& c : cases) {
    Start(c.start);
    AnswerTimePrompt(std::nullopt);
    dash_->StopConferenceButtonClick();
    EXPECT_EQ(dash_->MeetingState(), 1);  // cancelled: the meeting goes on
    Stop(c.stop);
    EXPECT_EQ(dash_->DurationMinutes(), c.minutes);
    seam_.PresetAnswer(modal::kYes);
    dash_->CloseButtonClick();
    EXPECT_EQ(dash_->MeetingState(), 0);
  }
  // Times are kept to the nearest second, as the log writes them.
  EXPECT_EQ(MeetingDashboard::WholeSecond(QTime(9, 0, 29, 500)), QTime(9, 0, 30));
  EXPECT_EQ(MeetingDashboard::WholeSecond(QTime(9, 0, 29, 499)), QTime(9, 0, 29));
}

// A stop time before the start asks whether the meeting ran past midnight, naming the
// duration; one before a later arrival is refused, and the prompt stays open for another.
TEST_F(Dashboard, AStopTimeBeforeTheStartOrALaterArrivalIsNotTakenSilently) {
  const auto typeTimes = [](std::vector<QTime> times, bool cancelAtEnd) {
    WhenShown::Next("DialogPromptTimeForm", [times, cancelAtEnd](QWidget* w) {
      w->findChild<QRadioButton*>("SelectCustomRadioButton")->setChecked(true);
      for (const QTime& time : times) {
        w->findChild<QTimeEdit*>("TimeEdit")->setTime(time);
        w->findChild<QPushButton*>("OKButton")->click();
      }
      EXPECT_EQ(w->isVisible(), cancelAtEnd);  // every time but the last was refused
      if (cancelAtEnd) w->findChild<QPushButton*>("CancelButton")->click();
    });
  };
  Start(QTime(15, 38));
  seam_.PresetAnswer(modal::kNo);  // not past midnight: the prompt asks again
  typeTimes({QTime(14, 38)}, true);
  dash_->StopConferenceButtonClick();
  EXPECT_EQ(dash_->MeetingState(), 1);
  ASSERT_EQ(seam_.Shown().size(), 1u);
  QString expected = QStr(19201);
  for (const char* value : {"14:38", "15:38", "23:00"})
    expected.replace(expected.indexOf(QStringLiteral("%s")), 2, QString::fromLatin1(value));
  EXPECT_EQ(seam_.Shown().back().text, expected);
  seam_.PresetAnswer(modal::kYes);
  typeTimes({QTime(14, 38)}, false);
  dash_->StopConferenceButtonClick();
  EXPECT_EQ(dash_->MeetingState(), 3);
  EXPECT_EQ(dash_->DurationMinutes(), 23 * 60);
  seam_.PresetAnswer(modal::kYes);
  dash_->CloseButtonClick();

  // Dave arrives after the start; a stop at 14:03 would have him leave before he came.
  Start(QTime(14, 0));
  SetPresent(3, true);
  dm_->LogArrival(dave_, 3, "14:05:09");
  const std::size_t shown = seam_.Shown().size();
  typeTimes({QTime(14, 3), QTime(14, 10)}, false);
  dash_->StopConferenceButtonClick();
  ASSERT_EQ(seam_.Shown().size(), shown + 1);
  EXPECT_TRUE(seam_.Shown().back().text.contains(QStringLiteral("14:05:09"))) << seam_.Shown().back().text.toStdString();
  EXPECT_EQ(dash_->MeetingState(), 3);
  EXPECT_EQ(dash_->DurationMinutes(), 10);
  EXPECT_EQ(Log().back(), (LogRow{dave_, 3, "Departed", "14:10:00"}));
}

// A meeting taken up again after a restart goes on at the agenda item that was current.
TEST_F(Dashboard, AResumedMeetingKeepsItsAgendaItem) {
  AddMatter("3", "Muut asiat");
  Start(QTime(9, 0));
  dash_->NextMatterButtonClick();
  EXPECT_EQ(dash_->MatterText(), "Talousarvio");
  for (const bool deletedSince : {false, true}) {
    // The program ends without closing the meeting; the next one starts on the same set.
    dm_->AgendaTable.First();
    MakeDashboard();
    if (deletedSince) {
      dm_->AgendaTable.Next();
      dm_->AgendaTable.Delete();  // the item itself is gone: the agenda starts over
      dm_->AgendaTable.Last();
    }
    seam_.PresetAnswer(modal::kYes);  // 1041: go on with the meeting
    dash_->ResumeLoggedMeeting();
    ASSERT_EQ(dash_->MeetingState(), 1);
    EXPECT_EQ(dash_->MatterText(), deletedSince ? "Avaus" : "Talousarvio");
    EXPECT_EQ(Control<QLineEdit>(*dash_, "MatterOrderEdit")->text(), deletedSince ? "1" : "2");
  }
  dash_->NextMatterButtonClick();
  EXPECT_EQ(dash_->MatterText(), "Muut asiat");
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
  EXPECT_FALSE(seam_.Shown().empty());

  delegates.Set("LastName", std::string("Eskola"));
  Stop(QTime(11, 0));
  EXPECT_EQ(dash_->MeetingState(), 3);
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{anna_, bert_}));
}

// A start or an end that fails leaves the meeting where it was, with the log as it was,
// and says what failed.
TEST_F(Dashboard, AFailedStartOrEndKeepsTheStateAndTheLog) {
  const auto lastShown = [this] { return seam_.Shown().empty() ? QString() : seam_.Shown().back().text; };
  dm_->DelegateLogTable.Close();  // no arrival can be written
  Start(QTime(10, 0));
  EXPECT_EQ(dash_->MeetingState(), 0);
  EXPECT_TRUE(lastShown().startsWith(QStr(1043))) << lastShown().toStdString();
  EXPECT_TRUE(Control<QPushButton>(*dash_, "StartConferenceButton")->isEnabled());
  dm_->DelegateLogTable.Open();
  EXPECT_TRUE(Log().empty());

  Start(QTime(10, 0));
  ASSERT_EQ(dash_->MeetingState(), 1);
  const std::vector<LogRow> arrivals = Log();
  ASSERT_EQ(arrivals.size(), 2u);
  dm_->DelegateTable.Close();  // the departures can be written, the marks cannot
  dm_->DelegateLookupTable.Close();
  Stop(QTime(11, 0));
  EXPECT_EQ(dash_->MeetingState(), 1);
  EXPECT_TRUE(lastShown().startsWith(QStr(1044))) << lastShown().toStdString();
  EXPECT_TRUE(Control<QPushButton>(*dash_, "StopConferenceButton")->isEnabled());
  EXPECT_EQ(Log(), arrivals);
  dm_->DelegateTable.Open();
  dm_->DelegateLookupTable.Open();
  Stop(QTime(11, 0));
  EXPECT_EQ(dash_->MeetingState(), 3);
  EXPECT_EQ(Marked(), (std::vector<std::int64_t>{anna_, bert_}));
}

// The program ends uncleanly (killed) during a meeting, after it ended, or while it starts
// one; the next start finds the meeting in the log and the operator resumes or ends it;
// the meeting after that lists only its own participants.
TEST_F(Dashboard, UncleanEndsLoseNoMeetingAndLeaveNothingToTheNext) {
  enum class Killed { DuringMeeting, AfterEnd, DuringStart };
  struct Case {
    const char* what;
    Killed killed;
    int answer;           // to the question about the unfinished meeting
    int stateAfterStart;  // of the new dashboard
    QTime stop;           // of the first meeting, as it ends
  };
  const Case cases[] = {
      {"during, resumed", Killed::DuringMeeting, modal::kYes, 1, QTime(10, 0)},
      {"during, ended", Killed::DuringMeeting, modal::kNo, 3, QTime(9, 30)},
      {"after the end", Killed::AfterEnd, modal::kNo, 3, QTime(10, 0)},
      {"during the start", Killed::DuringStart, modal::kNo, -1, QTime(9, 0)},
  };
  const std::string present = strings::Str(11200), absent = strings::Str(11201);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::int64_t seat : {1, 2, 3}) SetPresent(seat, true);  // Anna, Bert and Dave come
    dm_->CloseTables();
    const int rounds = c.killed == Killed::DuringStart ? 10 : 0;
    // The program of the first meeting: no windows, only its data.
    const int told = KillAfterRounds(rounds, [&](const auto& report) {
      FakeHost host;
      db::ParticipantData dm(host);
      dm.DataModuleCreate(folder_);
      for (int round = 0;; ++round) {
        if (c.killed == Killed::DuringStart) dm.EmptyDelegateLog();
        meeting::LogMeetingStart(dm, meeting::PresentSeats(dm, present), "09:00:00");
        if (c.killed == Killed::DuringMeeting) {  // Bert leaves at half past nine
          dm.SeatingTable.MoveTo(1);
          dm.SeatingTable.Set("Present", absent);
          dm.SeatingTable.Post();
          dm.LogDeparture(bert_, 2, "09:30:00");
        }
        if (c.killed == Killed::AfterEnd) meeting::LogMeetingEnd(dm, meeting::PresentSeats(dm, present), "10:00:00");
        report(round);
        if (c.killed != Killed::DuringStart) return;
      }
    });
    ASSERT_EQ(told, rounds);

    // The next start.
    ASSERT_TRUE(dm_->OpenTables());
    const bool logged = !Log().empty();
    if (c.killed == Killed::DuringStart) {  // all three arrivals, or none
      EXPECT_TRUE(Log().size() == 0u || Log().size() == 3u) << ::testing::PrintToString(Log());
    }
    dialogs::MessageBoxSeam seam;
    if (logged) seam.PresetAnswer(c.answer);
    MakeDashboard();
    dash_->ResumeLoggedMeeting();
    const int expectedState = c.stateAfterStart >= 0 ? c.stateAfterStart : (logged ? 3 : 0);
    EXPECT_EQ(dash_->MeetingState(), expectedState);
    EXPECT_EQ(host_.meetingState, expectedState);
    if (logged) {
      ASSERT_EQ(seam.Shown().size(), 1u);
      const QString last = (c.killed == Killed::AfterEnd ? c.stop : QTime(9, c.killed == Killed::DuringMeeting ? 30 : 0))
                               .toString("HH:mm:ss");
      QString expected = QStr(c.killed == Killed::AfterEnd ? 1042 : 1041);
      expected.replace(expected.indexOf("%s"), 2, "09:00:00");
      expected.replace(expected.indexOf("%s"), 2, last);
      EXPECT_EQ(seam.Shown()[0].text, expected);
      EXPECT_EQ(dash_->StartTime(), QTime(9, 0));
    }
    if (expectedState == 1) Stop(c.stop);
    if (expectedState != 0) {
      EXPECT_EQ(dash_->StopTime(), c.stop);
      EXPECT_EQ(dash_->DurationMinutes(), QTime(9, 0).secsTo(c.stop) / 60);
      EXPECT_EQ(Marked(), (std::vector<std::int64_t>{anna_, bert_, dave_}));
      // Every arrival has its departure: the lists are whole.
      const auto meeting = meeting::FindLoggedMeeting(*dm_);
      ASSERT_TRUE(meeting);
      EXPECT_TRUE(meeting->Ended());
      EXPECT_EQ(meeting->lastText, c.stop.toString("HH:mm:ss").toStdString());
      seam.PresetAnswer(modal::kYes);  // the lists are left unsaved on purpose
      dash_->CloseButtonClick();
    }
    ASSERT_EQ(dash_->MeetingState(), 0);
    EXPECT_TRUE(Log().empty());

    // The next meeting: Anna alone.
    SetPresent(2, false);
    SetPresent(3, false);
    Start(QTime(11, 0));
    Stop(QTime(12, 0));
    EXPECT_EQ(Marked(), (std::vector<std::int64_t>{anna_}));
    EXPECT_EQ(dm_->DelegateCount(), 1);  // the attendance and fee lists have one row
    EXPECT_EQ(Log(), (std::vector<LogRow>{{anna_, 1, "Arrived", "11:00:00"}, {anna_, 1, "Departed", "12:00:00"}}));
    seam.PresetAnswer(modal::kYes);
    dash_->CloseButtonClick();
    ASSERT_EQ(dash_->MeetingState(), 0);
  }
}

TEST_F(Dashboard, TypedMatterGoesToTheDisplayWithoutANumber) {
  dash_->show();
  Start(QTime(10, 0));
  EXPECT_EQ(display_.back(), "Avaus");
  auto* matter = Control<QLineEdit>(*dash_, "MatterEdit");
  matter->setFocus();
  QTest::keyClicks(matter, " ja esittely");
  EXPECT_TRUE(Control<QLineEdit>(*dash_, "MatterOrderEdit")->text().isEmpty());
  QTest::keyClick(matter, Qt::Key_Return);
  EXPECT_EQ(display_.back(), "Avaus ja esittely");
  EXPECT_EQ(dash_->MatterText(), "Avaus ja esittely");
}

}  // namespace
