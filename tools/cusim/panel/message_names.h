#pragma once
// The panel's names of the central unit's message types, for the transcript pane.

#include <QString>
#include <cstdint>

namespace cusim::panel {

// e.g. "41 seuraava näppäinpainallus", "28 linjatulo: luku"; the bare number for a type the
// console does not use.
QString MessageName(std::uint8_t type);

}  // namespace cusim::panel
