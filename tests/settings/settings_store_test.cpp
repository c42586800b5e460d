/*
 * Tests the settings file store by writing values, syncing, and reading them back through a fresh
 * store opened on a copy of the file. Reading a setting that is missing, or whose stored text is
 * not of the setting's kind, gives its default and writes it back, which the reopened copy shows.
 * Damaged bytes do not stop the rest of the file being read, numbered and named setting families
 * build the expected keys, and stored colour numbers map to colours.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPalette>
#include <QTemporaryDir>

#include "platform/colors.h"
#include "settings/settings_store.h"

namespace {

using settings::SettingsStore;

class SettingsStoreTest : public testing::Test {
 protected:
  // Every file lives in the temporary directory, which is removed with the fixture.
  QString Path(const QString& name = QStringLiteral("store.conf")) const {
    return dir_.filePath(name);
  }
  void WriteFile(const QByteArray& content) const {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // A fresh store over a copy of the file, so that values come back from the text
  // written, not from what this process remembers of it.
  std::unique_ptr<SettingsStore> Reopened(SettingsStore& store) {
    EXPECT_TRUE(store.Sync());
    // Each copy gets a new number, so a test can reopen more than once without QFile::copy failing
    // on an existing file.
    const QString copy = Path(QStringLiteral("copy%1.conf").arg(++copies_));
    EXPECT_TRUE(QFile::copy(Path(), copy));
    return std::make_unique<SettingsStore>(copy);
  }

  QTemporaryDir dir_;
  int copies_ = 0;
};

// Every row is read once from an empty store and must give its default; rows filled from the
// central unit are read with 42 instead, and that is what the reopened file holds, so a read keeps
// whatever default it was given.
TEST_F(SettingsStoreTest, EmptyStoreReadsEveryDefaultAndKeepsIt) {
  SettingsStore store(Path());
  constexpr int kReported = 42;
  for (const settings::SettingInfo& row : settings::AllSettings()) {
    ASSERT_FALSE(store.Exists(row.name)) << row.name.toStdString();
    switch (row.kind) {
      case settings::Kind::Integer:
        EXPECT_EQ(store.ReadIntSetting(row.name, row.fromCentralUnit ? kReported : row.intDefault),
                  row.fromCentralUnit ? kReported : row.intDefault);
        break;
      case settings::Kind::Boolean:
        EXPECT_EQ(store.ReadBoolSetting(row.name, row.intDefault != 0), row.intDefault != 0);
        break;
      case settings::Kind::Text:
        EXPECT_EQ(store.ReadTextSetting(row.name, row.textDefault), row.textDefault);
        break;
    }
  }
  const auto reopened = Reopened(store);
  for (const settings::SettingInfo& row : settings::AllSettings()) {
    ASSERT_TRUE(reopened->Exists(row.name)) << row.name.toStdString();
    // Text rows are read back as text and all others as integers, booleans included.
    if (row.kind == settings::Kind::Text)
      EXPECT_EQ(reopened->ReadTextSetting(row.name, QStringLiteral("?")), row.textDefault);
    else
      EXPECT_EQ(reopened->ReadIntSetting(row.name, -1),
                row.fromCentralUnit ? kReported : row.intDefault)
          << row.name.toStdString();
  }
  // A few rows checked against the documented values themselves.
  EXPECT_EQ(reopened->Read(settings::kComPort), QStringLiteral("COM1"));
  EXPECT_EQ(reopened->Read(settings::kReportExportDir), QStringLiteral("C:\\"));
  EXPECT_EQ(reopened->Read(settings::kSpeakerListSize), 256);
  EXPECT_EQ(reopened->Read(settings::kDisplaySLPHeaderBackgroundColor), -2147483633);
  EXPECT_EQ(reopened->Read(settings::kDisplayVHPNoColor), 255);
  EXPECT_TRUE(reopened->Read(settings::kPriviligedSpeakersAutomatic));
  EXPECT_FALSE(reopened->Read(settings::kUseSpeakerTimeWarning));
}

TEST_F(SettingsStoreTest, EachKindRoundTripsThroughTheFile) {
  // Texts with commas, backslashes, edge spaces, quotes, separators and a line break, each of
  // which must come back unchanged.
  const QString texts[] = {QString(),
                           QStringLiteral("a, b"),
                           QStringLiteral("C:\\Raportit\\"),
                           QStringLiteral(" edessä ja perässä tilaa "),
                           QStringLiteral("k=v; #ei kommentti \"lainaus\""),
                           QStringLiteral("rivi\nrivi")};
  // Zero, -1, 24 bits all set, a large negative value and the largest int.
  const int integers[] = {0, -1, 16777215, -2147483633, 2147483647};
  for (const QString& text : texts) {
    SettingsStore store(Path());
    store.Write(settings::kReportHeader, text);
    EXPECT_EQ(Reopened(store)->Read(settings::kReportHeader), text) << text.toStdString();
  }
  for (int value : integers) {
    SettingsStore store(Path());
    store.Write(settings::kChairmanUnit, value);
    EXPECT_EQ(Reopened(store)->Read(settings::kChairmanUnit), value);
  }
  for (bool value : {false, true}) {
    SettingsStore store(Path());
    store.Write(settings::kShowReplyList, value);
    const auto reopened = Reopened(store);
    EXPECT_EQ(reopened->Read(settings::kShowReplyList), value);
    // Booleans are kept as the numbers 0 and 1.
    EXPECT_EQ(reopened->ReadIntSetting(settings::kShowReplyList.name, -1), value ? 1 : 0);
  }
}

// Values not wholly of the setting's kind read as the default: letters, digits followed by
// letters, 4294967296 which needs more than 32 bits, a comma list, the word true for a boolean,
// and a list for a text; the reopened copy holds the defaults that replaced them.
TEST_F(SettingsStoreTest, WrongKindReadsAsDefaultAndIsRepaired) {
  WriteFile(
      "[General]\n"
      "ChairmanUnit=abc\n"
      "PriorityUnit=12abc\n"
      "SpeakerListSize=4294967296\n"
      "ReplyListSize=1, 2\n"
      "ShowReplyList=true\n"
      "ComPort=a, b\n"
      "BattStatFormShown=7\n");
  SettingsStore store(Path());
  EXPECT_EQ(store.Read(settings::kChairmanUnit), 0);
  EXPECT_EQ(store.Read(settings::kPriorityUnit), 0);
  EXPECT_EQ(store.Read(settings::kSpeakerListSize), 256);
  EXPECT_EQ(store.Read(settings::kReplyListSize), 16);
  EXPECT_FALSE(store.Read(settings::kShowReplyList));
  EXPECT_EQ(store.Read(settings::kComPort), QStringLiteral("COM1"));
  EXPECT_TRUE(store.Read(settings::kBattStatFormShown));  // any integer but 0 is true
  const auto reopened = Reopened(store);
  EXPECT_EQ(reopened->StoredInt(settings::kChairmanUnit.name), 0);
  EXPECT_EQ(reopened->StoredInt(settings::kSpeakerListSize.name), 256);
  EXPECT_EQ(reopened->StoredInt(settings::kShowReplyList.name), 0);
}

TEST_F(SettingsStoreTest, DamagedFileStillServesWhatItCanAndTheDefaults) {
  QByteArray junk("[General]\nSpeakerListSize=100\n");
  // 37 is odd, so (i × 37) mod 256 runs through all 256 byte values twice, control and non-ASCII
  // bytes included.
  for (int i = 0; i < 512; ++i) junk.append(static_cast<char>((i * 37) % 256));
  junk.append("\nReplyListSize=9\n");
  WriteFile(junk);
  SettingsStore store(Path());
  // The line before the junk is still read, a missing setting gives its default, and a later write
  // survives reopening.
  EXPECT_EQ(store.Read(settings::kSpeakerListSize), 100);
  EXPECT_EQ(store.Read(settings::kVoteType), 0);
  store.Write(settings::kDelegateVoteTime, 300);
  EXPECT_EQ(Reopened(store)->Read(settings::kDelegateVoteTime), 300);
}

// ChannelBlocked treats only a stored nonzero integer as blocked, counts text and missing keys as
// not blocked and creates no key, whereas reading a numbered family setting through Read creates
// its key.
TEST_F(SettingsStoreTest, NameFamilies) {
  WriteFile("[General]\nBlockChannel_1=0\nBlockChannel_2=1\nBlockChannel_3=x\n");
  SettingsStore store(Path());
  EXPECT_FALSE(settings::ChannelBlocked(store, 1));
  EXPECT_TRUE(settings::ChannelBlocked(store, 2));
  EXPECT_FALSE(settings::ChannelBlocked(store, 3));
  EXPECT_FALSE(settings::ChannelBlocked(store, 4));
  EXPECT_FALSE(store.Exists(QStringLiteral("BlockChannel_4")));  // testing creates nothing
  EXPECT_EQ(store.ReadTextSetting(QStringLiteral("BlockChannel_3"), QString()),
            QStringLiteral("x"));

  EXPECT_EQ(store.Read(settings::UserDefinedColor(0)), QStringLiteral("ColorA=FFFFFFFF"));
  EXPECT_EQ(store.Read(settings::UserDefinedColor(15)), QStringLiteral("ColorP=FFFFFFFF"));
  EXPECT_TRUE(store.Exists(QStringLiteral("UserDefinedColor15")));
  EXPECT_EQ(store.Read(settings::DisplayRLColumnWidth(3)), 50);
  EXPECT_TRUE(store.Exists(QStringLiteral("DisplayRLColumnWidth_3")));
  // Field widths are keyed by field name: the agenda form appends the name, the database form
  // appends Base and the name.
  store.Write(settings::EditAgendaFieldWidth(QStringLiteral("Matter"), 0), 240);
  EXPECT_EQ(store.ReadIntSetting(QStringLiteral("EditAgendaFieldWidthMatter"), 0), 240);
  EXPECT_EQ(settings::EditDatabaseFieldWidth(QStringLiteral("LastName"), 80).name,
            QStringLiteral("EditDatabaseFieldWidthBaseLastName"));
}

// Stored colours keep red in the low byte, so 0x123456 is red 0x56 and blue 0x12; values with the
// high byte marked take a palette colour by index, button face, text, and for 99 the window
// colour.
TEST(Colors, StoredFormsMapToColours) {
  QPalette palette;
  palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
  palette.setColor(QPalette::Active, QPalette::Text, QColor(4, 5, 6));
  palette.setColor(QPalette::Active, QPalette::Window, QColor(7, 8, 9));
  const struct {
    int stored;
    QColor expected;
  } cases[] = {
      {settings::kColorRed, QColor(255, 0, 0)},
      {settings::kColorGreen, QColor(0, 255, 0)},
      {0xFF0000, QColor(0, 0, 255)},
      {0x123456, QColor(0x56, 0x34, 0x12)},
      {settings::kColorButtonFace, QColor(1, 2, 3)},
      {static_cast<int>(0xFF00000Fu), QColor(1, 2, 3)},  // the other high byte of a system colour
      {settings::SystemColor(8), QColor(4, 5, 6)},
      {settings::SystemColor(99), QColor(7, 8, 9)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(colors::ToQColor(c.stored, palette), c.expected) << c.stored;
    // Only non-negative forms are checked on the way back to the stored number.
    if (c.stored >= 0) {
      EXPECT_EQ(colors::ToStored(c.expected), c.stored);
    }
  }
}

}  // namespace
