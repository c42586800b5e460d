/*
 * Moves the display's settings between a SettingsStore and DisplayProperties one group at a time.
 * Two walkers pair each settings key of a group with its member, one walker for looks and one for
 * the other values. Reading and writing both run over the same walkers, so any pair listed once is
 * both read and written. LookFont turns a look into a QFont.
 */
#include "display/display_looks.h"

#include <algorithm>

#include "settings/settings_store.h"

namespace display {
namespace {

using namespace settings;

// References to the four settings that together hold one look.
struct LookNames {
  const IntSetting& background;
  const IntSetting& fontColor;
  const TextSetting& fontName;
  const BoolSetting& bold;
};

Look ReadLook(SettingsStore& store, const LookNames& names) {
  return {store.Read(names.background), store.Read(names.fontColor), store.Read(names.fontName),
          store.Read(names.bold)};
}

void WriteLook(SettingsStore& store, const LookNames& names, const Look& look) {
  store.Write(names.background, look.background);
  store.Write(names.fontColor, look.fontColor);
  store.Write(names.fontName, look.fontName);
  store.Write(names.bold, look.bold);
}

// Pastes the prefix into the four key names: CONSOLE_LOOK(DisplayVTP) gives
// kDisplayVTPBackgroundColor, kDisplayVTPFontColor, kDisplayVTPFontName and kDisplayVTPFontIsBold.
#define CONSOLE_LOOK(prefix)                                                           \
  LookNames {                                                                          \
    k##prefix##BackgroundColor, k##prefix##FontColor, k##prefix##FontName, k##prefix##FontIsBold \
  }

// The looks of each group as (names, member) pairs, walked by both reading and writing.
template <typename Properties, typename F>
void ForEachLook(DisplayGroup group, Properties& p, F&& f) {
  // Properties is const when writing and non-const when reading, so one list serves both
  // directions.
  switch (group) {
    case DisplayGroup::SpeakerList:
      f(CONSOLE_LOOK(DisplaySLPHeader), p.speakerList.header);
      f(CONSOLE_LOOK(DisplaySLPList), p.speakerList.list);
      f(CONSOLE_LOOK(DisplaySLPFixedRowColumn), p.speakerList.fixedRowColumn);
      f(CONSOLE_LOOK(DisplaySLPFooter), p.speakerList.footer);
      break;
    case DisplayGroup::VoteHeader:
      f(CONSOLE_LOOK(DisplayVHPOverHeader), p.voteHeader.overHeader);
      f(CONSOLE_LOOK(DisplayVHPUnderHeader), p.voteHeader.underHeader);
      f(CONSOLE_LOOK(DisplayVHPTable), p.voteHeader.table);
      f(CONSOLE_LOOK(DisplayVHPTableFixedRowColumn), p.voteHeader.tableFixedRowColumn);
      f(CONSOLE_LOOK(DisplayVHPVoteWeight), p.voteHeader.voteWeight);
      break;
    case DisplayGroup::VoteTime: f(CONSOLE_LOOK(DisplayVTP), p.voteTime.look); break;
    case DisplayGroup::Welcome:
      // The welcome look does not follow the macro's pattern, because its background key lacks the
      // RollCall part that the three font keys carry.
      f(LookNames{kDisplayWPBackgroundColor, kDisplayWPRollCallFontColor,
                  kDisplayWPRollCallFontName, kDisplayWPRollCallFontIsBold},
        p.welcome.look);
      break;
    case DisplayGroup::VoteSummary: f(CONSOLE_LOOK(DisplayVSP), p.voteSummary.look); break;
  }
}
#undef CONSOLE_LOOK

// The values of a group that are not looks, as (setting, member) pairs.
template <typename Properties, typename F>
void ForEachOther(DisplayGroup group, Properties& p, F&& f) {
  switch (group) {
    case DisplayGroup::SpeakerList:
      f(kDisplaySLPAutomaticColumnWidth, p.speakerList.automaticColumnWidth);
      f(kDisplaySLPShowSpeakingTime, p.speakerList.showSpeakingTime);
      break;
    case DisplayGroup::VoteHeader:
      f(kDisplayVHPYesColor, p.voteHeader.yesColor);
      f(kDisplayVHPNoColor, p.voteHeader.noColor);
      f(kDisplayVHPAbstainColor, p.voteHeader.abstainColor);
      f(kDisplayVHPYesBarGraphBackgroundColor, p.voteHeader.yesBarGraphBackground);
      f(kDisplayVHPNoBarGraphBackgroundColor, p.voteHeader.noBarGraphBackground);
      f(kDisplayVHPAbstainBarGraphBackgroundColor, p.voteHeader.abstainBarGraphBackground);
      break;
    case DisplayGroup::Welcome:
      f(kDisplayWPWelcomeImage, p.welcome.welcomeImage);
      f(kDisplayWPWelcomeImageTransparent, p.welcome.welcomeImageTransparent);
      f(kDisplayWPGoodbuyImage, p.welcome.goodbyeImage);
      f(kDisplayWPGoodByeImageTransparent, p.welcome.goodbyeImageTransparent);
      break;
    // The vote time and vote summary groups have only their look, so nothing else is listed for
    // them.
    case DisplayGroup::VoteTime:
    case DisplayGroup::VoteSummary: break;
  }
}

}  // namespace

// Reads one group into properties and leaves the members of other groups as they are.
void ReadDisplayProperties(SettingsStore& store, DisplayGroup group, DisplayProperties& properties) {
  ForEachLook(group, properties,
              [&store](const LookNames& names, Look& look) { look = ReadLook(store, names); });
  // The generic lambda lets each setting's type pick its Read overload, and the result is assigned
  // to the member.
  ForEachOther(group, properties, [&store](const auto& setting, auto& value) { value = store.Read(setting); });
}

DisplayProperties ReadDisplayProperties(SettingsStore& store) {
  DisplayProperties properties;
  // Each group fills its own members of one default-constructed object.
  for (DisplayGroup group : kAllDisplayGroups) ReadDisplayProperties(store, group, properties);
  return properties;
}

void WriteDisplayProperties(SettingsStore& store, DisplayGroup group, const DisplayProperties& properties) {
  ForEachLook(group, properties,
              [&store](const LookNames& names, const Look& look) { WriteLook(store, names, look); });
  ForEachOther(group, properties,
               [&store](const auto& setting, const auto& value) { store.Write(setting, value); });
}

QFont LookFont(const Look& look, int pixelSize) {
  QFont font(look.fontName);
  // The pixel size is raised to at least 1, because QFont does not accept a zero or negative pixel
  // size.
  font.setPixelSize(std::max(1, pixelSize));
  font.setBold(look.bold);
  return font;
}

}  // namespace display
