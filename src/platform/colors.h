#pragma once
// Stored colours (0x00BBGGRR, or 0x80000000 plus a system colour index) and QColor: the
// one mapping the settings, the audience display and the seat views share.

#include <QColor>
#include <QPalette>

namespace colors {

// The colour a stored value stands for. A system colour index takes the colour of the
// matching role of the palette (button face: Button, window text: WindowText, ...); an
// unknown index gives the palette's window colour.
QColor ToQColor(int stored, const QPalette& palette);
// The same with the application's palette.
QColor ToQColor(int stored);

// The stored form of an RGB colour: 0x00BBGGRR.
int ToStored(const QColor& color);

// System colours by index (0 up to kSystemColorCount - 1): whether a stored value is one,
// its index, and the name the operator knows it by (empty for an index without one).
inline constexpr int kSystemColorCount = 31;
bool IsSystemColor(int stored);
int SystemColorIndex(int stored);
QString SystemColorName(int index);

}  // namespace colors
