#pragma once
// The access password. Only a salted, deliberately slow hash (Argon2id) is kept in
// BasicSDAFData_22, never the password or anything it could be recovered from; an empty
// value means the console is not protected.

#include <QString>

namespace settings {
class SettingsStore;
}

namespace password {

// The hash of a typed password in its self-describing text form (algorithm, cost,
// salt and hash). Throws std::runtime_error when the hash cannot be computed (out of
// memory).
QString Hash(const QString& typed);

// True when the typed password is not empty and matches the stored hash.
bool Verify(const QString& typed, const QString& storedHash);

// Keeps the hash of the typed password; an empty password removes the protection.
void SetAccessPassword(settings::SettingsStore& store, const QString& typed);
// True when an access password is set.
bool AccessPasswordSet(settings::SettingsStore& store);
// True when the typed password is the access password.
bool CheckAccessPassword(settings::SettingsStore& store, const QString& typed);

}  // namespace password
