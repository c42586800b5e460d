/*
 * Turns vote and roll-call records into single-line JSON objects through json::Writer, and turns
 * an open vote's voter marks into CSV rows. The "kind" field tells the entry types apart. A closed
 * vote carries only totals, with no per-voter marks in either form.
 */
#include "record/record_entries.h"

#include <ctime>

#include "common/string_table.h"
#include "record/json_writer.h"
#include "reports/writers.h"

namespace record {

std::string VoteIdentifier(const std::string& started, int serial) {
  std::string digits;
  for (char c : started)
    if (c >= '0' && c <= '9') digits += c;
  // Exactly 14 digits are required, which a LocalTimeNow text provides (eight for the date, six
  // for the time); otherwise the identifier is empty. The result is the first 8 digits, a dash,
  // the remaining 6, a dash and the serial.
  if (digits.size() != 14) return {};
  return digits.substr(0, 8) + "-" + digits.substr(8) + "-" + std::to_string(serial);
}

std::string VoteObject(const VoteEntry& vote) {
  json::Writer w;
  w.BeginObject()
      .Field("kind", "vote")
      .Field("time", vote.time)
      .Field("started", vote.started)
      .Field("serial", vote.serial)
      .Field("voteId", VoteIdentifier(vote.started, vote.serial))
      .Field("matter", vote.matter)
      .Field("yesText", vote.yesText)
      .Field("noText", vote.noText)
      .Field("type", vote.closed ? "closed" : "open")
      .Field("mode", vote.mode);
  // rule and outcome are written only when set.
  if (vote.rule) w.Field("rule", *vote.rule);
  if (vote.outcome) w.Field("outcome", *vote.outcome);
  w.Key("tally")
      .BeginObject()
      .Field("votesMade", vote.votesMade)
      .Field("yes", vote.yes)
      .Field("no", vote.no)
      .Field("abstain", vote.abstain)
      .Field("notVoted", vote.notVoted)
      .Field("absent", vote.absent)
      .Field("yesWeight", vote.yesWeight)
      .Field("noWeight", vote.noWeight)
      .Field("abstainWeight", vote.abstainWeight)
      .Field("totalWeight", vote.totalWeight)
      .EndObject();
  w.Field("manualVotes", vote.manualVotes).Field("badReadings", vote.badReadings);
  // For a closed vote the voters key is left out entirely, not written as an empty array.
  if (!vote.closed) {
    w.Key("voters").BeginArray();
    for (const VoterMark& v : vote.voters)
      w.BeginObject()
          .Field("seat", v.seat)
          .Field("delegate", v.delegate)
          .Field("name", v.name)
          .Field("present", v.present)
          .Field("code", v.code)
          .Field("manual", v.manual)
          .Field("badReading", v.badReading)
          .EndObject();
    w.EndArray();
  }
  return w.EndObject().Text();
}

std::string RollCallObject(const RollCallEntry& rollCall) {
  int present = 0;
  // Present seats are counted here, and absent is every other seat, so the two always add up to
  // the number of seats.
  for (const SeatPresence& s : rollCall.seats) present += s.present ? 1 : 0;
  json::Writer w;
  w.BeginObject()
      .Field("kind", "rollCall")
      .Field("time", rollCall.time)
      .Field("mode", rollCall.mode)
      .Field("present", present)
      .Field("absent", static_cast<int>(rollCall.seats.size()) - present);
  w.Key("seats").BeginArray();
  for (const SeatPresence& s : rollCall.seats)
    w.BeginObject()
        .Field("seat", s.seat)
        .Field("delegate", s.delegate)
        .Field("unit", s.unit)
        .Field("name", s.name)
        .Field("present", s.present)
        .EndObject();
  return w.EndArray().EndObject().Text();
}

std::optional<std::string> VoteCsv(const VoteEntry& vote, const std::vector<std::string>& codeTexts) {
  if (vote.closed) return std::nullopt;
  using report::CsvField;
  // The column headings in the program's language, like every other export.
  std::string out = "\xEF\xBB\xBF" + strings::Str(19216) + "\r\n";
  for (const VoterMark& v : vote.voters) {
    // A code outside codeTexts, including a negative one (which converts to a huge index), gets an
    // empty text column.
    const auto index = static_cast<std::size_t>(v.code);
    const std::string codeText = index < codeTexts.size() ? codeTexts[index] : std::string();
    // Numbers and flags are written bare, and only the name and the code text go through CsvField.
    // Each row ends in CRLF, like the heading line.
    out += std::to_string(v.seat) + ',' + std::to_string(v.delegate) + ',' + CsvField(v.name) + ',' +
           (v.present ? "1" : "0") + ',' + std::to_string(v.code) + ',' + CsvField(codeText) + ',' +
           (v.manual ? "1" : "0") + ',' + (v.badReading ? "1" : "0") + "\r\n";
  }
  return out;
}

std::string LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills this local struct instead of shared static storage. The 19-character result
  // fits the 32-byte buffer.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace record
