/*
 * Turns a message type byte into the label the transcript grid shows: the number, a space, then a
 * name from a fixed table. Read and set messages wrap that name in one of two template strings. A
 * type the table lacks shows as the bare number.
 */
#include "cusim/panel/message_names.h"

#include <array>
#include <utility>

#include "platform/qt_strings.h"

namespace cusim::panel {
namespace {

enum class Kind { kPlain, kRead, kSet };

struct Name {
  std::uint8_t type;
  int text;
  Kind kind;
};

// Searched linearly by type, and each type appears only once. Read and set pairs such as 22 and 23
// share one name text and differ only in Kind, so the templates tell them apart.
constexpr std::array kNames{
    Name{1, 18079, Kind::kPlain},  Name{2, 18078, Kind::kPlain},  Name{5, 18080, Kind::kPlain},
    Name{8, 18081, Kind::kPlain},  Name{9, 18082, Kind::kPlain},  Name{11, 18098, Kind::kSet},
    Name{12, 18099, Kind::kSet},   Name{14, 18049, Kind::kSet},   Name{16, 18083, Kind::kPlain},
    Name{17, 18084, Kind::kPlain}, Name{22, 18092, Kind::kRead},  Name{23, 18092, Kind::kSet},
    Name{24, 18093, Kind::kRead},  Name{25, 18093, Kind::kSet},   Name{28, 18094, Kind::kRead},
    Name{29, 18094, Kind::kSet},   Name{30, 18095, Kind::kRead},  Name{31, 18095, Kind::kSet},
    Name{32, 18096, Kind::kRead},  Name{33, 18096, Kind::kSet},   Name{34, 18097, Kind::kRead},
    Name{35, 18097, Kind::kSet},   Name{38, 18085, Kind::kPlain}, Name{39, 18086, Kind::kPlain},
    Name{40, 18087, Kind::kPlain}, Name{41, 18088, Kind::kPlain}, Name{42, 18043, Kind::kRead},
    Name{43, 18098, Kind::kRead},  Name{44, 18099, Kind::kRead},  Name{45, 18049, Kind::kRead},
    Name{48, 18089, Kind::kPlain}, Name{49, 18090, Kind::kPlain}, Name{50, 18039, Kind::kRead},
    Name{51, 18039, Kind::kSet},   Name{72, 18050, Kind::kRead},  Name{73, 18091, Kind::kPlain},
    Name{75, 18074, Kind::kSet},   Name{76, 18074, Kind::kRead},  Name{77, 18095, Kind::kRead},
    Name{78, 18095, Kind::kSet},
};

}  // namespace

QString MessageName(std::uint8_t type) {
  for (const Name& n : kNames) {
    if (n.type != type) continue;
    const QString name = QStr(n.text);
    // Example: type 28 is kRead with text 18094, so the label is "28 " followed by string 18076
    // with that name put into its placeholder. A kPlain type gets its name alone.
    const QString text = n.kind == Kind::kPlain ? name
                         : QStr(n.kind == Kind::kRead ? 18076 : 18077).arg(name);
    return QString::number(type) + ' ' + text;
  }
  return QString::number(type);
}

}  // namespace cusim::panel
