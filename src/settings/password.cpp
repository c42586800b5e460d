/*
 * Hashes, stores and checks the access password with libsodium's password hashing. Hash and Verify
 * work on a temporary UTF-8 copy of the typed text that is cleared when it goes out of scope. The
 * store keeps only the hash string under kBasicSDAFData_22.
 */
#include "settings/password.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

#include "settings/settings_store.h"

namespace password {
namespace {

void InitialiseLibrary() {
  // Initialised once on first use; if that fails, every later call throws as well.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium cannot be initialised");
}

// Clears a copy of the password when it goes out of scope.
struct WipedBytes {
  QByteArray bytes;
  explicit WipedBytes(const QString& text) : bytes(text.toUtf8()) {}
  ~WipedBytes() { sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size())); }
  WipedBytes(const WipedBytes&) = delete;
  WipedBytes& operator=(const WipedBytes&) = delete;
};

}  // namespace

QString Hash(const QString& typed) {
  InitialiseLibrary();
  const WipedBytes secret(typed);
  // libsodium writes a NUL-terminated string of at most crypto_pwhash_STRBYTES bytes here.
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(
          out, secret.bytes.constData(), static_cast<unsigned long long>(secret.bytes.size()),
          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("the password hash could not be computed (out of memory)");
  return QString::fromLatin1(out);
}

bool Verify(const QString& typed, const QString& storedHash) {
  // No empty password matches anything, and an empty stored value means no password is set.
  if (typed.isEmpty() || storedHash.isEmpty()) return false;
  const QByteArray hash = storedHash.toLatin1();
  // A value this long cannot be a hash string from Hash, so it is refused without calling
  // libsodium.
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  InitialiseLibrary();
  const WipedBytes secret(typed);
  return crypto_pwhash_str_verify(hash.constData(), secret.bytes.constData(),
                                  static_cast<unsigned long long>(secret.bytes.size())) == 0;
}

void SetAccessPassword(settings::SettingsStore& store, const QString& typed) {
  // If Hash throws, the store is not written and the old value stays.
  store.Write(settings::kBasicSDAFData_22, typed.isEmpty() ? QString() : Hash(typed));
}

bool AccessPasswordSet(settings::SettingsStore& store) {
  return !store.Read(settings::kBasicSDAFData_22).isEmpty();
}

bool CheckAccessPassword(settings::SettingsStore& store, const QString& typed) {
  return Verify(typed, store.Read(settings::kBasicSDAFData_22));
}

}  // namespace password
