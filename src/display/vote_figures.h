#pragma once
// The vote figures as the display shows them: the time left, the weights and the meters'
// whole percents.

#include <QString>
#include <array>

namespace display {

// "m min s s" (text 170) for a time in seconds; a negative time shows as 0.
QString FormatMinSec(int seconds);
// A vote weight in the system's number format with the vote's weight decimals (0 when
// every present voter's weight is whole, else as many as the weights have, at most 2).
QString FormatWeight(double weight, int decimals);
// A count of voters where every weight is 1; else the count with its weight, each labelled
// (text 18585), so that a count is never read as a weight.
QString CountAndWeight(int count, double weight, int decimals, bool weightsInUse);
// Yes, abstain and no as whole percents of the total weight, rounded together by the largest
// remainder (with the weight not cast as a fourth part), so that parts making up the whole
// sum to exactly 100 and each is within one of its exact share. All 0 without a total.
std::array<int, 3> MeterPercents(double yes, double abstain, double no, double totalWeight);

}  // namespace display
