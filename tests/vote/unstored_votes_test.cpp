// The votes that the journal or the record could not take: each store's failure is reported
// and the vote waits; when room returns both stores get every vote that waited, once and in
// order, and none is lost. A copy of the waiting votes saved to another folder reads back
// whole, and a copy that cannot be written is reported and leaves no half file.

#include "vote/unstored_votes.h"

#include <functional>
#include <memory>

#include "record/record_fixture.h"
#include "support/file_size_limit.h"
#include "vote/unstored_votes_copy.h"

namespace {

using recordtest::ReadFile;

class UnstoredVotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::path(testsupport::IsolateEnvironment()) /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    record::SetInstallationKeyFolder(root_ / "keys");
    ASSERT_NE(record::InstallationKey(), nullptr);  // made now, not under a test's full disk
  }
  // A finished vote of the set in folder, as the dashboard hands it over.
  static vote::UnstoredVote Finished(const std::filesystem::path& folder, int serial) {
    vote::UnstoredVote v;
    v.folder = folder;
    v.vote.serial = serial;
    v.vote.started = "2026-12-13 10:0" + std::to_string(serial) + ":00";
    v.vote.ended = "2026-12-13 10:0" + std::to_string(serial) + ":30";
    v.vote.state = db::JournalState::Done;
    v.vote.votesMade = 3;
    v.vote.yes = serial;
    v.vote.outcome = "Hyväksytty";
    v.vote.voters = {{0, 10, 1, "Anna", true, 3, false, false}};
    v.object = recordtest::VoteNumber(serial, false);
    v.report.heading = "Äänestys " + std::to_string(serial);
    for (const char* title : {"Nimi", "Ääni"}) {
      report::Column column;
      column.title = title;
      v.report.columns.push_back(column);
    }
    report::Row row;
    for (const char* text : {"Anna", "JAA"}) {
      report::Cell cell;
      cell.text = text;
      row.cells.push_back(cell);
    }
    v.report.groups.resize(1);
    v.report.groups[0].rows.push_back(row);
    return v;
  }
  std::filesystem::path root_;
};

// What blocks a store while two votes end, and whether the journal had begun their rows
// when they started (the disk filled during the votes).
TEST_F(UnstoredVotesTest, AStoreThatFailsIsReportedAndGetsEveryVoteInOrderWhenRoomReturns) {
  struct Case {
    const char* what;
    bool journalBlocked, recordBlocked, rowsBegun;
    std::function<std::shared_ptr<void>(const std::filesystem::path& folder)>
        block;  // held while blocked
  };
  const auto directoryAt = [](const char* name) {
    return [name](const std::filesystem::path& folder) -> std::shared_ptr<void> {
      std::filesystem::create_directory(folder / name);  // no file can be opened there
      return std::shared_ptr<void>(
          nullptr, [folder, name](void*) { std::filesystem::remove(folder / name); });
    };
  };
  const auto fullDisk = [](const std::filesystem::path&) -> std::shared_ptr<void> {
    return std::make_shared<testsupport::FileSizeLimit>(1);
  };
  const Case cases[] = {
      {"the journal cannot be opened", true, false, false, directoryAt(db::VoteJournal::kFileName)},
      {"the record cannot be opened", false, true, false, directoryAt(record::kFileName)},
      {"a full disk before the votes began", true, true, false, fullDisk},
      {"a full disk after the journal began the votes", true, true, true, fullDisk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = root_ / c.what;
    std::filesystem::create_directories(folder);
    std::vector<vote::UnstoredVote> votes = {Finished(folder, 1), Finished(folder, 2)};
    if (c.rowsBegun) {
      db::VoteJournal journal(folder);
      for (auto& v : votes) {
        v.vote.state = db::JournalState::Running;
        journal.Begin(v.vote);
        v.vote.state = db::JournalState::Done;
      }
    }
    vote::UnstoredVotes waiting;
    {
      const auto blocked = c.block(folder);
      for (auto& v : votes) {
        const vote::StoreOutcome outcome = waiting.Store(v);
        EXPECT_EQ(outcome.newestInJournal, !c.journalBlocked);
        EXPECT_EQ(outcome.newestInRecord, !c.recordBlocked);
        EXPECT_EQ(outcome.journalError.empty(), !c.journalBlocked) << outcome.journalError;
        EXPECT_EQ(outcome.recordError.empty(), !c.recordBlocked) << outcome.recordError;
        EXPECT_EQ(outcome.newestEntryHash.empty(), c.recordBlocked);
      }
      EXPECT_EQ(waiting.Count(), 2u);
      EXPECT_EQ(waiting.NotInJournal(), c.journalBlocked ? 2 : 0);
      EXPECT_EQ(waiting.NotInRecord(), c.recordBlocked ? 2 : 0);
      // Under the block another try writes nothing and drops nothing.
      const vote::StoreOutcome again = waiting.Store(std::nullopt);
      EXPECT_EQ(again.journalled + again.recorded, 0);
      EXPECT_EQ(waiting.Count(), 2u);
    }
    const vote::StoreOutcome retried = waiting.Store(std::nullopt);
    EXPECT_TRUE(retried.journalError.empty()) << retried.journalError;
    EXPECT_TRUE(retried.recordError.empty()) << retried.recordError;
    EXPECT_EQ(retried.journalled, c.journalBlocked ? 2 : 0);
    EXPECT_EQ(retried.recorded, c.recordBlocked ? 2 : 0);
    EXPECT_EQ(waiting.Count(), 0u);
    // Each vote once in each store, finished, in the order the votes ended.
    const auto journalled = db::VoteJournal(folder).Votes();
    ASSERT_EQ(journalled.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(journalled[static_cast<std::size_t>(i)].serial, i + 1);
      EXPECT_EQ(journalled[static_cast<std::size_t>(i)].state, db::JournalState::Done);
      EXPECT_EQ(journalled[static_cast<std::size_t>(i)].voters.size(), 1u);
    }
    const auto file = folder / record::kFileName;
    EXPECT_TRUE(record::VerifyRecord(file).Ok())
        << record::VerifyReport(record::VerifyRecord(file));
    const std::string text = ReadFile(file);
    const auto first = text.find("\"serial\":1,"), second = text.find("\"serial\":2,");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(text.find("\"serial\":1,", first + 1), std::string::npos);
    EXPECT_EQ(text.find("\"serial\":2,", second + 1), std::string::npos);
  }
}

// The copy in another folder: whole and read back, or reported with nothing half written
// under a copy's name, whichever file the disk fills at.
TEST_F(UnstoredVotesTest, ACopyElsewhereReadsBackWholeOrIsReported) {
  const auto set = root_ / "set";
  std::filesystem::create_directories(set / record::kFileName);  // the record cannot take it
  vote::UnstoredVotes waiting;
  waiting.Store(Finished(set, 1));
  ASSERT_EQ(waiting.Count(), 1u);
  const std::string jsonText = waiting.Votes().front().object + '\n';
  struct Case {
    const char* what;
    std::uintmax_t limit;  // 0: none
    const char* failsAt;   // the copy named in the report, or "" when none fails
  };
  const Case cases[] = {
      {"room for both", 0, ""},
      {"the disk full at once", 16, ".json"},
      {"the disk full after the JSON", jsonText.size() + 16, ".pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto folder = root_ / c.what;
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> files;
    std::string error;
    {
      std::unique_ptr<testsupport::FileSizeLimit> limit;
      if (c.limit) limit = std::make_unique<testsupport::FileSizeLimit>(c.limit);
      try {
        files = vote::SaveCopies(waiting, folder);
      } catch (const std::exception& e) {
        error = e.what();
      }
    }
    const auto json = folder / "20261213-100100-1.json", pdf = folder / "20261213-100100-1.pdf";
    if (*c.failsAt == '\0') {
      EXPECT_EQ(error, "");
      EXPECT_EQ(files, (std::vector<std::filesystem::path>{json, pdf}));
      EXPECT_EQ(ReadFile(json), jsonText);
      const std::string pdfText = ReadFile(pdf);
      EXPECT_EQ(pdfText.rfind("%PDF-", 0), 0u);
      EXPECT_NE(pdfText.find("%%EOF", pdfText.size() - 32), std::string::npos);
    } else {
      const auto failed = std::string(c.failsAt) == ".json" ? json : pdf;
      EXPECT_NE(error.find(failed.string()), std::string::npos) << error;
      EXPECT_FALSE(std::filesystem::exists(failed));
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }
}

}  // namespace
