/*
 * Turns the audience display's current content and settings into JSON for the local API, and draws
 * its seat view as PNG. DisplayState reads the shown content and the display properties once and
 * maps the page and vote view numbers to fixed names. It converts each look's stored colours to
 * #rrggbb strings through LookOf and adds the display's captions in the current language.
 * SeatViewPng grabs the seat view widget only when a view is loaded, and encodes it into an
 * in-memory buffer.
 */
#include "api/display_state.h"

#include <QBuffer>
#include <QPixmap>

#include "display/audience_display.h"
#include "display/seat_view_box.h"
#include "platform/colors.h"
#include "common/string_table.h"
#include "platform/qt_strings.h"

namespace api {
namespace {

// Stored colour values go through the platform's conversion to QColor, and QColor::name gives the
// #rrggbb form without alpha.
QString Colour(int stored) { return colors::ToQColor(stored).name(); }

// Every look becomes the same four keys, so the web view can style any part of any page in one
// way; bold stays a JSON boolean.
QJsonObject LookOf(const display::Look& look) {
  return {{QStringLiteral("background"), Colour(look.background)},
          {QStringLiteral("text"), Colour(look.fontColor)},
          {QStringLiteral("font"), look.fontName},
          {QStringLiteral("bold"), look.bold}};
}

// Any page number not named here falls back to "speakers", so the web view always receives one of
// five names.
const char* PageName(int page) {
  switch (page) {
    case AudienceDisplay::kVoteResultPage:
      return "vote";
    case AudienceDisplay::kVoteTimePage:
      return "vote_time";
    case AudienceDisplay::kWelcomePage:
      return "welcome";
    case AudienceDisplay::kVoteSummaryPage:
      return "vote_summary";
    default:
      return "speakers";
  }
}

// Only view numbers 1 and 4 have names of their own; every other value, unknown ones included, is
// reported as "table".
const char* VoteViewName(int view) {
  switch (view) {
    case 1:
      return "bar_graph";
    case 4:
      return "seat_view";
    default:
      return "table";
  }
}

// The display's own captions, for the web view to show the same words.
QJsonObject Captions() {
  // Each pair maps the key the web view looks up to a string table number; the static array is
  // built once and reused on every call.
  static const std::pair<const char*, int> kCaptions[] = {
      {"matter", 3050},    {"time_left", 3051},  {"speakers", 3420},  {"replies", 3422},
      {"now_speaks", 3424}, {"yes", 3461},       {"no", 3462},        {"abstain", 3463},
      {"not_voted", 18586}, {"absent", 3464},    {"vote_time", 3100}, {"link_lost", 18639},
      {"link_back", 18640}, {"present", 18641}, {"title", 19407}};
  QJsonObject captions;
  // Each caption is trimmed, so whitespace around the stored text does not reach the page.
  for (const auto& [name, number] : kCaptions) captions.insert(QLatin1String(name), QStr(number).trimmed());
  // The page's language, for its lang attribute.
  captions.insert(QStringLiteral("language"), QString::fromStdString(strings::LanguageCode(strings::CurrentLanguage())));
  return captions;
}

}  // namespace

// The shown content and properties are read by reference, and their values are copied into the
// JSON objects, so the result does not refer back to the display.
QJsonObject DisplayState(AudienceDisplay& display) {
  const AudienceDisplay::Shown& shown = display.ShownContent();
  const display::DisplayProperties& p = display.Properties();
  // The vote page has more parts than the others: four looks plus the colours of its answers and
  // bars, all grouped under "vote".
  const display::voteheaderproperty& vote = p.voteHeader;
  QJsonObject voteLooks{{QStringLiteral("header"), LookOf(vote.overHeader)},
                        {QStringLiteral("under_header"), LookOf(vote.underHeader)},
                        {QStringLiteral("table"), LookOf(vote.table)},
                        {QStringLiteral("table_heading"), LookOf(vote.tableFixedRowColumn)},
                        {QStringLiteral("yes"), Colour(vote.yesColor)},
                        {QStringLiteral("no"), Colour(vote.noColor)},
                        {QStringLiteral("abstain"), Colour(vote.abstainColor)},
                        {QStringLiteral("yes_bar"), Colour(vote.yesBarGraphBackground)},
                        {QStringLiteral("no_bar"), Colour(vote.noBarGraphBackground)},
                        {QStringLiteral("abstain_bar"), Colour(vote.abstainBarGraphBackground)}};
  // looks has one entry for each name PageName can return, so the web view finds a page's style
  // under the same key it receives as "page".
  QJsonObject looks{{QStringLiteral("speakers"),
                     QJsonObject{{QStringLiteral("header"), LookOf(p.speakerList.header)},
                                 {QStringLiteral("list"), LookOf(p.speakerList.list)},
                                 {QStringLiteral("list_heading"), LookOf(p.speakerList.fixedRowColumn)},
                                 {QStringLiteral("footer"), LookOf(p.speakerList.footer)}}},
                    {QStringLiteral("vote"), voteLooks},
                    {QStringLiteral("vote_time"), LookOf(p.voteTime.look)},
                    {QStringLiteral("welcome"), LookOf(p.welcome.look)},
                    {QStringLiteral("vote_summary"), LookOf(p.voteSummary.look)}};
  // greeting is "goodbye" only for the Goodbye value; any other greeting is reported as "welcome".
  // seat_view only tells whether a seat view is loaded; its picture is fetched separately as PNG.
  return {{QStringLiteral("page"), QLatin1String(PageName(shown.page))},
          {QStringLiteral("vote_view"), QLatin1String(VoteViewName(shown.voteView))},
          {QStringLiteral("matter"), shown.matter},
          {QStringLiteral("vote_matter"), shown.voteMatter},
          {QStringLiteral("welcome_text"), shown.welcomeText},
          {QStringLiteral("greeting"),
           shown.greeting == AudienceDisplay::Greeting::Goodbye ? QStringLiteral("goodbye") : QStringLiteral("welcome")},
          {QStringLiteral("current_speakers"), shown.currentSpeakers},
          {QStringLiteral("seat_view"), display.SeatView().Loaded()},
          {QStringLiteral("looks"), looks},
          {QStringLiteral("captions"), Captions()}};
}

QByteArray SeatViewPng(AudienceDisplay& display) {
  display::SeatViewBox& box = display.SeatView();
  // With no seat view loaded nothing is drawn and an empty array is returned, as on a failed
  // encode, so an empty body always means no picture.
  if (!box.Loaded()) return {};
  QByteArray png;
  // The buffer writes straight into png, and it must be opened for writing before save can use it.
  QBuffer out(&png);
  out.open(QIODevice::WriteOnly);
  // grab renders the widget as it looks on screen; if PNG encoding fails, any partly written bytes
  // are dropped.
  if (!box.grab().save(&out, "PNG")) return {};
  return png;
}

}  // namespace api
