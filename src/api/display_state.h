#pragma once
// The audience display as the local API tells it: the page on show, the vote view, its texts
// and each page's looks (colours as #rrggbb, font and weight), so that a web view can show
// what the display shows, as it shows it.

#include <QByteArray>
#include <QJsonObject>

class AudienceDisplay;

namespace api {

QJsonObject DisplayState(AudienceDisplay& display);

// The display's seat view drawn as the display draws it (a closed vote's seats show only that
// they have voted), as PNG; empty when no seat view is loaded.
QByteArray SeatViewPng(AudienceDisplay& display);

}  // namespace api
