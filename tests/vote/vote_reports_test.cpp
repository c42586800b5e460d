// The vote result reports from a delegate table with stored results: what each layout
// holds, that a closed vote's reports name nobody, and that the exports open in their
// readers; the automatic export never replaces an earlier vote's file.
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <sstream>

#include "../database/participant_data_fixture.h"
#include "../reports/zip_reader.h"
#include "reports/writers.h"
#include "vote/vote_reports.h"

namespace {

class VoteReportTest : public DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    // The results as the vote stores them, in the program's language.
    const struct {
      const char *first, *last;
      int result;     // its text's number
      bool typedIn;   // entered by hand after a bad reading: in capitals
      std::int64_t seat;
    } delegates[] = {{"Anna", "Aho", 53, false, 1},
                     {"Eero", "Laine, \"Jr\"", 53, true, 2},
                     {"Sari", "Niemi", 51, false, 3},
                     {"Olli", "Oja", 52, false, 4}};
    for (const auto& d : delegates) {
      const std::string result = strings::Str(d.result);
      dm_->DelegateTable.Insert();
      dm_->DelegateTable.Set("FirstName", std::string(d.first));
      dm_->DelegateTable.Set("LastName", std::string(d.last));
      dm_->DelegateTable.Set("VoteResult", d.typedIn ? strings::UpperText(result) : result);
      dm_->DelegateTable.Set("VoteResultSeatNumber", d.seat);
      ASSERT_TRUE(dm_->DelegateTable.Post());
    }
  }

  static vote::VoteReportInput Input(bool full, bool closed) {
    vote::VoteReportInput in;
    in.full = full;
    in.closed = closed;
    in.matter = "Talousarvio 2027";
    in.serial = 3;
    in.yesWeight = "3";
    in.noWeight = "1.5";
    in.abstainWeight = "1";
    in.absent = 2;
    in.yesResult = strings::Str(53);
    in.noResult = strings::Str(51);
    return in;
  }

  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path Out(const char* name) const { return folder_ / name; }
};

TEST_F(VoteReportTest, ShortOpenReportNamesYesAndNoVotersTypedInResultsToo) {
  const report::Report r = vote::VoteResultReport(*dm_, Input(false, false));
  EXPECT_EQ(r.heading, strings::Str(12205));  // no ReportHeader: the title alone
  for (const auto& line : r.headerLines) EXPECT_NE(line.label, strings::Str(182));  // no yes description
  ASSERT_EQ(r.summary.size(), 2u);
  EXPECT_EQ(r.summary[0].caption, strings::Str(188));
  EXPECT_EQ(r.summary[0].text, "Anna Aho, Eero Laine, \"Jr\"");
  EXPECT_EQ(r.summary[1].text, "Sari Niemi");
  ASSERT_EQ(r.totals.size(), 4u);
  EXPECT_EQ(r.totals[3].value, "2");
}

// The totals sum to the voters: the not voted have a line unless they count as absent; the
// vote's identifier follows its serial.
TEST_F(VoteReportTest, TotalsHaveTheNotVotedLineAndTheVoteIdentifier) {
  vote::VoteReportInput in = Input(false, false);
  in.notVoted = "1";
  in.voteId = "20261213-101500-2";
  const report::Report r = vote::VoteResultReport(*dm_, in);
  ASSERT_EQ(r.totals.size(), 5u);
  EXPECT_EQ(r.totals[3].label, strings::Str(18586));
  EXPECT_EQ(r.totals[3].value, "1");
  EXPECT_EQ(r.totals[4].label, strings::Str(193));
  const auto id = std::find_if(r.headerLines.begin(), r.headerLines.end(),
                               [](const auto& line) { return line.label == strings::Str(18584); });
  ASSERT_NE(id, r.headerLines.end());
  EXPECT_EQ(id->value, in.voteId);
  EXPECT_EQ((id - 1)->label, strings::Str(199));
}

TEST_F(VoteReportTest, TheOutcomeAndItsReasoningArePrinted) {
  vote::VoteReportInput in = Input(false, true);
  in.rule = "Yksinkertainen enemmistö";
  in.outcome = "Hyväksytty";
  in.reasoning = "Jaa 2 (paino 3,0) / annetut äänet 3 > 1/2 → hyväksytty";
  const report::Report r = vote::VoteResultReport(*dm_, in);
  EXPECT_EQ(r.totals.back().value, "Hyväksytty");
  ASSERT_EQ(r.summary.size(), 1u);  // a closed vote: the reasoning, no names
  EXPECT_EQ(r.summary[0].caption, strings::Str(18539) + in.rule);
  EXPECT_EQ(r.summary[0].text, in.reasoning);
}

// Every report of a recorded vote, open or closed, short or full, in every format, carries
// its record entry's short hash and the record key's fingerprint; an unrecorded vote's none.
TEST_F(VoteReportTest, TheRecordEntryIsOnEveryReportOfARecordedVote) {
  for (bool full : {false, true}) {
    for (bool closed : {false, true}) {
      SCOPED_TRACE(std::string(full ? "full " : "short ") + (closed ? "closed" : "open"));
      vote::VoteReportInput in = Input(full, closed);
      EXPECT_TRUE(vote::VoteResultReport(*dm_, in).totals.back().label != strings::Str(18860));
      in.recordEntry = "0123456789ab";
      in.recordKey = "1a2b-3c4d-5e6f-7a8b";
      const report::Report r = vote::VoteResultReport(*dm_, in);
      EXPECT_EQ(r.totals.back().label, strings::Str(18860));
      EXPECT_EQ(r.totals.back().value, "0123456789ab (allekirjoitusavain 1a2b-3c4d-5e6f-7a8b)");
      ASSERT_TRUE(report::WriteCsv(r, Out("anchored.csv")).ok());
      EXPECT_NE(ReadAll(Out("anchored.csv")).find("0123456789ab"), std::string::npos);
      ASSERT_TRUE(report::WriteRtf(r, Out("anchored.rtf")).ok());
      EXPECT_NE(ReadAll(Out("anchored.rtf")).find("0123456789ab"), std::string::npos);
    }
  }
}

TEST_F(VoteReportTest, ClosedReportsNameNobody) {
  for (bool full : {false, true}) {
    const report::Report r = vote::VoteResultReport(*dm_, Input(full, true));
    EXPECT_TRUE(r.groups.empty());
    EXPECT_TRUE(r.summary.empty());
    EXPECT_EQ(r.headerLines.back().label, strings::Str(187));
    EXPECT_EQ(r.totals[0].value, "3");
  }
}

TEST_F(VoteReportTest, FullReportExportsOpenInTheirReaders) {
  vote::VoteReportInput in = Input(true, false);
  in.reportHeader = "Valtuusto";
  in.yesText = "Hyväksytään";
  const report::Report r = vote::VoteResultReport(*dm_, in);
  EXPECT_EQ(r.heading, "Valtuusto - " + strings::Str(12205));
  ASSERT_EQ(r.groups.size(), 1u);
  ASSERT_EQ(r.groups[0].rows.size(), 4u);
  EXPECT_EQ(r.groups[0].rows[1].cells[4].text, "KYLLÄ");

  // RTF: groups balance (escaped braces aside).
  ASSERT_TRUE(report::WriteRtf(r, Out("full.rtf")).ok());
  const std::string rtf = ReadAll(Out("full.rtf"));
  int depth = 0;
  bool balanced = true;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') ++i;
    else if (rtf[i] == '{') ++depth;
    else if (rtf[i] == '}' && --depth < 0) balanced = false;
  }
  EXPECT_TRUE(balanced && depth == 0);
  EXPECT_NE(rtf.find("Talousarvio 2027"), std::string::npos);

  // Excel: the totals are numbers, the names and results strings.
  ASSERT_TRUE(report::WriteXlsx(r, Out("full.xlsx")).ok());
  const auto sheet = testzip::ReadMember(Out("full.xlsx").string(), "xl/worksheets/sheet1.xml");
  const auto shared = testzip::ReadMember(Out("full.xlsx").string(), "xl/sharedStrings.xml");
  ASSERT_TRUE(sheet && shared);
  for (const char* number : {"<v>3</v>", "<v>1.5</v>", "<v>2</v>"}) EXPECT_NE(sheet->find(number), std::string::npos) << number;
  EXPECT_NE(shared->find("KYLLÄ"), std::string::npos);

  // CSV: a name with a comma and quotes comes back whole.
  ASSERT_TRUE(report::WriteCsv(r, Out("full.csv")).ok());
  EXPECT_NE(ReadAll(Out("full.csv")).find("\"Laine, \"\"Jr\"\"\""), std::string::npos);
}

// The same vote with the program in English.
class EnglishVoteReportTest : public VoteReportTest {
 protected:
  void SetUp() override {
    strings::SetLanguage(strings::Language::English);
    VoteReportTest::SetUp();
  }
  void TearDown() override {
    VoteReportTest::TearDown();
    strings::SetLanguage(strings::Language::Finnish);
  }
};

TEST_F(EnglishVoteReportTest, FullReportInEnglishMatchesTheFixture) {
  vote::VoteReportInput in = Input(true, false);
  in.reportHeader = "City Council";
  in.dateText = "13/12/2026 10:15";
  in.matter = "Budget 2027";
  in.yesText = "Approve the budget";
  in.noText = "Send it back";
  in.voteId = "20261213-101500-3";
  in.notVoted = "0";
  in.rule = strings::Str(18540);
  in.outcome = strings::Str(18520);
  in.reasoning = "Yes 2 (weight 3.0) / votes cast 3 > 1/2";
  in.recordEntry = "0123456789ab";
  in.recordKey = "1a2b-3c4d-5e6f-7a8b";
  ASSERT_TRUE(report::WriteCsv(vote::VoteResultReport(*dm_, in), Out("english.csv")).ok());
  const std::string expected = ReadAll(std::filesystem::path(VOTE_FIXTURES) / "vote_report_en.csv");
  EXPECT_EQ(ReadAll(Out("english.csv")), expected);
}

TEST_F(VoteReportTest, AutomaticExportOfTwoVotesWithTheSameMatterGivesTwoFiles) {
  const std::string first = vote::FreeExportFileName("Budjetti 2/3", false, 1, folder_.string());
  EXPECT_EQ(first, (folder_ / "Budjetti 2_3 - Short_1.rtf").string());
  ASSERT_TRUE(report::WriteRtf(vote::VoteResultReport(*dm_, Input(false, false)), first).ok());
  // The serial starts again at 1 in the next run of the program.
  const std::string second = vote::FreeExportFileName("Budjetti 2/3", false, 1, folder_.string());
  EXPECT_EQ(second, (folder_ / "Budjetti 2_3 - Short_1 (2).rtf").string());
}

}  // namespace
