/*
 * Builds the printable lists from a small set and compares their cell texts, styles and header
 * values. SetUp seats Anna at seat 1 and places Cara at seat 2 while Bert stays its member. It
 * also leaves seat 3 with nobody in it. ShowParticipantsOnly repeats the filtering an ended
 * meeting applies, so the attendance and fee reports see only the delegates found in the log.
 */
#include <gtest/gtest.h>

#include "database/participant_data_fixture.h"
#include "meeting/participant_reports.h"

namespace {

using meeting::ReportContext;

class ParticipantReports : public DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    anna_ = AddDelegate("Anna", "Aho", "Puolue A");
    bert_ = AddDelegate("Bert", "Berg");
    cara_ = AddDelegate("Cara", "Cole");
    AddSeat(1, 0, anna_, anna_);
    AddSeat(2, 0, bert_, cara_);  // Cara substitutes for Bert
    AddSeat(3);                   // empty
  }
  // Reads only the first group; at() throws if a report has no groups.
  std::vector<std::vector<std::string>> Cells(const report::Report& r) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : r.groups.at(0).rows) {
      out.emplace_back();
      for (const auto& c : row.cells) out.back().push_back(c.text);
    }
    return out;
  }
  // As the end of a meeting leaves the delegate table: the logged delegates, by last name.
  void ShowParticipantsOnly() {
    std::vector<std::int64_t> ids;
    // The ids come from the log, and the marks make them pass the participant filter turned on
    // just below.
    dm_->CollectLoggedDelegates(ids);
    dm_->MarkParticipants(ids);
    dm_->ParticipantFilterActive = true;
    dm_->DelegateTable.SetIndexName("byLastName");
    dm_->DelegateTable.SetFiltered(true);
  }
  std::int64_t anna_ = 0, bert_ = 0, cara_ = 0;
};

TEST_F(ParticipantReports, HeadingFollowsTheReportHeaderSetting) {
  // An empty header field leaves the bare heading. A set header, as in the next call, is put in
  // front of the list name, while the job name takes the third context field.
  EXPECT_EQ(meeting::AgendaReport(*dm_, {"", "1.1.2027", "Zazuded Aradoza"}).heading, "Esityslista");
  const auto r = meeting::DelegateListReport(*dm_, {"Valtuusto", "1.1.2027", "Zazuded Aradoza"});
  EXPECT_EQ(r.heading, "Valtuusto - Valtuutettujen lista");
  EXPECT_EQ(r.jobName, "Zazuded Aradoza - Valtuutettujen lista");
  // One row per delegate; the seats play no part in this list.
  EXPECT_EQ(Cells(r).size(), 3u);
}

TEST_F(ParticipantReports, SeatingListSkipsEmptySeatsAndShowsSubstitutes) {
  const auto r = meeting::SeatingListReport(*dm_, {});
  // The empty seat 3 gives no row. The third column names the one seated in place of the member,
  // and the member's name is then struck out.
  EXPECT_EQ(Cells(r), (std::vector<std::vector<std::string>>{{"1", "Anna Aho", ""}, {"2", "Bert Berg", "Cara Cole"}}));
  EXPECT_FALSE(r.groups[0].rows[0].cells[1].strikeOut);
  EXPECT_TRUE(r.groups[0].rows[1].cells[1].strikeOut);
}

TEST_F(ParticipantReports, ParticipantsByNameKeepsParticipationMarks) {
  dm_->MarkParticipants({cara_});
  // Only Cara is marked, and the mark shows as the underline on the second row's name cell.
  const auto r = meeting::ParticipantsByNameReport(*dm_, {});
  EXPECT_EQ(Cells(r), (std::vector<std::vector<std::string>>{{"1", "Anna Aho", ""}, {"2", "Bert Berg", "Cara Cole"}}));
  EXPECT_TRUE(r.groups[0].rows[1].cells[1].underline);
  dm_->ParticipantFilterActive = true;
  dm_->DelegateTable.SetFiltered(true);
  EXPECT_EQ(dm_->DelegateCount(), 1);  // Cara's mark is still there
}

TEST_F(ParticipantReports, AttendanceAndFeeListsFromTheLog) {
  auto& types = dm_->FeeTypeTable;
  types.Insert();
  types.Set("FeeName", std::string("Kokous"));
  types.Set("FeeMethod", std::string("Jakso"));
  ASSERT_TRUE(types.Post());
  // At the end of this test, times of 01:30, 01:00 and 02:30 all reach the 01:00 row but not the
  // 23:59 row, so each is paid 50.
  auto& fee = dm_->FeeTable;
  fee.Insert();
  fee.Set("FeeAmount", 50.0);
  fee.SetText("FeeTime", "01:00:00");
  fee.Post();
  fee.Insert();
  fee.Set("FeeAmount", 120.0);
  fee.SetText("FeeTime", "23:59:00");
  fee.Post();
  auto& d = dm_->DelegateTable;
  d.First();
  d.Set("FeeID", types.AsInteger("FeeTypeID"));  // Anna
  d.Post();

  // Anna has two periods, 10:00 to 11:30 and 12:00 to 13:00, while Cara has one from 10:00 to
  // 13:00.
  dm_->LogArrival(anna_, 1, "10:00:00");
  dm_->LogArrival(cara_, 2, "10:00:00");
  dm_->LogDeparture(anna_, 1, "11:30:00");
  dm_->LogArrival(anna_, 1, "12:00:00");
  dm_->LogDeparture(cara_, 2, "13:00:00");
  dm_->LogDeparture(anna_, 1, "13:00:00");
  ShowParticipantsOnly();

  // The attendance header shows 180 minutes as 03:00, and several periods join into one cell with
  // CRLF.
  const meeting::MeetingTimes times{"10:00", "13:00", 180};
  const auto attendance = meeting::AttendanceReport(*dm_, {}, times);
  EXPECT_EQ(attendance.headerLines[2].value, "03:00");
  EXPECT_EQ(Cells(attendance),
            (std::vector<std::vector<std::string>>{{"1\r\n1", "Anna Aho", "", "10:00:00\r\n12:00:00", "11:30:00\r\n13:00:00"},
                                                   {"2", "Cara Cole", "", "10:00:00", "13:00:00"}}));
  const auto cache = meeting::BuildFeeCache(*dm_);
  // Mode 0 prices each period on its own; mode 1 below sums them first: 01:30 + 01:00 = 02:30.
  const auto individual = meeting::FeeReport(*dm_, {}, times, cache, 0);
  EXPECT_EQ(Cells(individual)[0][4], "01:30\r\n01:00");
  EXPECT_EQ(Cells(individual)[0][5], "50\r\n50");
  EXPECT_EQ(Cells(individual)[1][5], "----");  // Cara has no fee type
  const auto chained = meeting::FeeReport(*dm_, {}, times, cache, 1);
  EXPECT_EQ(Cells(chained)[0][4], "02:30");
  EXPECT_EQ(Cells(chained)[0][5], "50");
  // Building the reports leaves the per-delegate log filter switched off again.
  EXPECT_EQ(dm_->LogFilterDelegateID, -1);
}

// A delegate deleted during a meeting lets go of the seats (a present seat logs the
// departure); the seating list names nobody there, and the lists of the meeting keep the
// delegate's log under their name. A failed delete changes nothing.
TEST_F(ParticipantReports, DeletingASeatedDelegateEmptiesTheSeatAndKeepsTheirAttendance) {
  // With the meeting state at 1, a delete must log a departure for a present seat, so seat 2 is
  // made present.
  host_.meetingState = 1;
  GoToSeat(2);
  dm_->SeatingTable.Set("Present", strings::Str(11200));
  ASSERT_TRUE(dm_->SeatingTable.Post());
  dm_->LogArrival(anna_, 1, "10:00:00");
  dm_->LogArrival(cara_, 2, "10:00:00");
  // SeatsOf finds a seat through either the seated delegate or the member, and an unknown id finds
  // none.
  EXPECT_EQ(dm_->SeatsOf(cara_), (std::vector<std::int64_t>{2}));
  EXPECT_EQ(dm_->SeatsOf(bert_), (std::vector<std::int64_t>{2}));  // Bert is the member there
  EXPECT_TRUE(dm_->SeatsOf(99).empty());

  auto& d = dm_->DelegateTable;
  const auto goTo = [&](std::int64_t id) {
    for (d.First(); !d.Eof(); d.Next())
      if (d.AsInteger("DelegateID") == id) return;
  };
  goTo(cara_);
  dm_->DelegateLogTable.Close();  // the departure cannot be written: nothing changes
  // The failed delete leaves the delegate count at 3 and Cara still in seat 2.
  EXPECT_THROW(dm_->DeleteCurrentDelegate(), db::DatabaseError);
  dm_->DelegateLogTable.Open();
  EXPECT_EQ(dm_->DelegateCount(), 3);
  EXPECT_EQ(dm_->SeatsOf(cara_), (std::vector<std::int64_t>{2}));

  goTo(cara_);
  // The delete clears only the seated delegate, keeps Bert as member, and appends Cara's departure
  // as the third log row.
  dm_->DeleteCurrentDelegate();
  EXPECT_EQ(dm_->DelegateCount(), 2);
  EXPECT_TRUE(dm_->SeatsOf(cara_).empty());
  GoToSeat(2);
  EXPECT_TRUE(dm_->SeatingTable.IsNull("DelegateID"));
  EXPECT_EQ(dm_->SeatingTable.AsInteger("OrdinaryDelegateID"), bert_);
  const auto log = dm_->ReadLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log.back().delegateId, cara_);
  EXPECT_EQ(log.back().eventType, "Departed");
  EXPECT_EQ(log.back().eventTime, "14:05:09");  // the host's clock
  // The next start finds nobody seated there to log.
  EXPECT_EQ(Cells(meeting::SeatingListReport(*dm_, {})),
            (std::vector<std::vector<std::string>>{{"1", "Anna Aho", ""}, {"2", "Bert Berg", ""}}));

  // Anna's departure closes her period, so both rows have an end time.
  dm_->LogDeparture(anna_, 1, "14:05:09");
  ShowParticipantsOnly();
  // 10:00:00 to 14:05:09 gives 245 whole minutes: 4 hours and 5 minutes.
  const auto attendance = meeting::AttendanceReport(*dm_, {}, {"10:00:00", "14:05:09", 245});
  EXPECT_EQ(Cells(attendance), (std::vector<std::vector<std::string>>{{"1", "Anna Aho", "", "10:00:00", "14:05:09"},
                                                                       {"2", "Cara Cole", "", "10:00:00", "14:05:09"}}));
  // Cara is gone from the delegate table, yet the fee list still names her from the log.
  EXPECT_EQ(Cells(meeting::FeeReport(*dm_, {}, {"10:00:00", "14:05:09", 245}, {}, 1))[1][1], "Cara Cole");
  dm_->EmptyDelegateLog();  // the next meeting knows nothing of her
  EXPECT_TRUE(dm_->RemovedParticipants().empty());
}

}  // namespace
