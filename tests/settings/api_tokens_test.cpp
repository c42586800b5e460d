/*
 * Checks the API tokens kept in the settings file: two distinct 64-digit lowercase hex tokens are
 * made once and reused after reopening, renewal replaces both and writes them back, the file stays
 * readable and writable by its owner only, and a token matches only the whole kept text.
 */
#include "settings/api_tokens.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "settings/settings_store.h"

namespace {

TEST(ApiTokens, MadeOnceKeptPrivateAndRenewedWhole) {
  QTemporaryDir dir;
  const QString file = dir.filePath("VERevedev.conf");
  settings::ApiTokens first;
  {
    settings::SettingsStore store(file);
    ASSERT_TRUE(settings::EnsureApiTokens(store, first));
  }
  const QRegularExpression hex("^[0-9a-f]{64}$");
  EXPECT_TRUE(hex.match(first.viewer).hasMatch());
  EXPECT_TRUE(hex.match(first.control).hasMatch());
  EXPECT_NE(first.viewer, first.control);
  // The user bits are masked out; of the rest, only the owner's read and write may be set.
  EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
            QFile::ReadOwner | QFile::WriteOwner);

  settings::SettingsStore reopened(file);
  settings::ApiTokens again;
  ASSERT_TRUE(settings::EnsureApiTokens(reopened, again));
  EXPECT_EQ(again.viewer, first.viewer);
  EXPECT_EQ(again.control, first.control);

  settings::ApiTokens renewed;
  ASSERT_TRUE(settings::RenewApiTokens(reopened, renewed));
  EXPECT_NE(renewed.viewer, first.viewer);
  EXPECT_NE(renewed.control, first.control);
  EXPECT_EQ(reopened.Read(settings::kApiControlToken), renewed.control);
}

TEST(ApiTokens, OnlyTheWholeKeptTokenMatches) {
  const QString kept = settings::NewApiToken();
  QString lastDigit = kept;
  // The last digit becomes one it cannot already be, so exactly one character differs.
  lastDigit[63] = kept[63] == u'0' ? u'1' : u'0';
  EXPECT_TRUE(settings::ApiTokenMatches(kept, kept));
  EXPECT_FALSE(settings::ApiTokenMatches(lastDigit, kept));
  EXPECT_FALSE(settings::ApiTokenMatches(kept.left(63), kept));
  EXPECT_FALSE(settings::ApiTokenMatches(kept + "0", kept));
  EXPECT_FALSE(settings::ApiTokenMatches({}, kept));
  EXPECT_FALSE(settings::ApiTokenMatches({}, {}));  // an empty kept token opens nothing
}

}  // namespace
