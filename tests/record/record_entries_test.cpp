// What a record line holds: an open vote's voters with their codes and marks, a closed
// vote's totals only, the rule and outcome only when set, a roll call's seats; texts
// escaped so every object stays one valid JSON line; the CSV of an open vote only.

#include "record/record_entries.h"

#include <gtest/gtest.h>

#include <limits>

#include "record/json_writer.h"

namespace {

// Gives the two voters opposite manual and badReading flags, and names holding a quote and a
// comma, so both JSON and CSV escaping are exercised.
record::VoteEntry SampleVote(bool closed) {
  record::VoteEntry v;
  v.time = "2024-05-02 10:05:00";
  v.started = "2024-05-02 10:04:00";
  v.serial = 3;
  v.matter = "Budget";
  v.closed = closed;
  v.yes = 1;
  v.no = 1;
  v.votesMade = 2;
  v.yesWeight = 1.5;
  v.noWeight = 2;
  v.manualVotes = 1;
  v.badReadings = 1;
  // Each voter's fields in order: seat, delegate, name, present, code, manual, badReading, as the
  // expected object on the next test shows.
  v.voters = {{7, 70, "Anna \"A\" Aho", true, 3, true, false}, {8, 80, "Bert, Berg", true, 1, false, true}};
  return v;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(RecordEntries, AnOpenVoteHoldsEachVotersCodeAndMarks) {
  const std::string object = record::VoteObject(SampleVote(false));
  EXPECT_TRUE(Has(object, "\"type\":\"open\""));
  // The voteId comes from the start time, not the entry time, plus the serial: 10:04:00 on
  // 2024-05-02 with serial 3 gives 20240502-100400-3.
  EXPECT_TRUE(Has(object, "\"serial\":3,\"voteId\":\"20240502-100400-3\","));
  EXPECT_TRUE(Has(object, "{\"seat\":7,\"delegate\":70,\"name\":\"Anna \\\"A\\\" Aho\",\"present\":true,\"code\":3,"
                          "\"manual\":true,\"badReading\":false}"));
  EXPECT_TRUE(Has(object, "\"code\":1,\"manual\":false,\"badReading\":true}"));
  // A whole-number weight is written without a decimal point: 2, not 2.0.
  EXPECT_TRUE(Has(object, "\"yesWeight\":1.5,\"noWeight\":2,"));
  EXPECT_TRUE(Has(object, "\"manualVotes\":1,\"badReadings\":1"));
}

TEST(RecordEntries, AClosedVoteHoldsTotalsOnly) {
  const std::string object = record::VoteObject(SampleVote(true));
  EXPECT_TRUE(Has(object, "\"type\":\"closed\""));
  EXPECT_TRUE(Has(object, "\"yes\":1,\"no\":1"));
  EXPECT_TRUE(Has(object, "\"manualVotes\":1,\"badReadings\":1"));
  for (const char* part : {"voters", "\"code\"", "\"seat\"", "Anna", "Bert", "\"delegate\""})
    EXPECT_FALSE(Has(object, part)) << part;
  // A closed vote has no CSV: the result is an empty optional.
  EXPECT_FALSE(record::VoteCsv(SampleVote(true), {"-", "no", "abstain", "yes"}));
}

TEST(RecordEntries, RuleAndOutcomeAreWrittenOnlyWhenSet) {
  record::VoteEntry v = SampleVote(false);
  EXPECT_FALSE(Has(record::VoteObject(v), "\"rule\""));
  EXPECT_FALSE(Has(record::VoteObject(v), "\"outcome\""));
  v.rule = "two thirds";
  v.outcome = "accepted";
  // When set, rule and outcome sit directly before the tally.
  EXPECT_TRUE(Has(record::VoteObject(v), "\"rule\":\"two thirds\",\"outcome\":\"accepted\",\"tally\""));
}

TEST(RecordEntries, ARollCallHoldsEverySeatsPresence) {
  record::RollCallEntry rc;
  rc.time = "2024-05-02 09:00:00";
  rc.mode = 2;
  rc.seats = {{1, 10, 101, "Anna", true}, {2, 0, 0, "", false}, {3, 11, 103, "Bert", true}};
  const std::string object = record::RollCallObject(rc);
  // present and absent are counted from the seats' flags: two true and one false give 2 and 1.
  EXPECT_TRUE(Has(object, "\"kind\":\"rollCall\",\"time\":\"2024-05-02 09:00:00\",\"mode\":2,\"present\":2,\"absent\":1"));
  EXPECT_TRUE(Has(object, "{\"seat\":2,\"delegate\":0,\"unit\":0,\"name\":\"\",\"present\":false}"));
}

TEST(JsonWriter, TextsAreEscapedIntoValidJson) {
  const struct {
    std::string text, quoted;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"yes\"\\no", "\"say \\\"yes\\\"\\\\no\""},
      {"line\nnext\r\ttab", "\"line\\nnext\\r\\ttab\""},
      {std::string("nul\0bell\x07", 9), "\"nul\\u0000bell\\u0007\""},
      {"äänestys €", "\"äänestys €\""},
      {"bad \xFF byte, cut \xC3", "\"bad \\ufffd byte, cut \\ufffd\""},
      {"overlong \xC0\xAF", "\"overlong \\ufffd\\ufffd\""},
  };
  for (const auto& c : cases) EXPECT_EQ(json::Quote(c.text), c.quoted) << c.quoted;
  json::Writer w;
  // Infinity has no JSON form and is written as null.
  w.BeginObject().Key("a").BeginArray().Int(1).Double(0.1).Bool(false).EndArray().Field("b", std::numeric_limits<double>::infinity()).EndObject();
  EXPECT_EQ(w.Text(), "{\"a\":[1,0.1,false],\"b\":null}");
}

TEST(RecordEntries, TheCsvOfAnOpenVoteHasARowAVoter) {
  const auto csv = record::VoteCsv(SampleVote(false), {"-", "Ei", "Tyhjä", "Jaa"});
  ASSERT_TRUE(csv);
  // The CSV starts with a UTF-8 byte order mark and ends each line with CRLF. A field holding a
  // quote or comma is quoted, with inner quotes doubled. Codes index the label list, so 3 gives
  // Jaa and 1 gives Ei, and flags are written as 1 or 0.
  EXPECT_EQ(*csv,
            "\xEF\xBB\xBFpaikka,valtuutettu,nimi,läsnä,koodi,ääni,käsin,virhelukema\r\n"
            "7,70,\"Anna \"\"A\"\" Aho\",1,3,Jaa,1,0\r\n"
            "8,80,\"Bert, Berg\",1,1,Ei,0,1\r\n");
}

}  // namespace
