// The votes the API serves from a record file written by the record's own writer: the list,
// one vote by its number (the last of that number), and a record cut off or missing.

#include "api/recorded_votes.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <unistd.h>

#include "record/record_file.h"

namespace {

class RecordedVotesTest : public testing::Test {
 protected:
  void Append(const std::string& object) { hashes.push_back(record::AppendRecord(file, object).entryHash); }

  QTemporaryDir dir;
  std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / record::kFileName;
  std::vector<std::string> hashes;
};

TEST_F(RecordedVotesTest, VotesAreServedAsWrittenWithTheirHashes) {
  Append(R"({"kind":"vote","serial":1,"matter":"Budget","voters":[{"seat":1,"code":3}]})");
  Append(R"({"kind":"rollCall","present":20})");
  Append(R"({"kind":"vote","serial":2,"matter":"Minutes"})");
  Append(R"({"kind":"vote","serial":1,"matter":"Next meeting's first vote"})");
  // A write cut off by a crash at the end is passed over.
  std::ofstream(file, std::ios::app) << R"({"prev":"00","kind":"vote","ser)";

  const std::optional<QJsonArray> votes = api::ReadRecordedVotes(file);
  ASSERT_TRUE(votes);
  ASSERT_EQ(votes->size(), 3);
  const QJsonArray list = api::VoteList(*votes).value("votes").toArray();
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].toObject().value("hash").toString().toStdString(), hashes[0]);
  EXPECT_FALSE(list[0].toObject().contains("voters"));
  EXPECT_FALSE(list[0].toObject().contains("prev"));

  const auto first = api::VoteOfSerial(*votes, 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->value("matter").toString(), "Next meeting's first vote");
  EXPECT_EQ(first->value("hash").toString().toStdString(), hashes[3]);
  const auto second = api::VoteOfSerial(*votes, 2);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->value("hash").toString().toStdString(), hashes[2]);
  EXPECT_FALSE(api::VoteOfSerial(*votes, 3));
  // A single vote keeps its voters' rows as written.
  EXPECT_EQ(votes->at(0).toObject().value("voters").toArray().size(), 1);
}

TEST_F(RecordedVotesTest, NoRecordIsNoVotesAndAnUnreadableOneIsNothing) {
  EXPECT_EQ(api::ReadRecordedVotes(file).value().size(), 0);
  Append(R"({"kind":"vote","serial":1})");
  std::filesystem::permissions(file, std::filesystem::perms::none);
  if (::geteuid() != 0) {
    EXPECT_FALSE(api::ReadRecordedVotes(file));
  }
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

}  // namespace
