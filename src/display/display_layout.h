#pragma once
// Helpers of the display's layout rules: type that grows with the window, labels placed
// by their text's size and shrunk to fit where their room ends, panel and text colours.

#include <QFont>
#include <QSize>

class QColor;
class QLabel;
class QWidget;

namespace display {

// A type size designed for an 800 × 600 window, grown or shrunk with the area (the smaller
// of its two ratios), never below 10 pixels.
int ScaledPixels(int design, const QSize& area);
// The font made smaller until text fits maxWidth (not below 8 pixels); maxWidth < 0 keeps it.
QFont FittedFont(const QFont& font, const QString& text, int maxWidth);
// Gives the label the font (shrunk to maxWidth, when not negative) and its text's size,
// at x and vertically centred in the band from top with height. Returns the label's right.
int PlaceLabel(QLabel& label, const QFont& font, int x, int top, int height, int maxWidth = -1);
// A panel filled with a colour; a label's text colour.
void SetPanelColor(QWidget& panel, const QColor& color);
void SetTextColor(QWidget& label, const QColor& color);

}  // namespace display
