#pragma once
// The audience display's stored looks: one property record per page. A look is a
// background colour, a font colour (stored colours, see platform/colors.h), a font name
// and bold; the records are read from and written to the settings store under the page's
// value names (DisplaySLP..., DisplayVHP..., DisplayVTP..., DisplayWP..., DisplayVSP...).

#include <QFont>
#include <QString>

namespace settings {
class SettingsStore;
}

namespace display {

struct Look {
  int background = 0;
  int fontColor = 0;
  QString fontName;
  bool bold = true;
  bool operator==(const Look&) const = default;
};

struct speakerlistproperty {
  Look header, list, fixedRowColumn, footer;
  bool automaticColumnWidth = true;
  bool showSpeakingTime = false;  // the current speakers' time in the meeting beside their names
  bool operator==(const speakerlistproperty&) const = default;
};

struct voteheaderproperty {
  Look overHeader, underHeader;
  int yesColor = 0, noColor = 0, abstainColor = 0;
  Look table, tableFixedRowColumn;
  int yesBarGraphBackground = 0, noBarGraphBackground = 0, abstainBarGraphBackground = 0;
  Look voteWeight;
  bool operator==(const voteheaderproperty&) const = default;
};

struct votetimeproperty {
  Look look;
  bool operator==(const votetimeproperty&) const = default;
};

struct welcomeproperty {
  QString welcomeImage;
  bool welcomeImageTransparent = true;
  QString goodbyeImage;
  bool goodbyeImageTransparent = true;
  Look look;  // the panel's colour and the welcome text's font
  bool operator==(const welcomeproperty&) const = default;
};

struct votesummaryproperty {
  Look look;
  bool operator==(const votesummaryproperty&) const = default;
};

// The five records, one per page.
struct DisplayProperties {
  speakerlistproperty speakerList;
  voteheaderproperty voteHeader;
  votetimeproperty voteTime;
  welcomeproperty welcome;
  votesummaryproperty voteSummary;
  bool operator==(const DisplayProperties&) const = default;
};

enum class DisplayGroup { SpeakerList, VoteHeader, VoteTime, Welcome, VoteSummary };
inline constexpr DisplayGroup kAllDisplayGroups[] = {
    DisplayGroup::SpeakerList, DisplayGroup::VoteHeader, DisplayGroup::VoteTime,
    DisplayGroup::Welcome, DisplayGroup::VoteSummary};

// Reads one group's record into properties (missing values are created with their defaults).
void ReadDisplayProperties(settings::SettingsStore& store, DisplayGroup group,
                           DisplayProperties& properties);
DisplayProperties ReadDisplayProperties(settings::SettingsStore& store);
// Writes every value of the group.
void WriteDisplayProperties(settings::SettingsStore& store, DisplayGroup group,
                            const DisplayProperties& properties);

// The look's font at a pixel size: its family (fontconfig stands in a metric-compatible
// font for a missing one) and bold or plain, no other style.
QFont LookFont(const Look& look, int pixelSize);

}  // namespace display
