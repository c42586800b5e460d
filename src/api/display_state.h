#pragma once
// The audience display as the local API tells it: the page on show, the vote view, its texts
// and each page's looks (colours as #rrggbb, font and weight), so that a web view can show
// what the display shows, as it shows it.

#include <QJsonObject>

class AudienceDisplay;

namespace api {

QJsonObject DisplayState(const AudienceDisplay& display);

}  // namespace api
