#pragma once
// The vote record file: one JSON object per line, each finished vote and roll call of a
// set appended in turn and never rewritten. Every line begins with "prev", the SHA-256 of
// the whole line before it (64 zeros on the first line), and ends with "hash", the SHA-256
// of the line up to that field. A changed line then no longer matches its own hash, and a
// deleted or moved line no longer matches the link of the line that now follows its
// predecessor, so a check finds the first line that was touched. A line counts as written
// only with its closing newline, synced to the disk.

#include <filesystem>
#include <ctime>
#include <iosfwd>
#include <string>
#include <string_view>

namespace record {

inline constexpr const char* kFileName = "VoteRecord.jsonl";

// Lowercase hexadecimal SHA-256 of text.
std::string Sha256Hex(std::string_view text);

// The line (without its newline) that follows previousLine (empty for the first line)
// and holds the fields of object, a JSON object's text.
std::string ComposeLine(std::string_view previousLine, std::string_view object);

struct AppendResult {
  // The file ended in a line without its newline that was not a whole entry (a writing
  // cut off by a crash): its bytes were moved, as they were, into this side file beside
  // the record, and the chain goes on from the last whole entry. Empty when not.
  std::filesystem::path movedPartialLine;
  // The last line was a whole entry that only lacked its newline; the newline was added.
  bool newlineAdded = false;
};

// Appends object as the next line of file (created when missing, its folder synced
// then) and syncs it; returns only when the line is on the disk. No whole entry is ever
// removed. Throws std::runtime_error with the system's message when it cannot; the file
// is then cut back to where it was before the new line.
AppendResult AppendRecord(const std::filesystem::path& file, std::string_view object);

// What the operator is told of a partial last line moved away (empty when none was).
std::string PartialLineNotice(const AppendResult& result);

// The side file that takes a partial last line moved away at time (local time).
std::filesystem::path PartialLineFile(const std::filesystem::path& file, std::time_t time);

// Incomplete: the last line is not a whole entry (a write cut off); MissingNewline: the last
// line is a whole entry without its newline (the file was edited); MissingEntries: there is
// no entry at all (the console never leaves a record empty).
enum class Fault { None, Unreadable, Incomplete, Malformed, HashMismatch, LinkMismatch, MissingNewline, MissingEntries };

struct VerifyResult {
  Fault fault = Fault::None;
  int records = 0;  // the entries that verified, all before the first fault
  int line = 0;     // the first line that does not (1-based), 0 when all do
  std::string error;  // Unreadable: the system's message
  bool Ok() const { return fault == Fault::None; }
};

VerifyResult VerifyText(std::string_view text);
VerifyResult VerifyRecord(const std::filesystem::path& file);

// "OK, N records", or the line that failed and why (texts from the string table).
std::string VerifyReport(const VerifyResult& result);

// The program's record check: the report of file on out (the first line that fails and why);
// the exit code, 0 when the whole chain verifies, 1 on any fault.
int VerifyCommand(const std::filesystem::path& file, std::ostream& out);

}  // namespace record
