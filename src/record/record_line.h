#pragma once
// The parts of one record line, shared by the writing and the checking of the record:
//   {"prev":"<64 hex>",<the entry's fields>[,"sig":"<128 hex>"],"hash":"<64 hex>"}
// "prev" is the SHA-256 of the whole line before (64 zeros on the first line); "sig", on
// the lines of a signed record, the Ed25519 signature of the line up to that field (so
// over the entry and the link before it); "hash" the SHA-256 of the line up to its own
// field. A key line, {"prev":...,"kind":"recordKey","key":"<public key>",...}, names the key
// that signs it and every line after it.

#include <string_view>

#include "record/record_file.h"

namespace record::line {

inline constexpr std::string_view kPrevStart = "{\"prev\":\"";
inline constexpr std::string_view kKeyFields = "\",\"kind\":\"recordKey\",\"key\":\"";
inline constexpr std::string_view kSigStart = ",\"sig\":\"";
inline constexpr std::string_view kHashStart = ",\"hash\":\"";
inline constexpr std::string_view kHashEnd = "\"}";
inline constexpr std::size_t kHexLength = 64;

struct Parts {
  std::string_view signedBytes;  // the line up to "sig" (up to "hash" when unsigned)
  std::string_view signature;    // empty on an unsigned line
  std::string_view hash;
  std::string_view key;  // a key line's public key, else empty
};

// Checks line (without its newline) as the line after previous (empty before the first):
// its form, its own hash and its link; fills parts when it returns Fault::None.
Fault Check(std::string_view line, std::string_view previous, Parts& parts);

}  // namespace record::line
