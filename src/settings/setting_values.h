#pragma once
// Every stored value of the console in one table: its name, kind and default.
// Windows read and write through the constants generated below (settings::kChairmanUnit)
// and the family helpers at the end, never by spelling a value name themselves.

#include <QString>
#include <vector>

namespace settings {

// Stored colours are integers: 0x00BBGGRR for an RGB colour, or 0x80000000 plus a
// system colour index (colors::ToQColor turns either into a QColor).
constexpr int SystemColor(int index) {
  return static_cast<int>(0x80000000u | static_cast<unsigned>(index));
}
inline constexpr int kColorBlack = 0x000000;
inline constexpr int kColorWhite = 0xFFFFFF;
inline constexpr int kColorRed = 0x0000FF;
inline constexpr int kColorGreen = 0x00FF00;
inline constexpr int kColorYellow = 0x00FFFF;
inline constexpr int kSystemColorButtonFace = 15;
inline constexpr int kColorButtonFace = SystemColor(kSystemColorButtonFace);

// Integers are signed 32-bit; booleans are stored as 0 or 1 and read as true when not 0.
struct IntSetting {
  QString name;
  int defaultValue;
};
struct BoolSetting {
  QString name;
  bool defaultValue;
};
struct TextSetting {
  QString name;
  QString defaultValue;
};
// An integer whose default is what the central unit reported at connect; the reader
// passes that value.
struct UnitIntSetting {
  QString name;
};

// clang-format off
#define CONSOLE_SETTINGS(INT, BOOL, TEXT, UNIT) \
  /* Conference, voting and program settings */ \
  TEXT(ComPort, "COM1") \
  INT(ChairmanUnit, 0) \
  INT(PriorityUnit, 0) \
  INT(SpeakerListControl, 0) \
  BOOL(PriviligedSpeakersAutomatic, true) \
  INT(ChairmanMode, 0) \
  INT(NumberOfConcSpeakers, 2) \
  INT(SpeakerListSize, 256) \
  INT(ReplyFunction, 1) \
  INT(ReplyListSize, 16) \
  BOOL(InterruptSpeakerAutomatically, true) \
  BOOL(LimitReplyTime, true) \
  INT(SpeakerTimeForewarning, 60) \
  BOOL(UseSpeakerTimeWarning, false) \
  TEXT(SpeakerTimeWarningSound, "") \
  BOOL(ShowReplyList, false) \
  INT(VoteMode, 0) \
  INT(VoteType, 0) \
  INT(DelegateVoteTime, 120) \
  INT(VoteResultDisplayDelayTime, 2) \
  BOOL(NonVotingVotersAreAbsent, false) \
  BOOL(EmphasizeManualVoteResult, true) \
  INT(ShutDownMode, 2) \
  BOOL(RestoreCentralUnitAtQuit, true) \
  BOOL(DelegateUnitPowerOffEnabled, true) \
  /* The program's language, "fi" or "en"; read once at start */ \
  TEXT(Language, "fi") \
  /* While the central unit is not connected the console tries again: first after this many */ \
  /* seconds, each wait twice the last, up to the longest */ \
  INT(ConnectRetryFirstDelay, 1) \
  INT(ConnectRetryLongestDelay, 30) \
  TEXT(ReportHeader, "") \
  TEXT(MajorityRules, "") \
  TEXT(MajorityRule, "") \
  INT(FeeMethod, 0) \
  BOOL(ShowNamesAtFreeArrival, true) \
  BOOL(OnlyShowMainDisplayDuringVote, false) \
  BOOL(ShowMatterOrder, false) \
  /* Each delegate's own speaking time in a meeting past which the operator is warned, in */ \
  /* minutes; 0: no quota */ \
  INT(SpeakingTimeQuota, 0) \
  /* The running meeting's agenda item: set folder, start time and MatterID, one a line */ \
  TEXT(CurrentMatter, "") \
  /* Access protection; the password value holds a salted hash (see password.h) */ \
  TEXT(BasicSDAFData_22, "") \
  BOOL(BasicSDAFData_22a, true) \
  BOOL(MVDB_1a, true) \
  BOOL(MVDB_1b, true) \
  BOOL(MVDB_2a, true) \
  BOOL(MVDB_3a, true) \
  BOOL(MVDB_4a, true) \
  BOOL(MVDB_4b, true) \
  /* Audio levels of the central unit (defaults from its status replies at connect) and of the delegate units */ \
  UNIT(GlobalEQLowLevel) \
  UNIT(GlobalEQHighLevel) \
  UNIT(GlobalVolumeLevel) \
  UNIT(GlobalLineInLevel) \
  BOOL(GlobalLineInEnabled, true) \
  UNIT(GlobalLineInToLineOutLevel) \
  BOOL(GlobalLineInToLineOutEnabled, true) \
  UNIT(GlobalTeleInLevel) \
  BOOL(GlobalTeleInEnabled, true) \
  UNIT(GlobalLineInToTeleOutLevel) \
  BOOL(GlobalLineInToTeleOutEnabled, true) \
  UNIT(RoomType) \
  UNIT(MicCompLevel_2Mics) \
  UNIT(MicCompLevel_3Mics) \
  INT(DelegateSpeakerBaseLevel, 160) \
  INT(DelegateSpeakerTopLevel, 177) \
  INT(DelegateHeadphonesBaseLevel, 160) \
  INT(DelegateHeadphonesTopLevel, 177) \
  INT(DelegateLooseTalkTime, 5) \
  /* Database set, seat view and export folder */ \
  INT(SelectedDatabase, 0) \
  INT(SelectedViewID, 0) \
  INT(DisplayClosedVoteSeatObject, 0) \
  BOOL(DisplaySeatViewStateMarks, true) \
  TEXT(ReportExportDir, "C:\\") \
  /* The local API: off by default, on this machine only unless opened to the network; its two */ \
  /* tokens (viewer reads, control also acts) are made on first use, see api_tokens.h */ \
  BOOL(ApiEnabled, false) \
  INT(ApiPort, 8765) \
  BOOL(ApiLocalOnly, true) \
  TEXT(ApiViewerToken, "") \
  TEXT(ApiControlToken, "") \
  /* Shown state of the tool windows and the vote dashboard's result views */ \
  BOOL(DisplayFormShown, false) \
  BOOL(StatusFormShown, false) \
  BOOL(CentralUnitFormShown, false) \
  BOOL(DelegateUnitFormShown, false) \
  BOOL(BattStatFormShown, false) \
  INT(DisplaySelectedVoteDisplayDuringVote, 0) \
  INT(DisplaySelectedVoteDisplayAfterVote, 0) \
  /* Audience display pages: SLP speaker list, VHP vote result, VTP vote time, WP welcome, VSP vote summary */ \
  INT(DisplaySLPHeaderBackgroundColor, kColorButtonFace) \
  INT(DisplaySLPHeaderFontColor, kColorBlack) \
  TEXT(DisplaySLPHeaderFontName, "Arial") \
  BOOL(DisplaySLPHeaderFontIsBold, true) \
  INT(DisplaySLPListBackgroundColor, kColorWhite) \
  INT(DisplaySLPListFontColor, kColorBlack) \
  TEXT(DisplaySLPListFontName, "Arial") \
  BOOL(DisplaySLPListFontIsBold, true) \
  INT(DisplaySLPFixedRowColumnBackgroundColor, kColorButtonFace) \
  INT(DisplaySLPFixedRowColumnFontColor, kColorBlack) \
  TEXT(DisplaySLPFixedRowColumnFontName, "Arial") \
  BOOL(DisplaySLPFixedRowColumnFontIsBold, true) \
  INT(DisplaySLPFooterBackgroundColor, kColorButtonFace) \
  INT(DisplaySLPFooterFontColor, kColorBlack) \
  TEXT(DisplaySLPFooterFontName, "Arial") \
  BOOL(DisplaySLPFooterFontIsBold, true) \
  BOOL(DisplaySLPAutomaticColumnWidth, true) \
  BOOL(DisplaySLPShowSpeakingTime, false) \
  INT(DisplayVHPOverHeaderBackgroundColor, kColorButtonFace) \
  INT(DisplayVHPOverHeaderFontColor, kColorBlack) \
  TEXT(DisplayVHPOverHeaderFontName, "Arial") \
  BOOL(DisplayVHPOverHeaderFontIsBold, true) \
  INT(DisplayVHPUnderHeaderBackgroundColor, kColorButtonFace) \
  INT(DisplayVHPUnderHeaderFontColor, kColorBlack) \
  TEXT(DisplayVHPUnderHeaderFontName, "Arial") \
  BOOL(DisplayVHPUnderHeaderFontIsBold, true) \
  INT(DisplayVHPYesColor, kColorGreen) \
  INT(DisplayVHPNoColor, kColorRed) \
  INT(DisplayVHPAbstainColor, kColorYellow) \
  INT(DisplayVHPTableBackgroundColor, kColorWhite) \
  INT(DisplayVHPTableFontColor, kColorBlack) \
  TEXT(DisplayVHPTableFontName, "Arial") \
  BOOL(DisplayVHPTableFontIsBold, true) \
  INT(DisplayVHPTableFixedRowColumnBackgroundColor, kColorButtonFace) \
  INT(DisplayVHPTableFixedRowColumnFontColor, kColorBlack) \
  TEXT(DisplayVHPTableFixedRowColumnFontName, "Arial") \
  BOOL(DisplayVHPTableFixedRowColumnFontIsBold, true) \
  INT(DisplayVHPYesBarGraphBackgroundColor, kColorWhite) \
  INT(DisplayVHPNoBarGraphBackgroundColor, kColorWhite) \
  INT(DisplayVHPAbstainBarGraphBackgroundColor, kColorWhite) \
  INT(DisplayVHPVoteWeightBackgroundColor, kColorButtonFace) \
  INT(DisplayVHPVoteWeightFontColor, kColorBlack) \
  TEXT(DisplayVHPVoteWeightFontName, "Arial") \
  BOOL(DisplayVHPVoteWeightFontIsBold, true) \
  INT(DisplayVTPBackgroundColor, kColorButtonFace) \
  INT(DisplayVTPFontColor, kColorBlack) \
  TEXT(DisplayVTPFontName, "Arial") \
  BOOL(DisplayVTPFontIsBold, true) \
  TEXT(DisplayWPWelcomeImage, "") \
  BOOL(DisplayWPWelcomeImageTransparent, true) \
  TEXT(DisplayWPGoodbuyImage, "") \
  BOOL(DisplayWPGoodByeImageTransparent, true) \
  INT(DisplayWPBackgroundColor, kColorWhite) \
  INT(DisplayWPRollCallFontColor, kColorBlack) \
  TEXT(DisplayWPRollCallFontName, "Arial") \
  BOOL(DisplayWPRollCallFontIsBold, true) \
  INT(DisplayVSPBackgroundColor, kColorButtonFace) \
  INT(DisplayVSPFontColor, kColorBlack) \
  TEXT(DisplayVSPFontName, "Arial") \
  BOOL(DisplayVSPFontIsBold, true)
// clang-format on

#define CONSOLE_DECLARE_INT(id, value) inline const IntSetting k##id{QStringLiteral(#id), value};
#define CONSOLE_DECLARE_BOOL(id, value) inline const BoolSetting k##id{QStringLiteral(#id), value};
#define CONSOLE_DECLARE_TEXT(id, value) \
  inline const TextSetting k##id{QStringLiteral(#id), QStringLiteral(value)};
#define CONSOLE_DECLARE_UNIT(id) inline const UnitIntSetting k##id{QStringLiteral(#id)};
CONSOLE_SETTINGS(CONSOLE_DECLARE_INT, CONSOLE_DECLARE_BOOL, CONSOLE_DECLARE_TEXT,
                 CONSOLE_DECLARE_UNIT)
#undef CONSOLE_DECLARE_INT
#undef CONSOLE_DECLARE_BOOL
#undef CONSOLE_DECLARE_TEXT
#undef CONSOLE_DECLARE_UNIT

// Windows whose place is kept: <window>Left, <window>Top and, where the size is kept,
// <window>Width and <window>Height, in screen pixels; the defaults are the designed
// geometry (see window_place.h).
struct WindowPlace {
  QString window;
  bool keepsSize;
};

// clang-format off
#define CONSOLE_WINDOW_PLACES(PLACE) \
  PLACE(MainForm, true) \
  PLACE(DisplayForm, true) \
  PLACE(StatusForm, false) \
  PLACE(CUSettingsForm, false) \
  PLACE(DelegateSettingsForm, false) \
  PLACE(BattStatForm, true) \
  PLACE(EditDatabaseForm, true) \
  PLACE(EditAgendaForm, true) \
  PLACE(EditSeatingForm, true) \
  PLACE(ConferenceDashForm, false) \
  PLACE(VoteDashForm, false) \
  PLACE(RollCallDashForm, false) \
  PLACE(EditVRSeatingForm, false)
// clang-format on

#define CONSOLE_DECLARE_PLACE(id, size) \
  inline const WindowPlace k##id##Place{QStringLiteral(#id), size};
CONSOLE_WINDOW_PLACES(CONSOLE_DECLARE_PLACE)
#undef CONSOLE_DECLARE_PLACE

// Every kept window place, in table order.
const std::vector<WindowPlace>& AllWindowPlaces();

enum class Kind { Integer, Boolean, Text };

// One row of the table, for code that walks every value.
struct SettingInfo {
  QString name;
  Kind kind;
  bool fromCentralUnit;  // no fixed default: the central unit's reply gives it
  int intDefault;        // integers and booleans
  QString textDefault;   // texts
};

// Every fixed-name value, in table order.
const std::vector<SettingInfo>& AllSettings();

// Name families: a fixed prefix followed by a number or a field name.
inline constexpr int kBlockedChannelCount = 3;
inline constexpr int kUserDefinedColorCount = 16;
inline constexpr int kDisplayColumnWidthDefault = 50;

// BlockChannel_1 .. BlockChannel_3: no default; only their presence is tested.
QString BlockChannelName(int channel);
// Column n (from 0) of the audience display's speaker list and reply list tables.
IntSetting DisplaySLColumnWidth(int column);
IntSetting DisplayRLColumnWidth(int column);
// Line n (0-15) of the colour dialog's custom colours: "ColorA=FFFFFFFF" with the
// letter A + n by default.
TextSetting UserDefinedColor(int index);
// Grid column widths of the editors, by field name; the default is the designed width.
IntSetting EditDatabaseFieldWidth(const QString& field, int designedWidth);
IntSetting EditAgendaFieldWidth(const QString& field, int designedWidth);
IntSetting EditSeatingFieldWidth(const QString& field, int designedWidth);

}  // namespace settings
