#pragma once
// The vote record file: one JSON object per line, each finished vote and roll call of a
// set appended in turn and never rewritten. Every line begins with "prev", the SHA-256 of
// the whole line before it (64 zeros on the first line), and ends with "hash", the SHA-256
// of the line up to that field. A changed line then no longer matches its own hash, and a
// deleted or moved line no longer matches the link of the line that now follows its
// predecessor, so a check finds the first line that was touched. A line counts as written
// only with its closing newline, synced to the disk.
//
// Written with the installation's key (record/record_key.h), the record's first line is a
// key line holding the public key, and every line carries an Ed25519 signature of itself
// and its link, so that a changed entry cannot be made to verify again by recomputing the
// hashes. A record written before signing verifies as unsigned; the console's next entry
// puts a key line after its last one, which signs the old chain through its link.
// (The layout of a line: record/record_line.h.)

#include <filesystem>
#include <ctime>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace record {

struct SigningKey;

inline constexpr const char* kFileName = "VoteRecord.jsonl";

// Lowercase hexadecimal SHA-256 of text.
std::string Sha256Hex(std::string_view text);

// The line (without its newline) that follows previousLine (empty for the first line)
// and holds the fields of object, a JSON object's text; signed by key when given.
std::string ComposeLine(std::string_view previousLine, std::string_view object, const SigningKey* key = nullptr);

struct AppendResult {
  // The file ended in a line without its newline that was not a whole entry (a writing
  // cut off by a crash): its bytes were moved, as they were, into this side file beside
  // the record, and the chain goes on from the last whole entry. Empty when not.
  std::filesystem::path movedPartialLine;
  // The last line was a whole entry that only lacked its newline; the newline was added.
  bool newlineAdded = false;
  std::string entryHash;  // the new entry's "hash", which a printed report can name
  // The record failed its check (a line changed, moved or deleted): it was moved, as it
  // was, to this side file, and the entry began a new record. Empty when not.
  std::filesystem::path setAside;
  int entries = 0;        // the record's entries with the new one
  std::string headError;  // the head could not be stored (see record_head.h)
};

// Appends object as the next line of file (created when missing, its folder synced
// then) and syncs it; returns only when the line is on the disk. No whole entry is ever
// removed, and nothing is appended to a record that fails its check. Throws
// std::runtime_error with the system's message when it cannot; the file is then cut back
// to where it was before the new line. With key, every line is signed, after a key line
// when the record's last key is another.
AppendResult AppendRecord(const std::filesystem::path& file, std::string_view object,
                          const SigningKey* key = nullptr);

// What the operator is told of a record set aside or a partial last line moved away (empty
// when neither was).
std::string AppendNotice(const AppendResult& result);

// Moves file, as it is, to a side file named for the time beside it; the side file.
std::filesystem::path SetAsideRecord(const std::filesystem::path& file);

// A side file beside file, named for what it holds (kind) and for time (local time).
std::filesystem::path SideFile(const std::filesystem::path& file, const char* kind, std::time_t time);

// Incomplete: the last line is not a whole entry (a write cut off); MissingNewline: the last
// line is a whole entry without its newline (the file was edited); MissingEntries: there is
// no entry at all (the console never leaves a record empty), or not the one expected;
// BadSignature: a line after a key line lacks a signature by that key, or it does not fit;
// UnknownKey: a line is signed with no key line before it, or the key given to the check
// neither signs the line nor vouches for it by a later key line.
enum class Fault {
  None,
  Unreadable,
  Incomplete,
  Malformed,
  HashMismatch,
  LinkMismatch,
  MissingNewline,
  MissingEntries,
  BadSignature,
  UnknownKey
};

struct VerifyResult {
  Fault fault = Fault::None;
  int records = 0;  // the entries that verified, all before the first fault
  int line = 0;     // the first line that does not (1-based), 0 when all do
  std::string error;  // Unreadable: the system's message
  std::string publicKey;  // the last key line's key, empty when the record is unsigned
  int unsignedEntries = 0;  // entries before the first key line (written before signing)
  std::string lastHash;     // the "hash" of the last entry that verified
  bool Ok() const { return fault == Fault::None; }
};

struct VerifyOptions {
  // The public key (hexadecimal) or its fingerprint that must sign or vouch for every entry.
  std::optional<std::string> key;
  // The start (at least 8 hexadecimal digits) of the hash of an entry that must be there.
  std::optional<std::string> expect;
};

VerifyResult VerifyText(std::string_view text, const VerifyOptions& options = {});
VerifyResult VerifyRecord(const std::filesystem::path& file, const VerifyOptions& options = {});

// "OK, N records", or the line that failed and why (texts from the string table).
std::string VerifyReport(const VerifyResult& result);

// The program's record check: the report of file on out (the first line that fails and why);
// the exit code, 0 when the whole chain verifies, 1 on any fault.
int VerifyCommand(const std::filesystem::path& file, const VerifyOptions& options, std::ostream& out);

}  // namespace record
