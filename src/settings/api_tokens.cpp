/*
 * Makes, keeps and checks the local API's viewer and control tokens. EnsureApiTokens reads both
 * from the store, creates and writes any missing one, then syncs the file and limits it to its
 * owner. The result is all or nothing: on any failure both tokens come back empty. Checks go
 * through a comparison whose time does not depend on the digits.
 */
#include "settings/api_tokens.h"

#include <sodium.h>

#include <QByteArray>
#include <QFile>
#include <array>

#include "settings/settings_store.h"

namespace settings {
namespace {

constexpr int kTokenBytes = 32;

// Writes the tokens out and leaves the file to its owner alone.
bool KeepPrivate(SettingsStore& store) {
  if (!store.Sync()) return false;
  return QFile::setPermissions(store.FilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

QString NewApiToken() {
  // A failed library start yields an empty token, which EnsureApiTokens treats as failure.
  if (sodium_init() < 0) return {};
  std::array<unsigned char, kTokenBytes> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  const QByteArray raw(reinterpret_cast<const char*>(bytes.data()), kTokenBytes);
  // Clears the random bytes from the stack once they have been copied.
  sodium_memzero(bytes.data(), bytes.size());
  return QString::fromLatin1(raw.toHex());
}

bool EnsureApiTokens(SettingsStore& store, ApiTokens& tokens) {
  tokens.viewer = store.Read(kApiViewerToken);
  tokens.control = store.Read(kApiControlToken);
  if (tokens.viewer.isEmpty()) store.Write(kApiViewerToken, tokens.viewer = NewApiToken());
  if (tokens.control.isEmpty()) store.Write(kApiControlToken, tokens.control = NewApiToken());
  // KeepPrivate runs even when both tokens already existed, so the sync and permissions are
  // applied on every call.
  if (tokens.viewer.isEmpty() || tokens.control.isEmpty() || !KeepPrivate(store)) {
    tokens = {};
    return false;
  }
  return true;
}

bool RenewApiTokens(SettingsStore& store, ApiTokens& tokens) {
  // Blanking both makes EnsureApiTokens create both afresh.
  store.Write(kApiViewerToken, QString());
  store.Write(kApiControlToken, QString());
  return EnsureApiTokens(store, tokens);
}

bool ApiTokenMatches(const QString& presented, const QString& kept) {
  // An empty presented token cannot match an empty kept one.
  if (kept.isEmpty()) return false;
  const QByteArray a = presented.toLatin1();
  const QByteArray b = kept.toLatin1();
  // Every kept token has the same length, so the length says nothing about its digits.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.constData(), b.constData(), static_cast<std::size_t>(b.size())) == 0;
}

}  // namespace settings
