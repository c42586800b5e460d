#pragma once
// What the vote record holds of a finished vote and of a finished roll call, written as
// the JSON object of one record line; and one vote exported as JSON or CSV.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace record {

struct VoterMark {
  std::int32_t seat = 0;
  std::int64_t delegate = 0;
  std::string name;
  bool present = false;
  int code = 0;  // 0 not voted, 1 no, 2 abstain, 3 yes
  bool manual = false, badReading = false;
};

struct VoteEntry {
  std::string time, started;  // the end and the start, local time "yyyy-mm-dd hh:mm:ss"
  int serial = 0;
  std::string matter, yesText, noText;
  bool closed = false;
  int mode = 0;
  // The majority rule and its outcome, when the vote was held under one.
  std::optional<std::string> rule, outcome;
  int votesMade = 0, yes = 0, no = 0, abstain = 0, notVoted = 0, absent = 0;
  double yesWeight = 0, noWeight = 0, abstainWeight = 0, totalWeight = 0;
  int manualVotes = 0, badReadings = 0;  // how many voters carry each mark
  std::vector<VoterMark> voters;  // never written for a closed vote
};

struct SeatPresence {
  std::int32_t seat = 0;
  std::int64_t delegate = 0, unit = 0;
  std::string name;
  bool present = false;
};

struct RollCallEntry {
  std::string time;
  int mode = 0;  // 1 connecting units, 2 verifying units, 3 free arrival
  std::vector<SeatPresence> seats;
};

// A vote's identifier, unique in its set where serials repeat from meeting to meeting: its
// start's date and time and its serial, "yyyymmdd-hhmmss-serial"; empty before it started.
std::string VoteIdentifier(const std::string& started, int serial);

// The record's object of a vote: a closed vote's holds its totals and no voter.
std::string VoteObject(const VoteEntry& vote);
std::string RollCallObject(const RollCallEntry& rollCall);

// Comma-separated values as the reports' CSV (RFC 4180, UTF-8 with a byte-order mark):
// one row a voter (seat, delegate, name, present, code, vote, manual, bad reading) under a
// heading row. codeTexts: the texts of the codes 0..3. Nothing for a closed vote: its
// choices are never written.
std::optional<std::string> VoteCsv(const VoteEntry& vote, const std::vector<std::string>& codeTexts);

// The local time now, "yyyy-mm-dd hh:mm:ss".
std::string LocalTimeNow();

}  // namespace record
