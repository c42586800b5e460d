#pragma once
// The record's head (its entry count and last entry hash), kept in the participant database
// beside the record after every entry, so that a record cut short, emptied or replaced with
// an older copy is found at start even though what is left of it verifies.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "record/record_file.h"

namespace record {

inline constexpr const char* kHeadFileName = "VoteRecordHead.DB";

struct RecordHead {
  int entries = 0;
  std::string lastHash;
};

// The head stored in folder (a set's folder), nullopt when none is. Throws db::DatabaseError.
std::optional<RecordHead> ReadHead(const std::filesystem::path& folder);
void StoreHead(const std::filesystem::path& folder, const RecordHead& head);

// AppendRecord on the record in folder, then the head stored; a head that cannot be stored
// is told in the result's notice (the entry itself is written).
AppendResult AppendAnchored(const std::filesystem::path& folder, std::string_view object, const SigningKey* key);

// The start's check of the record in folder against its stored head: empty when they agree
// (or no head is stored). Else the record is set aside as it is, a new one begins at the next
// entry, and the text says what was found and where the old record is.
std::string CheckAgainstHead(const std::filesystem::path& folder);

}  // namespace record
