#pragma once
// The vote figures as the display shows them: the time left, the weights and the meters'
// whole percents.

#include <QString>

namespace display {

// "m min s s" (text 170) for a time in seconds; a negative time shows as 0.
QString FormatMinSec(int seconds);
// A vote weight in the system's number format: no decimals when every weight of the vote
// is a whole number, else three.
QString FormatWeight(double weight, bool wholeWeights);
// The weight as a whole percent of the total, cut toward zero; 0 without a total.
int MeterPercent(double weight, double totalWeight);

}  // namespace display
