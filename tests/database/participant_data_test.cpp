/*
 * Exercises ParticipantData's table rules through DataModuleTest, which gives each test a fresh
 * set and a FakeHost. The host records every message and answers questions from a queue, returning
 * Ok when the queue is empty. Most tests post through a table, then read host_.shown for the
 * message a rule raised and the table for what it kept. The two DataModuleCrash tests fork a
 * writer and kill it mid-work, showing that committed log records survive and that a renumbering
 * with its deletion is never half stored. The last two tests cover seat flags across languages and
 * the seat snapshot built from the seating table.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "database/seat_flags.h"
#include "database/seat_snapshot_builder.h"
#include "participant_data_fixture.h"

namespace {

using db::MsgIcon;

TEST_F(DataModuleTest, NewSeatStartsAbsentAndVotingAndMustBeSavedBeforeEditing) {
  auto& t = dm_->SeatingTable;
  t.Insert();
  // Insert fills Present and Voting from the texts the fixture gave SetNewSeatPresent and
  // SetNewSeatVoting, shown here as "Ei" and "Kyllä".
  EXPECT_EQ(t.AsString("Present"), "Ei");
  EXPECT_EQ(t.AsString("Voting"), "Kyllä");
  t.Set("SeatNumber", std::int64_t{1});
  t.Set("DelegateUnitID", std::int64_t{77});
  // A seat that has never been saved is refused when it carries a unit, and only message 11210 is
  // shown. The same record posts once its unit is 0.
  EXPECT_FALSE(t.Post());
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_EQ(host_.shown[0].text, strings::Str(11210));
  t.Set("DelegateUnitID", std::int64_t{0});
  EXPECT_TRUE(t.Post());
}

TEST_F(DataModuleTest, AgendaItemsFollowTheirNumbers) {
  auto& agenda = dm_->AgendaTable;
  // Numbers are inserted out of order and include "3a" and "10", so the check shows the order is
  // neither insertion order nor plain text order.
  for (const char* number : {"10", "2", "3a", "1", "3", "4"}) {
    agenda.Insert();
    agenda.Set("MatterOrderNumber", std::string(number));
    agenda.Set("Matter", std::string("Asia ") + number);
    ASSERT_TRUE(agenda.Post());
  }
  std::vector<std::string> order;
  for (agenda.First(); !agenda.Eof(); agenda.Next()) order.push_back(agenda.AsString("MatterOrderNumber"));
  EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3", "3a", "4", "10"}));
}

// A second console on the same set finds its tables in use: it says so and opens none.
TEST_F(DataModuleTest, TablesHeldByAnotherConsoleAreInUseNotDamaged) {
  FakeHost otherHost;
  db::ParticipantData other(otherHost);
  other.DataModuleCreate(folder_);
  // dm_ still holds the set's tables, so none of the second module's tables become active. Its
  // in-use message names the folder.
  EXPECT_FALSE(other.DelegateTable.Active());
  EXPECT_FALSE(other.AgendaTable.Active());
  EXPECT_NE(other.InUseMessage().find(folder_.string()), std::string::npos) << other.InUseMessage();
  dm_->CloseTables();
  // Once dm_ closes its tables, the second module opens the set and its in-use message is cleared.
  EXPECT_TRUE(other.OpenTables());
  EXPECT_TRUE(other.InUseMessage().empty());
}

TEST_F(DataModuleTest, SeatNumberLimitIs500) {
  auto& t = dm_->SeatingTable;
  t.Insert();
  t.Set("SeatNumber", std::int64_t{501});
  // 501 is refused with the limit message and 500 then posts, so 500 itself is allowed.
  EXPECT_FALSE(t.Post());
  ASSERT_EQ(host_.shown.size(), 1u);
  EXPECT_EQ(host_.shown[0].text, "Korkein sallittu paikkamäärä on 500");
  t.Set("SeatNumber", std::int64_t{500});
  EXPECT_TRUE(t.Post());
  EXPECT_EQ(dm_->SeatCount(), 1);
}

TEST_F(DataModuleTest, SeatNumberClashRemovesThePostedSeat) {
  AddSeat(3, 33);
  AddSeat(5, 55);
  AddSeat(7);
  // A new seat with a number in use.
  auto& t = dm_->SeatingTable;
  t.Insert();
  t.Set("SeatNumber", std::int64_t{3});
  // Post's result is not checked here. What counts is that the new seat is removed and seat 3
  // keeps unit 33.
  t.Post();
  EXPECT_EQ(host_.shown.back().text, strings::Str(12013));
  EXPECT_EQ(SeatNumbers(), (std::vector<std::int64_t>{3, 5, 7}));
  GoToSeat(3);
  EXPECT_EQ(t.AsInteger("DelegateUnitID"), 33);  // the existing seat is untouched
  // An existing seat with nothing on it changed to a number in use.
  GoToSeat(7);
  // Seat 7 has no unit, member or delegate, so renumbering it onto 3 deletes it without a
  // question, leaving seats 3 and 5.
  t.Set("SeatNumber", std::int64_t{3});
  t.Post();
  EXPECT_EQ(host_.shown.back().text, strings::Str(12013));
  EXPECT_EQ(SeatNumbers(), (std::vector<std::int64_t>{3, 5}));
}

// A typed number that would delete a seat with its unit (or member, or delegate) asks
// first; No gives the seat its number back, Yes deletes it.
TEST_F(DataModuleTest, SeatNumberClashAsksBeforeDeletingAnOccupiedSeat) {
  const auto anna = AddDelegate("Anna", "Aho");
  struct Case {
    std::int64_t unit, ordinary;
    db::MsgAnswer answer;
    std::vector<std::int64_t> seatsAfter;
  };
  // A seat with a unit or with an ordinary member asks first. No keeps both seats with seat 5's
  // unit and member restored. Yes deletes seat 5.
  const Case cases[] = {{55, 0, db::MsgAnswer::No, {3, 5}},
                        {0, anna, db::MsgAnswer::No, {3, 5}},
                        {55, 0, db::MsgAnswer::Yes, {3}}};
  for (const Case& c : cases) {
    // The table is emptied from its first record before each case, so numbers 3 and 5 are free
    // again.
    dm_->SeatingTable.First();
    while (!dm_->SeatingTable.IsEmpty()) dm_->SeatingTable.Delete();
    AddSeat(3);
    AddSeat(5, c.unit, c.ordinary);
    host_.shown.clear();
    // One queued answer for the single question each case expects.
    host_.answers = {c.answer};
    auto& t = dm_->SeatingTable;
    GoToSeat(5);
    t.Set("SeatNumber", std::int64_t{3});
    t.Post();
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].text, strings::Format(strings::Str(12014), {3}));
    EXPECT_EQ(host_.shown[0].icon, MsgIcon::Question);
    EXPECT_EQ(SeatNumbers(), c.seatsAfter);
    if (c.answer == db::MsgAnswer::No) {
      GoToSeat(5);
      EXPECT_EQ(t.AsInteger("DelegateUnitID"), c.unit);
      EXPECT_EQ(t.AsInteger("OrdinaryDelegateID"), c.ordinary);
    }
  }
}

// Participation marks are those of one meeting: marking clears what an earlier meeting
// (or a program that ended without closing its meeting) left.
TEST_F(DataModuleTest, MarkingParticipantsClearsEarlierMarks) {
  std::vector<std::int64_t> ids;
  for (const char* name : {"Aho", "Berg", "Cole", "Dahl"}) ids.push_back(AddDelegate("X", name));
  // The second call replaces the first call's marks, so only ids[3] passes the participant filter.
  // Clearing the marks then leaves no delegate.
  dm_->MarkParticipants({ids[0], ids[1], ids[2]});
  dm_->MarkParticipants({ids[3]});
  dm_->ParticipantFilterActive = true;
  dm_->DelegateTable.SetFiltered(true);
  ASSERT_EQ(dm_->DelegateCount(), 1);
  EXPECT_EQ(dm_->DelegateTable.AsInteger("DelegateID"), ids[3]);
  dm_->ClearParticipationMarks();
  EXPECT_EQ(dm_->DelegateCount(), 0);
}

// A mistyped unit id that another seat has: the seat keeps the unit it had, or none.
TEST_F(DataModuleTest, UnitClashNamesTheOtherSeatAndKeepsThePreviousUnit) {
  AddSeat(4, 1234);
  AddSeat(7);
  AddSeat(8, 55);
  auto& t = dm_->SeatingTable;
  // Seat 7 had no unit and ends with 0, while seat 8 keeps 55. Both show the same stop message
  // naming seat 4, which holds unit 1234.
  for (const auto& [seat, unitAfter] : {std::pair<std::int64_t, std::int64_t>{7, 0}, {8, 55}}) {
    GoToSeat(seat);
    t.Set("DelegateUnitID", std::int64_t{1234});
    t.Post();
    EXPECT_EQ(host_.shown.back().text, "Koje-ID jo käytössä paikassa 4!");
    EXPECT_EQ(host_.shown.back().icon, MsgIcon::Stop);
    GoToSeat(seat);
    EXPECT_EQ(t.AsInteger("DelegateUnitID"), unitAfter) << seat;
  }
  GoToSeat(4);
  EXPECT_EQ(t.AsInteger("DelegateUnitID"), 1234);
}

TEST_F(DataModuleTest, OrdinaryMemberSeatedElsewhereIsPutBack) {
  const auto anna = AddDelegate("Anna", "Aho");
  const auto bert = AddDelegate("Bert", "Berg");
  AddSeat(2, 0, anna);
  AddSeat(6, 0, bert);
  GoToSeat(6);
  auto& t = dm_->SeatingTable;
  // The notes tell the rule which ordinary member the seat had before, so it can restore that
  // member when the new one is found on seat 2.
  host_.notes.hasPreviousOrdinary = true;
  host_.notes.previousOrdinaryId = bert;
  t.Set("OrdinaryDelegateID", anna);
  t.Post();
  EXPECT_EQ(host_.shown.back().text, "Varsinainen jäsen on jo paikassa 2!");
  GoToSeat(6);
  EXPECT_EQ(t.AsInteger("OrdinaryDelegateID"), bert);
  // The name lookup is restored along with the id, so the shown name matches the restored member.
  EXPECT_EQ(t.AsString("OrdinaryDelegateNameLookup"), "Bert Berg");
}

TEST_F(DataModuleTest, DelegateWhoIsOrdinaryMemberElsewhereCannotBeSeated) {
  const auto anna = AddDelegate("Anna", "Aho");
  const auto bert = AddDelegate("Bert", "Berg");
  const auto cara = AddDelegate("Cara", "Cole");
  // AddSeat's third argument is the ordinary member and its fourth the seated delegate.
  AddSeat(4, 0, anna, bert);  // Anna's seat, Bert sits there
  AddSeat(7, 0, 0, cara);
  GoToSeat(7);
  auto& t = dm_->SeatingTable;
  host_.notes.hasPreviousDelegate = true;
  host_.notes.previousDelegateId = cara;
  host_.notes.delegateChanged = true;
  t.Set("DelegateID", anna);
  t.Post();
  EXPECT_EQ(host_.shown.back().text, "Valtuutettu on jo paikassa 4!");
  GoToSeat(7);
  EXPECT_EQ(t.AsInteger("DelegateID"), cara);
  // The refused change also clears delegateChanged in the host's notes, so no later step acts on a
  // change that did not happen.
  EXPECT_FALSE(host_.notes.delegateChanged);
}

TEST_F(DataModuleTest, SeatedDelegateChangeAndSubstitutionDuringMeeting) {
  const auto anna = AddDelegate("Anna", "Aho");
  const auto bert = AddDelegate("Bert", "Berg");
  const auto cara = AddDelegate("Cara", "Cole");
  AddSeat(1, 0, 0, anna);
  GoToSeat(1);
  auto& t = dm_->SeatingTable;
  t.Set("Present", strings::Str(11200));
  t.Post();
  // With meeting state 1, seat changes write to the delegate log. The host's fixed clock 14:05:09
  // is the time of the entries the posts add.
  host_.meetingState = 1;
  dm_->LogArrival(anna, 1, "10:00:00");

  host_.notes.delegateChanged = true;
  host_.notes.changedFrom = anna;
  host_.notes.changedTo = bert;
  t.Set("DelegateID", bert);
  t.Post();
  // The substitution replaces the second delegate with the third. The log ends with the first
  // delegate departing and the third arriving, and no entry for the second.
  host_.notes.substituted = true;
  host_.notes.substitutedFrom = bert;
  host_.notes.substitutedTo = cara;
  t.Set("DelegateID", cara);
  t.Post();

  auto& log = dm_->DelegateLogTable;
  std::vector<std::string> entries;
  for (log.First(); !log.Eof(); log.Next())
    entries.push_back(std::to_string(log.AsInteger("DelegateID")) + log.AsString("EventType") +
                      log.AsString("EventTime"));
  EXPECT_EQ(entries, (std::vector<std::string>{std::to_string(anna) + "Arrived10:00:00",
                                               std::to_string(anna) + "Departed14:05:09",
                                               std::to_string(cara) + "Arrived14:05:09"}));
}

TEST_F(DataModuleTest, LogOperations) {
  dm_->LogArrival(5, 1, "09:00:00");
  // Delegate 5 arrives twice and departs once, yet CollectLoggedDelegates lists each id once: 5,
  // then 6.
  dm_->LogArrival(5, 1, "09:10:00");
  dm_->LogArrival(6, 2, "09:00:00");
  dm_->LogDeparture(5, 1, "09:20:00");
  std::vector<std::int64_t> ids;
  dm_->CollectLoggedDelegates(ids);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{5, 6}));

  dm_->LogFilterDelegateID = 6;
  dm_->DelegateLogTable.SetFiltered(true);
  // With LogFilterDelegateID 6, only delegate 6's single entry passes the filter.
  EXPECT_EQ(dm_->DelegateLogTable.RecordCount(), 1);
  dm_->DeleteLogEntries(5);  // two consecutive records, then one more
  dm_->LogFilterDelegateID = -1;
  dm_->DelegateLogTable.SetFiltered(true);
  // After all three of delegate 5's entries are deleted, filter value -1 counts the one entry
  // left, delegate 6's.
  EXPECT_EQ(dm_->DelegateLogTable.RecordCount(), 1);
  // Delegate 6's entries are moved to id 9, so 9 is the only id collected afterwards.
  dm_->MoveLogEntries(6, 9);
  dm_->CollectLoggedDelegates(ids);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{9}));
  dm_->EmptyDelegateLog();
  EXPECT_EQ(dm_->DelegateLogTable.RecordCount(), 0);
}

TEST_F(DataModuleTest, FullNameRules) {
  struct Case {
    const char* first;
    const char* last;
    const char* full;
  };
  for (const Case& c : {Case{"Anna", "Aho", "Anna Aho"}, Case{nullptr, "Aho", "Aho"}, Case{"Anna", nullptr, "Anna"},
                        Case{nullptr, nullptr, nullptr}}) {
    // The row is built by hand, with each name field null unless the case sets it. FullName joins
    // both names with a space, gives one name alone when the other is null, and returns null when
    // both are.
    db::Row row(db::schema::Delegate().fields.size());
    const int first = db::schema::Delegate().FieldIndex("FirstName");
    const int last = db::schema::Delegate().FieldIndex("LastName");
    if (c.first) row[static_cast<std::size_t>(first)] = std::string(c.first);
    if (c.last) row[static_cast<std::size_t>(last)] = std::string(c.last);
    const db::Value full = db::ParticipantData::FullName(db::RecordView(dm_->DelegateTable, row));
    if (c.full)
      EXPECT_EQ(std::get<std::string>(full), c.full);
    else
      EXPECT_TRUE(db::IsNull(full));
  }
}

TEST_F(DataModuleTest, FeeMethodRules) {
  auto& t = dm_->FeeTypeTable;
  // Inserting a fee with no fee type throws DatabaseError and leaves FeeTable in Browse.
  EXPECT_THROW(dm_->FeeTable.Insert(), db::DatabaseError);  // no fee type to add a fee to
  EXPECT_EQ(dm_->FeeTable.State(), db::TableState::Browse);
  t.Insert();
  t.Set("FeeName", std::string("Päivä"));
  EXPECT_TRUE(t.Post());
  // A new fee type defaults to "Tunti". "Jakso" posts without a message, while "Viikko" is refused
  // with a stop message.
  EXPECT_EQ(t.AsString("FeeMethod"), "Tunti");
  t.Set("FeeMethod", std::string("Jakso"));
  EXPECT_TRUE(t.Post());
  EXPECT_TRUE(host_.shown.empty());
  t.Set("FeeMethod", std::string("Viikko"));
  EXPECT_FALSE(t.Post());
  EXPECT_EQ(host_.shown.back().text, "Virheellinen palkkiotyyppi");
  EXPECT_EQ(host_.shown.back().icon, MsgIcon::Stop);
  // Cancel drops the refused edit, so the fee type keeps "Jakso".
  t.Cancel();

  // Fee rows follow the fee type and take its id.
  const auto typeId = t.AsInteger("FeeTypeID");
  auto& fee = dm_->FeeTable;
  fee.Insert();
  fee.Set("FeeAmount", 50.0);
  fee.SetText("FeeTime", "01:00:00");
  EXPECT_TRUE(fee.Post());
  // FeeTypeID is filled in from the fee type that is current when the fee posts.
  EXPECT_EQ(fee.AsInteger("FeeTypeID"), typeId);
  // The fee rows show by their time, not in the order they were typed.
  fee.Insert();
  fee.Set("FeeAmount", 30.0);
  fee.SetText("FeeTime", "00:30:00");
  EXPECT_TRUE(fee.Post());
  fee.First();
  EXPECT_EQ(fee.AsString("FeeTime"), "00:30:00");
  fee.Next();
  EXPECT_EQ(fee.AsString("FeeTime"), "01:00:00");
  fee.First();
  fee.Delete();
  ASSERT_EQ(fee.RecordCount(), 1);
  t.Insert();
  t.Set("FeeName", std::string("Ilta"));
  // Posting a second fee type makes it current. Its fee list is empty, so FeeTable shows only the
  // current type's fees.
  t.Post();
  EXPECT_EQ(fee.RecordCount(), 0);

  // A fee added while its fee type is still being typed posts the fee type first and
  // belongs to it, instead of being stored under no fee type at all.
  t.Insert();
  t.Set("FeeName", std::string("Yö"));
  fee.Insert();
  // Inserting a fee posts the fee type that was still being typed, which leaves it in Browse with
  // an id the fee can take.
  EXPECT_EQ(t.State(), db::TableState::Browse);
  fee.Set("FeeAmount", 80.0);
  fee.SetText("FeeTime", "02:00:00");
  EXPECT_TRUE(fee.Post());
  EXPECT_EQ(fee.AsInteger("FeeTypeID"), t.AsInteger("FeeTypeID"));
  EXPECT_EQ(fee.RecordCount(), 1);

  // A value typed into an empty fee list while the fee type cannot be saved: the fee
  // cannot be added, and the value is refused with a message instead of being written
  // into a record that does not exist.
  t.Insert();
  t.Set("FeeName", std::string("Viikko"));
  t.Set("FeeMethod", std::string("Viikko"));
  EXPECT_EQ(fee.RecordCount(), 0);
  // The fee type cannot post with method "Viikko", so no fee record exists. Setting a value
  // throws, FeeTable stays in Browse, and the method message is shown again.
  EXPECT_THROW(fee.Set("FeeAmount", 80.0), db::DatabaseError);
  EXPECT_EQ(fee.State(), db::TableState::Browse);
  EXPECT_EQ(host_.shown.back().text, "Virheellinen palkkiotyyppi");
  t.Cancel();
}

TEST_F(DataModuleTest, DelegateFilters) {
  const auto anna = AddDelegate("Anna", "Aho", "Puolue A");
  AddDelegate("Bert", "Berg", "Puolue B");
  auto& t = dm_->DelegateTable;
  // With no organisation from the host, both delegates pass. With "Puolue B", only the second
  // does.
  t.SetFiltered(true);
  EXPECT_EQ(dm_->DelegateCount(), 2);
  host_.organisation = "Puolue B";
  t.SetFiltered(true);
  EXPECT_EQ(dm_->DelegateCount(), 1);
  EXPECT_EQ(t.AsString("FirstName"), "Bert");

  dm_->ParticipantFilterActive = true;  // the lists no longer count
  // Once the participant filter is active, only marked delegates pass, whatever the organisation.
  // Clearing the marks leaves none.
  dm_->MarkParticipants({anna});
  t.SetFiltered(true);
  EXPECT_EQ(dm_->DelegateCount(), 1);
  EXPECT_EQ(t.AsString("FirstName"), "Anna");
  dm_->ClearParticipationMarks();
  EXPECT_EQ(dm_->DelegateCount(), 0);
}

TEST_F(DataModuleTest, LookupListEditsRefreshThePickLists) {
  auto& t = dm_->OrganisationTable;
  for (const char* name : {"Vihreät", "Keskusta"}) {
    t.Insert();
    t.Set("OrganisationName", std::string(name));
    t.Post();
  }
  // The host receives the pick list sorted, not in the order it was typed. Deleting the first
  // record, "Keskusta", shrinks the list to the one left.
  EXPECT_EQ(host_.lists["Organisation"], (std::vector<std::string>{"Keskusta", "Vihreät"}));
  t.First();
  t.Delete();
  EXPECT_EQ(host_.lists["Organisation"], (std::vector<std::string>{"Vihreät"}));
}

TEST_F(DataModuleTest, BulkSeatOperations) {
  const auto anna = AddDelegate("Anna", "Aho");
  const auto bert = AddDelegate("Bert", "Berg");
  AddSeat(1, 0, anna, bert);
  AddSeat(2);
  // Voting on every seat takes the 11201 text, read back as "Ei". MakeAllSeatsOrdinary moves each
  // seat's ordinary member into DelegateID. Seat 2 has no member, so its DelegateID stays null.
  dm_->SetVotingOnAllSeats(strings::Str(11201));
  dm_->MakeAllSeatsOrdinary();
  GoToSeat(1);
  EXPECT_EQ(dm_->SeatingTable.AsInteger("DelegateID"), anna);
  EXPECT_EQ(dm_->SeatingTable.AsString("Voting"), "Ei");
  GoToSeat(2);
  EXPECT_TRUE(dm_->SeatingTable.IsNull("DelegateID"));
  EXPECT_TRUE(dm_->SeatRulesActive);
}

TEST_F(DataModuleTest, CompareWithSeatView) {
  AddSeat(1);
  AddSeat(3);
  std::vector<std::int64_t> create, remove;
  auto apply = [&](const auto& c, const auto& r) {
    create = c;
    remove = r;
  };
  // The seats {1, 3} equal the view, so the call returns true and shows message 6233.
  EXPECT_TRUE(dm_->CompareSeatingWithSeatView(false, {1, 3}, apply));
  EXPECT_EQ(host_.shown.back().text, strings::Str(6233));

  host_.answers = {db::MsgAnswer::Yes, db::MsgAnswer::Yes};
  // Against view {1, 2}, seat 3 is created and seat 2 removed. One Yes answers each of the two
  // questions, and a summary message with both counts follows.
  EXPECT_FALSE(dm_->CompareSeatingWithSeatView(false, {1, 2}, apply));
  EXPECT_EQ(remove, (std::vector<std::int64_t>{2}));
  EXPECT_EQ(create, (std::vector<std::int64_t>{3}));
  EXPECT_EQ(host_.shown.back().text, "Verrattu paikkalistaan. Luotu: 1 paikkaa. Poistettu: 1 paikkaa");

  const auto shown = host_.shown.size();
  EXPECT_FALSE(dm_->CompareSeatingWithSeatView(true, {}, apply));
  // Called with true and an empty view, it returns false and shows no message at all.
  EXPECT_EQ(host_.shown.size(), shown);

  // Many seats of a kind: one question for them all, answered yes or no for all.
  for (std::int64_t seat = 4; seat <= 60; ++seat) AddSeat(seat);
  std::vector<std::int64_t> view = {1, 3};
  for (std::int64_t seat = 100; seat < 140; ++seat) view.push_back(seat);
  for (const db::MsgAnswer answer : {db::MsgAnswer::Yes, db::MsgAnswer::No}) {
    create.clear();
    remove = {0};
    host_.shown.clear();
    host_.answers = {answer, answer};
    EXPECT_FALSE(dm_->CompareSeatingWithSeatView(false, view, apply));
    ASSERT_EQ(host_.shown.size(), 3u);
    EXPECT_EQ(host_.shown[0].text, strings::Format(strings::Str(18835), {57}));
    EXPECT_EQ(host_.shown[1].text, strings::Format(strings::Str(18836), {40}));
    EXPECT_EQ(create.size(), answer == db::MsgAnswer::Yes ? 57u : 0u);
    // With No, apply still runs, but with empty lists, which is why remove is preset to {0}.
    EXPECT_EQ(remove.size(), answer == db::MsgAnswer::Yes ? 40u : 0u);
  }
}

TEST_F(DataModuleTest, MissingOrDamagedTableClosesEverything) {
  dm_->CloseTables();
  std::filesystem::remove(folder_ / "Agenda.db");
  // One missing table file makes OpenTables fail and leaves every table closed, not just Agenda.
  EXPECT_FALSE(dm_->OpenTables());
  EXPECT_FALSE(dm_->DelegateTable.Active());
  EXPECT_FALSE(dm_->SeatingTable.Active());
  {
    // A file that is not a table fails the same way and also closes everything.
    std::ofstream junk(folder_ / "Agenda.db", std::ios::binary);
    junk << "not a table";
  }
  EXPECT_FALSE(dm_->OpenTables());
  EXPECT_FALSE(dm_->DelegateTable.Active());
  std::filesystem::remove(folder_ / "Agenda.db");
  // CreateSetTables puts back the removed file, after which the set opens again.
  db::schema::CreateSetTables(folder_);
  EXPECT_TRUE(dm_->OpenTables());
}

// A process killed while it posts leaves a set that opens with every committed record.
TEST(DataModuleCrash, KilledWriterLosesNoCommittedRecord) {
  const auto folder = std::filesystem::path(testsupport::IsolateEnvironment()) / "sets" / "crash";
  std::filesystem::remove_all(folder);
  db::schema::CreateSetTables(folder);
  // The child logs arrivals for delegates 0, 1, 2 and so on, reporting each round only after
  // LogArrival returns. The parent kills it once round 200 is reported, so committed is the last
  // round reported.
  const int committed = KillAfterRounds(200, [&](const auto& report) {
    FakeHost host;
    db::ParticipantData dm(host);
    dm.DataModuleCreate(folder);
    for (int i = 0;; ++i) {
      dm.LogArrival(i, 1, "10:00:00");
      report(i);
    }
  });
  ASSERT_EQ(committed, 200);

  FakeHost host;
  db::ParticipantData dm(host);
  dm.DataModuleCreate(folder);
  ASSERT_TRUE(dm.DelegateLogTable.Active());
  // The child may have logged more before the kill landed, so the count is at least committed + 1.
  // Ids 0 through committed must come first and in order.
  EXPECT_GE(dm.DelegateLogTable.RecordCount(), committed + 1);
  std::vector<std::int64_t> ids;
  dm.CollectLoggedDelegates(ids);
  for (int i = 0; i <= committed; ++i) ASSERT_EQ(ids[static_cast<std::size_t>(i)], i);
}

// A seat renumbered onto a number in use, with the program killed while the seat rules
// show their message: the renumbering and its deletion are one transaction, so the set
// never holds two seats with one number.
TEST(DataModuleCrash, KilledRenumberingLeavesNoTwoSeatsWithOneNumber) {
  const auto folder = std::filesystem::path(testsupport::IsolateEnvironment()) / "sets" / "renumber";
  std::filesystem::remove_all(folder);
  db::schema::CreateSetTables(folder);
  {
    FakeHost host;
    db::ParticipantData dm(host);
    dm.DataModuleCreate(folder);
    for (const std::int64_t number : {3, 5}) {
      dm.SeatingTable.Insert();
      dm.SeatingTable.Set("SeatNumber", number);
      ASSERT_TRUE(dm.SeatingTable.Post());
    }
  }
  // This host kills the process at its first message, which the clash rule shows before deleting,
  // so the child dies in the middle of the rule.
  struct KilledAtMessage : FakeHost {
    db::MsgAnswer ShowMessage(const std::string&, db::MsgIcon, db::MsgButtons) override {
      raise(SIGKILL);
      return db::MsgAnswer::Ok;
    }
  };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KilledAtMessage host;
    db::ParticipantData dm(host);
    dm.DataModuleCreate(folder);
    // Last is seat 5, which is renumbered onto seat 3's number.
    dm.SeatingTable.Last();
    dm.SeatingTable.Set("SeatNumber", std::int64_t{3});
    dm.SeatingTable.Post();
    _exit(0);  // not reached: the message ends the process
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  FakeHost host;
  db::ParticipantData dm(host);
  dm.DataModuleCreate(folder);
  std::vector<std::int64_t> numbers;
  for (int i = 0; i < dm.SeatingTable.RecordCount(); ++i)
    numbers.push_back(std::get<std::int64_t>(dm.SeatingTable.ValueAt(i, "SeatNumber")));
  // The reopened set still holds 3 and 5, so neither the renumbering nor the deletion was stored
  // without the other.
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{3, 5}));
}

}  // namespace

namespace {

// The seats' present and voting flags are stored alike whatever the language: an English
// session finds the voters a Finnish one marked present, flags an earlier English session
// stored as it showed them ("Yes", "No") are written back as the stored texts when the set
// opens, and a stored text is shown in the program's language.
TEST_F(DataModuleTest, SeatFlagsReadAlikeInEitherLanguage) {
  const auto anna = AddDelegate("Anna", "Aho"), bert = AddDelegate("Bert", "Berg");
  AddSeat(1, 501, 0, anna);
  AddSeat(2, 502, 0, bert);
  const auto mark = [this](std::int64_t seat, const std::string& present, const std::string& voting) {
    GoToSeat(seat);
    dm_->SeatingTable.Set("Present", present);
    dm_->SeatingTable.Set("Voting", voting);
    dm_->SeatingTable.Post();
  };
  mark(1, "Kyllä", "Kyllä");
  // Seat 2 is stored with "Yes" and "No", the texts an English session would have written.
  mark(2, "Yes", "No");
  struct Restore {
    // The destructor puts Finnish back even when an assertion ends the test early, so later tests
    // start in Finnish.
    ~Restore() { strings::SetLanguage(strings::Language::Finnish); }
  } restore;
  strings::SetLanguage(strings::Language::English);
  dm_->CloseTables();
  ASSERT_TRUE(dm_->OpenTables());
  GoToSeat(2);
  // Reopening in English rewrote seat 2's English texts as the stored "Kyllä" and "Ei".
  EXPECT_EQ(dm_->SeatingTable.AsString("Present"), "Kyllä");
  EXPECT_EQ(dm_->SeatingTable.AsString("Voting"), "Ei");
  // SeatFlagYes gives the stored yes text in any language, so both seats count as present voters
  // in the snapshot.
  mark(2, db::SeatFlagYes(), db::SeatFlagYes());

  seats::SeatSnapshot snapshot;
  db::RebuildSeatSnapshot(*dm_, snapshot, db::SeatFlagYes(), db::SeatFlagYes());
  EXPECT_EQ(snapshot.Current()->presentVoterCount, 2);
  EXPECT_EQ(db::ShownSeatFlag("Kyllä"), "Yes");
  EXPECT_EQ(db::ShownSeatFlag("Ei"), "No");
  EXPECT_EQ(db::ShownSeatFlag("?"), "?");
  strings::SetLanguage(strings::Language::Finnish);
  EXPECT_EQ(db::ShownSeatFlag("Kyllä"), "Kyllä");
}

TEST_F(DataModuleTest, SeatSnapshotFromTheSeatingTable) {
  auto& d = dm_->DelegateTable;
  // An organisation name longer than 30 characters is cut to its first 30 in the snapshot.
  const auto anna = AddDelegate("Anna", "Aho", "Organisaatio jonka nimi on yli kolmenkymmenen merkin");
  d.Set("VoteWeight", 1.5);
  // 00:02:30 is 150 seconds, which the snapshot holds as 1500.
  d.SetText("SpeakingTime", "00:02:30");
  d.Post();
  const auto bert = AddDelegate("Bert", "Berg");
  d.Set("VoteWeight", 1.0);
  d.Post();
  const auto cara = AddDelegate("Cara", "Cole");
  d.Set("VoteWeight", 0.0);  // no weight: not a voter
  d.Post();
  AddSeat(1, 501, 0, anna);
  AddSeat(2, 0, 0, bert);
  AddSeat(3, 501, 0, cara);
  AddSeat(4);
  for (std::int64_t seat : {1, 2, 3}) {
    GoToSeat(seat);
    dm_->SeatingTable.Set("Present", strings::Str(11200));
    dm_->SeatingTable.Post();
  }
  GoToSeat(3);
  dm_->SeatingTable.Set("DelegateUnitID", std::int64_t{501});  // refused: seat 1 has it
  dm_->SeatingTable.Post();
  GoToSeat(2);

  seats::SeatSnapshot snapshot;
  db::RebuildSeatSnapshot(*dm_, snapshot, strings::Str(11200), strings::Str(11200));
  EXPECT_EQ(dm_->SeatingTable.AsInteger("SeatNumber"), 2);  // position kept
  const auto list = snapshot.Current();
  ASSERT_EQ(list->seatCount, 4);
  // Only seats 1 and 2 have voters: seat 3's delegate has weight 0 and seat 4 has no delegate.
  // voters lists their seat indexes, 0 and 1.
  EXPECT_EQ(list->voterCount, 2);
  EXPECT_EQ(list->presentVoterCount, 2);
  EXPECT_EQ(list->absentVoterCount, 0);
  EXPECT_TRUE(list->somePresentAndVoting);
  EXPECT_TRUE(list->presentVoterWithoutUnit);  // seat 2 votes without a unit
  EXPECT_EQ(list->voters, (std::vector<int>{0, 1}));
  ASSERT_EQ(list->presentVoters.size(), 2u);
  // The second present voter points at seat index 1 and voter index 1.
  EXPECT_EQ(list->presentVoters[1].seatIndex, 1);
  EXPECT_EQ(list->presentVoters[1].voterIndex, 1);

  const seats::seatinfo& first = list->seats[0];
  EXPECT_EQ(first.delegateId, anna);
  EXPECT_EQ(first.name, "Anna Aho");
  EXPECT_EQ(first.organisation, "Organisaatio jonka nimi on yli ");
  EXPECT_EQ(first.speakingTime, 1500);
  EXPECT_FLOAT_EQ(first.voteWeight, 1.5f);
  EXPECT_EQ(first.unitId, 501u);
  EXPECT_EQ(list->seats[3].delegateId, 0);
  int index = -1;
  // Seat 3's unit was refused both times, so unit 501 maps only to seat index 0.
  ASSERT_TRUE(snapshot.FindSeatByUnit(501, index));
  EXPECT_EQ(index, 0);
}

}  // namespace
