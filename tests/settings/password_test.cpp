/*
 * Checks password hashing and the access password in the settings store: Hash and Verify accept
 * only the exact password, each hash is an argon2id text with its own salt holding no plain,
 * reversed, Base64 or hex form of the password, and the stored access password is kept hashed,
 * checked, and cleared to the unprotected state without removing its key.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "settings/password.h"
#include "settings/settings_store.h"

namespace {

TEST(Password, HashAcceptsOnlyTheRightPassword) {
  const QString typed = QStringLiteral("Sala-sana äö 1");
  const QString hash = password::Hash(typed);
  EXPECT_TRUE(password::Verify(typed, hash));
  EXPECT_FALSE(password::Verify(QStringLiteral("Sala-sana äö 2"), hash));
  EXPECT_FALSE(password::Verify(QStringLiteral("sala-sana äö 1"), hash));
  // An empty password, an empty hash and text that is not a hash are all refused.
  EXPECT_FALSE(password::Verify(QString(), hash));
  EXPECT_FALSE(password::Verify(typed, QString()));
  EXPECT_FALSE(password::Verify(typed, QStringLiteral("not a hash")));
}

TEST(Password, StoredTextRevealsNothingOfThePassword) {
  const QString typed = QStringLiteral("kokous2024");
  const QString first = password::Hash(typed);
  const QString second = password::Hash(typed);
  EXPECT_TRUE(first.startsWith(QStringLiteral("$argon2id$")));
  EXPECT_NE(first, second);  // salted: equal passwords give different texts
  QString reversed = typed;
  std::reverse(reversed.begin(), reversed.end());
  for (const QString& text : {first, second}) {
    EXPECT_FALSE(text.contains(typed, Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(reversed, Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(QString::fromLatin1(typed.toUtf8().toBase64())));
    EXPECT_FALSE(text.contains(QString::fromLatin1(typed.toUtf8().toHex())));
  }
}

TEST(Password, AccessPasswordInTheStore) {
  QTemporaryDir dir;
  settings::SettingsStore store(dir.filePath(QStringLiteral("store.conf")));
  EXPECT_FALSE(password::AccessPasswordSet(store));  // empty default: no protection
  // With no password set, even an empty typed password is refused.
  EXPECT_FALSE(password::CheckAccessPassword(store, QString()));

  password::SetAccessPassword(store, QStringLiteral("avain"));
  EXPECT_TRUE(password::AccessPasswordSet(store));
  EXPECT_NE(store.Read(settings::kBasicSDAFData_22), QStringLiteral("avain"));
  EXPECT_TRUE(password::CheckAccessPassword(store, QStringLiteral("avain")));
  EXPECT_FALSE(password::CheckAccessPassword(store, QStringLiteral("avai")));

  // Setting an empty password removes the protection but keeps the key in the store.
  password::SetAccessPassword(store, QString());
  EXPECT_FALSE(password::AccessPasswordSet(store));
  EXPECT_TRUE(store.Exists(settings::kBasicSDAFData_22.name));
}

}  // namespace
