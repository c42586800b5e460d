/*
 * Maps a Qt language to a primary language id through a fixed table, and checks an id against the
 * set the console accepts. UserPrimaryLanguageId passes the system locale's language through
 * PrimaryLanguageId, and the caller then tests the result with IsSupported. Nothing is cached, so
 * each call reads the system locale again.
 */
#include "platform/language.h"

#include <array>
#include <utility>

namespace language {
namespace {

// Qt language to primary language id (the low ten bits of a language id).
constexpr std::array<std::pair<QLocale::Language, int>, 59> kIds{{
    {QLocale::Arabic, 0x01},     {QLocale::Bulgarian, 0x02},  {QLocale::Catalan, 0x03},
    {QLocale::Chinese, 0x04},    {QLocale::Czech, 0x05},      {QLocale::Danish, 0x06},
    {QLocale::German, 0x07},     {QLocale::Greek, 0x08},      {QLocale::English, 0x09},
    {QLocale::Spanish, 0x0a},    {QLocale::Finnish, 0x0b},    {QLocale::French, 0x0c},
    {QLocale::Hebrew, 0x0d},     {QLocale::Hungarian, 0x0e},  {QLocale::Icelandic, 0x0f},
    {QLocale::Italian, 0x10},    {QLocale::Japanese, 0x11},   {QLocale::Korean, 0x12},
    {QLocale::Dutch, 0x13},      {QLocale::NorwegianBokmal, 0x14}, {QLocale::NorwegianNynorsk, 0x14},
    {QLocale::Polish, 0x15},     {QLocale::Portuguese, 0x16}, {QLocale::Romansh, 0x17},
    {QLocale::Romanian, 0x18},   {QLocale::Russian, 0x19},    {QLocale::Croatian, 0x1a},
    {QLocale::Serbian, 0x1a},    {QLocale::Bosnian, 0x1a},    {QLocale::Slovak, 0x1b},
    {QLocale::Albanian, 0x1c},   {QLocale::Swedish, 0x1d},    {QLocale::Thai, 0x1e},
    {QLocale::Turkish, 0x1f},    {QLocale::Urdu, 0x20},       {QLocale::Indonesian, 0x21},
    {QLocale::Ukrainian, 0x22},  {QLocale::Belarusian, 0x23}, {QLocale::Slovenian, 0x24},
    {QLocale::Estonian, 0x25},   {QLocale::Latvian, 0x26},    {QLocale::Lithuanian, 0x27},
    {QLocale::Tajik, 0x28},      {QLocale::Persian, 0x29},    {QLocale::Vietnamese, 0x2a},
    {QLocale::Armenian, 0x2b},   {QLocale::Azerbaijani, 0x2c}, {QLocale::Basque, 0x2d},
    {QLocale::UpperSorbian, 0x2e}, {QLocale::Macedonian, 0x2f}, {QLocale::Afrikaans, 0x36},
    {QLocale::Georgian, 0x37},   {QLocale::Faroese, 0x38},    {QLocale::Hindi, 0x39},
    {QLocale::Maltese, 0x3a},    {QLocale::Malay, 0x3e},      {QLocale::Kazakh, 0x3f},
    {QLocale::Swahili, 0x41},    {QLocale::Welsh, 0x52},
}};

}  // namespace

// Linear search in which the first matching entry wins. Several Qt languages share one id (both
// Norwegian forms; Croatian, Serbian and Bosnian), so an id cannot be mapped back to a single
// language. Example: QLocale::Finnish gives 0x0b.
int PrimaryLanguageId(QLocale::Language lang) {
  for (const auto& [qtLang, id] : kIds)
    if (qtLang == lang) return id;
  return 0;
}

int UserPrimaryLanguageId() { return PrimaryLanguageId(QLocale::system().language()); }

// A language missing from the table yields 0, which the first range accepts, so an unmapped system
// language passes the check. A negative id fails every test. Example: 0x0b (11) passes the first
// range, 0x36 (54) passes through the switch, and 0x52 (82) passes neither.
bool IsSupported(int id) {
  if (id >= 0 && id <= 22) return true;
  if (id >= 24 && id <= 31) return true;
  if (id >= 35 && id <= 37) return true;
  switch (id) {
    case 33: case 39: case 41: case 42: case 45: case 54: case 56: return true;
    default: return false;
  }
}

}  // namespace language
