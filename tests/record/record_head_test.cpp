// The record's stored head: every anchored append stores it; at start a record cut short,
// emptied, removed or replaced with an older copy is told (though what is left verifies),
// set aside byte for byte, and a new record begins; a record that agrees with it is not.

#include "record/record_head.h"

#include <functional>

#include "record/record_fixture.h"

namespace {

using namespace recordtest;

class RecordHeadTest : public RecordTest {
 protected:
  void AppendAnchoredChain() {
    for (int serial = 1; serial <= 4; ++serial) {
      const record::AppendResult result = record::AppendAnchored(folder_, VoteNumber(serial, serial == 2), &key_);
      EXPECT_EQ(result.entries, serial);
      EXPECT_TRUE(result.headError.empty());
    }
  }
  void SetUp() override {
    RecordTest::SetUp();
    key_ = record::LoadOrCreateKey(folder_ / "key");
  }
  record::SigningKey key_;
};

TEST_F(RecordHeadTest, EachEntryIsAnchoredAndAnAgreeingRecordPassesTheStart) {
  EXPECT_EQ(record::CheckAgainstHead(folder_), "");  // nothing stored yet
  AppendAnchoredChain();
  const auto head = record::ReadHead(folder_);
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->entries, 4);
  EXPECT_EQ(head->lastHash, record::VerifyRecord(file_).lastHash);
  EXPECT_EQ(record::CheckAgainstHead(folder_), "");
  EXPECT_TRUE(std::filesystem::exists(file_));
}

TEST_F(RecordHeadTest, ARecordCutShortEmptiedOrReplacedIsToldSetAsideAndBegunAgain) {
  AppendAnchoredChain();
  const std::string whole = ReadFile(file_);
  const auto lines = Lines(whole);  // the key line and four entries
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* found;  // the count of good entries the warning names
  };
  const Case cases[] = {
      {"the last entry deleted", [&] { WriteFile(file_, Join({lines.begin(), lines.end() - 1})); }, "3"},
      {"the file emptied", [&] { WriteFile(file_, ""); }, "0"},
      {"replaced by an older copy", [&] { WriteFile(file_, Join({lines.begin(), lines.begin() + 3})); }, "2"},
      {"the file removed", [&] { std::filesystem::remove(file_); }, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      if (entry.path().filename().string().starts_with("VoteRecord")) std::filesystem::remove(entry.path());
    AppendAnchoredChain();
    c.change();
    const std::string left = std::filesystem::exists(file_) ? ReadFile(file_) : std::string();
    const bool existed = std::filesystem::exists(file_);

    const std::string warning = record::CheckAgainstHead(folder_);
    EXPECT_TRUE(warning.starts_with("Äänestyspöytäkirja ei vastaa")) << warning;
    EXPECT_NE(warning.find("(4 merkintää, viimeisin " + lines.back().substr(lines.back().size() - 66, 12)), std::string::npos) << warning;
    EXPECT_NE(warning.find(std::string("tiedostossa ") + c.found + " kunnossa"), std::string::npos) << warning;
    EXPECT_FALSE(std::filesystem::exists(file_));  // never continued
    if (existed) {
      // The old record is kept as it was, under the name the warning gives.
      bool kept = false;
      for (const auto& entry : std::filesystem::directory_iterator(folder_))
        if (entry.path().filename().string().starts_with("VoteRecord.jsonl.failed-")) {
          kept = ReadFile(entry.path()) == left;
          EXPECT_NE(warning.find(entry.path().string()), std::string::npos);
        }
      EXPECT_TRUE(kept);
    }
    EXPECT_EQ(record::CheckAgainstHead(folder_), "");  // told once
    EXPECT_EQ(record::AppendAnchored(folder_, VoteNumber(5, false), &key_).entries, 1);
    EXPECT_EQ(record::CheckAgainstHead(folder_), "");
  }
}

}  // namespace
