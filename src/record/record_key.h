#pragma once
// The installation's signing key of the vote record: an Ed25519 key pair, made on first use
// and kept in the data folder, readable by its owner only. Every entry the console appends
// carries a signature by it, which anyone holding the public key (or its fingerprint and
// the record, whose key line holds the public key) can check.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace record {

inline constexpr const char* kSecretKeyFileName = "VoteRecordKey.secret";
inline constexpr const char* kPublicKeyFileName = "VoteRecordKey.public";
inline constexpr std::size_t kPublicKeyHexLength = 64;
inline constexpr std::size_t kSignatureHexLength = 128;

struct SigningKey {
  std::array<unsigned char, 64> secret{};
  std::string publicHex;  // lowercase hexadecimal
};

// The key pair in folder, made there when missing (files 0600; an existing file open to
// others is closed to them). Throws std::runtime_error with the system's message.
SigningKey LoadOrCreateKey(const std::filesystem::path& folder);

// The short fingerprint of a public key: the first 8 bytes of its SHA-256, "xxxx-xxxx-xxxx-xxxx".
std::string Fingerprint(std::string_view publicHex);

// Whether given (a public key in hexadecimal, or a fingerprint with or without its dashes,
// any case) names publicHex.
bool KeyMatches(std::string_view given, std::string_view publicHex);

// The installation's key: the folder that keeps it is set once at start (the data folder);
// until then no entry is signed. InstallationKey() loads or makes it on first use and gives
// null while no folder is set; throws std::runtime_error when it cannot. Window thread only.
void SetInstallationKeyFolder(const std::filesystem::path& folder);
const SigningKey* InstallationKey();

std::string SignHex(const SigningKey& key, std::string_view bytes);
bool SignatureValid(std::string_view publicHex, std::string_view bytes, std::string_view signatureHex);

}  // namespace record
