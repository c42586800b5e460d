/*
 * Checks the platform helpers: which language ids are accepted and how Qt languages map to primary
 * ids, where the program's folders lie under the isolated profile, that a named lock admits one
 * holder at a time, that dates and Qt's own dialog texts follow the program's language rather than
 * the default locale, and how the error text for a serial port that will not open is built. The
 * locale test changes the process-wide default locale and language, and sets Finnish again at its
 * end so later tests start from Finnish.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>

#include "common/string_table.h"
#include "platform/ui_locale.h"
#include "platform/language.h"
#include "platform/paths.h"
#include "platform/port_text.h"
#include "platform/single_instance.h"
#include "support/isolated_env.h"
#include "support/refused_path.h"

namespace {

TEST(Language, SupportedIdsFollowTheAcceptedList) {
  // The refused list holds neighbours of accepted ids, such as 23 between 22 and 24, and -1, so
  // support is checked against a list of accepted ids, not a range.
  const int accepted[] = {0, 11, 22, 24, 31, 33, 35, 37, 39, 41, 42, 45, 54, 56};
  const int refused[] = {23, 32, 34, 38, 40, 43, 44, 46, 53, 55, 57, 82, -1};
  for (int id : accepted) EXPECT_TRUE(language::IsSupported(id)) << id;
  for (int id : refused) EXPECT_FALSE(language::IsSupported(id)) << id;
}

TEST(Language, QtLanguagesMapToPrimaryIds) {
  EXPECT_EQ(language::PrimaryLanguageId(QLocale::Finnish), 0x0b);
  EXPECT_EQ(language::PrimaryLanguageId(QLocale::English), 0x09);
  EXPECT_EQ(language::PrimaryLanguageId(QLocale::Swedish), 0x1d);
  EXPECT_EQ(language::PrimaryLanguageId(QLocale::Welsh), 0x52);
  // Welsh gets a nonzero primary id that is still refused, so mapping an id and accepting it are
  // separate steps.
  EXPECT_FALSE(language::IsSupported(language::PrimaryLanguageId(QLocale::Welsh)));
  // A language with no primary id maps to 0, which is itself in the accepted list above.
  EXPECT_EQ(language::PrimaryLanguageId(QLocale::Esperanto), 0);
}

TEST(Paths, LiveUnderTheIsolatedProfile) {
  EXPECT_TRUE(paths::DatabaseRoot().endsWith("/Menvira/MVDB"));
  // The database root must lie under XDG_DATA_HOME, so this test never touches a real profile.
  EXPECT_TRUE(paths::DatabaseRoot().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
  EXPECT_TRUE(QDir(paths::RuntimeFolder()).exists());
  EXPECT_TRUE(paths::ProgramFolder().endsWith('/'));
}

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstEnds) {
  // The first holder is on the heap so that reset() can end its hold part way through the test.
  auto first = std::make_unique<SingleInstance>(QStringLiteral("test.lock"));
  ASSERT_TRUE(first->Acquire());
  SingleInstance second(QStringLiteral("test.lock"));
  EXPECT_FALSE(second.Acquire());
  first.reset();
  // A failed Acquire does not stop the same object from acquiring once the lock is free.
  EXPECT_TRUE(second.Acquire());
}

}  // namespace

namespace {

TEST(UiLocale, DatesAndQtsOwnTextsFollowTheProgramsLanguageWhateverTheSystemSays) {
  // The default is set to US English first, so a Finnish date format can only come from the
  // program's language.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  strings::SetLanguage(strings::Language::Finnish);
  EXPECT_EQ(uilocale::DateText(QDate(2026, 12, 13)), QStringLiteral("13.12.2026"));
  // ASSERT stops here when Qt's Finnish translations are missing, because every later check
  // depends on them.
  ASSERT_TRUE(uilocale::UseProgramLanguage()) << "Qt's Finnish translations are not installed";
  EXPECT_EQ(QLocale().language(), QLocale::Finnish);
  EXPECT_TRUE(QLocale().toString(QDate(2026, 12, 13), QLocale::LongFormat).contains(QStringLiteral("joulukuuta")));
  // The texts of Qt's own dialogs.
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));

  // In English: British dates and numbers, and Qt's own texts as Qt wrote them.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  strings::SetLanguage(strings::Language::English);
  EXPECT_EQ(uilocale::DateText(QDate(2026, 12, 13)), QStringLiteral("13/12/2026"));
  ASSERT_TRUE(uilocale::UseProgramLanguage());
  EXPECT_EQ(QLocale().language(), QLocale::English);
  EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1,234.5"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
  // Sets Finnish again so later tests do not inherit English.
  strings::SetLanguage(strings::Language::Finnish);
  uilocale::UseProgramLanguage();
}

}  // namespace

namespace {

// A port the user may not open is told with who may not open which port, and how to get the
// right to; other failures are told without it.
TEST(PortText, APortRefusedForLackOfPermissionNamesThePortTheUserAndTheDialoutGroup) {
  const std::optional<std::string> refused = testsupport::PathRefusedToThisUser(testsupport::IsolateEnvironment());
  // Skipped where no path refuses the current user, since the permission case cannot be set up
  // there.
  if (!refused) GTEST_SKIP() << "no path here refuses this user";
  const QString user = porttext::UserName();
  ASSERT_FALSE(user.isEmpty());
  struct Case {
    std::string path;
    QString reason;
    bool hint;
  };
  const Case cases[] = {
      {*refused, QStringLiteral("ei oikeuksia"), true},
      {"/dev/no-such-port", QStringLiteral("laitetta ei ole"), false},
  };
  for (const Case& c : cases) {
    serialport::SerialPort port;
    ASSERT_FALSE(port.Open(c.path)) << c.path;
    const QString path = QString::fromStdString(c.path);
    const QString error = QStringLiteral("Porttivirhe – ") + c.reason + QStringLiteral(": ") + path;
    EXPECT_EQ(porttext::OpenError(port), error) << c.path;
    const QString hint = QStringLiteral("Käyttäjällä ") + user + QStringLiteral(" ei ole oikeutta avata sarjaporttia ") +
                         path + QStringLiteral(". Sarjaportin käyttöön tarvitaan jäsenyys ryhmässä dialout: anna komento "
                                               "sudo usermod -aG dialout ") +
                         user + QStringLiteral(" ja kirjaudu ulos ja uudelleen sisään.");
    // The hint follows the error after CRLF only for a permission refusal; a missing device gets
    // the bare error.
    EXPECT_EQ(porttext::OpenErrorWithHint(port), c.hint ? error + QStringLiteral("\r\n") + hint : error) << c.path;
  }
}

}  // namespace
