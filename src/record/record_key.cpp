/*
 * Loads or makes the installation's Ed25519 key with libsodium, keeping the 64-byte secret as
 * hexadecimal in an owner-only file and the derived public key beside it. The key is loaded lazily
 * and cached per process after SetInstallationKeyFolder. Fingerprint and KeyMatches let a checker
 * name a key by its full hexadecimal form or by a short fingerprint. SignHex and SignatureValid
 * sign and verify bytes with detached signatures in hexadecimal.
 */
#include "record/record_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "record/record_file.h"

namespace record {
namespace {

[[noreturn]] void ThrowSystem(const std::filesystem::path& file, const char* what) {
  throw std::runtime_error(file.string() + ": " + what + ": " + std::strerror(errno));
}

// sodium_init runs once per process through the static local; later calls return the cached
// outcome.
bool Ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// sodium_bin2hex writes a closing NUL, so the buffer has one extra byte, dropped afterwards: 32
// bytes give a 65-byte buffer and 64 digits.
std::string Hex(const unsigned char* bytes, std::size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

template <std::size_t N>
bool FromHex(std::string_view hex, std::array<unsigned char, N>& bytes) {
  // Needs exactly 2N digits decoding to N bytes, with no separators allowed: a 32-byte public key
  // needs 64 digits.
  std::size_t length = 0;
  return hex.size() == N * 2 &&
         sodium_hex2bin(bytes.data(), N, hex.data(), hex.size(), nullptr, &length, nullptr) == 0 && length == N;
}

// The text of file, opened only when it is a plain file; closed to others if it was open.
std::string ReadOwnerOnly(const std::filesystem::path& file) {
  // O_NOFOLLOW makes the open fail when the path's last component is a symbolic link.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) ThrowSystem(file, "open");
  struct stat info {};
  // A 64-byte secret is 128 digits plus a newline, within this single read.
  std::string text(256, '\0');
  ssize_t n = -1;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    if ((info.st_mode & 077) != 0) ::fchmod(fd, 0600);
    n = ::read(fd, text.data(), text.size());
  } else {
    errno = EINVAL;
  }
  // errno is kept across close so the exception names the fstat, type or read failure; a file that
  // is not plain reports EINVAL.
  const int error = errno;
  ::close(fd);
  errno = error;
  if (n < 0) ThrowSystem(file, "read");
  text.resize(static_cast<std::size_t>(n));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

void WriteNew(const std::filesystem::path& file, const std::string& text) {
  // O_EXCL means an existing key file is never overwritten.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) ThrowSystem(file, "open");
  // A short write counts as failure, and the file is then removed so no partial key remains.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!written) {
    ::unlink(file.c_str());
    errno = error;
    ThrowSystem(file, "write");
  }
}

}  // namespace

SigningKey LoadOrCreateKey(const std::filesystem::path& folder) {
  if (!Ready()) throw std::runtime_error("libsodium cannot be initialised");
  const std::filesystem::path secretFile = folder / kSecretKeyFileName;
  const std::filesystem::path publicFile = folder / kPublicKeyFileName;
  SigningKey key;
  std::error_code error;
  if (std::filesystem::exists(secretFile, error)) {
    if (!FromHex(ReadOwnerOnly(secretFile), key.secret))
      throw std::runtime_error(secretFile.string() + ": not an Ed25519 secret key");
  } else {
    std::filesystem::create_directories(folder);
    // The public output is discarded; both paths derive it from the secret below.
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> unused{};
    crypto_sign_keypair(unused.data(), key.secret.data());
    WriteNew(secretFile, Hex(key.secret.data(), key.secret.size()) + '\n');
  }
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
  crypto_sign_ed25519_sk_to_pk(publicKey.data(), key.secret.data());
  key.publicHex = Hex(publicKey.data(), publicKey.size());
  // The public half beside it, for handing to whoever checks the record.
  if (!std::filesystem::exists(publicFile, error)) WriteNew(publicFile, key.publicHex + '\n');
  return key;
}

namespace {

struct InstallationKeyState {
  std::filesystem::path folder;
  std::optional<SigningKey> key;
};

InstallationKeyState& Installation() {
  static InstallationKeyState state;
  return state;
}

}  // namespace

void SetInstallationKeyFolder(const std::filesystem::path& folder) {
  // Drops any cached key so the next InstallationKey call loads from this folder.
  Installation() = InstallationKeyState{folder, std::nullopt};
}

const SigningKey* InstallationKey() {
  InstallationKeyState& state = Installation();
  if (state.folder.empty()) return nullptr;
  // Cached after the first success; if loading throws, the key stays unset and the next call tries
  // again.
  if (!state.key) state.key = LoadOrCreateKey(state.folder);
  return &*state.key;
}

std::string Fingerprint(std::string_view publicHex) {
  const std::string digest = Sha256Hex(publicHex);
  // Hashes the hexadecimal text, not the raw key bytes, and keeps its first 16 digits in four
  // groups of four.
  return digest.substr(0, 4) + '-' + digest.substr(4, 4) + '-' + digest.substr(8, 4) + '-' + digest.substr(12, 4);
}

bool KeyMatches(std::string_view given, std::string_view publicHex) {
  std::string bare;
  for (char c : given)
    if (c != '-' && c != ' ' && c != ':') bare += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // 64 digits are compared as a whole key; any other length is compared with the fingerprint
  // without dashes, so "AB12-cd34-…" becomes "ab12cd34…".
  if (bare.size() == kPublicKeyHexLength) return bare == publicHex;
  std::string fingerprint = Fingerprint(publicHex);
  std::erase(fingerprint, '-');
  return bare == fingerprint;
}

std::string SignHex(const SigningKey& key, std::string_view bytes) {
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       key.secret.data());
  return Hex(signature.data(), signature.size());
}

bool SignatureValid(std::string_view publicHex, std::string_view bytes, std::string_view signatureHex) {
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publicKey{};
  std::array<unsigned char, crypto_sign_BYTES> signature{};
  // A malformed key or signature, or libsodium failing to start, gives false instead of an
  // exception.
  if (!Ready() || !FromHex(publicHex, publicKey) || !FromHex(signatureHex, signature)) return false;
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size(), publicKey.data()) == 0;
}

}  // namespace record
