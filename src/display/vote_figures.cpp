/*
 * Turns vote figures into text and splits weights into whole meter percents. MeterPercents hands
 * out shares by the largest remainder across yes, abstain, no and the unvoted rest, so the four
 * add up to 100 while only the first three are returned.
 */
#include "display/vote_figures.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "common/string_table.h"

namespace display {

QString FormatMinSec(int seconds) {
  // Negative input shows as zero; 125 passes 2 and 5 to the format.
  const int s = std::max(0, seconds);
  return QString::fromStdString(strings::Format(strings::Str(170), {s / 60, s % 60}));
}

QString FormatWeight(double weight, int decimals) {
  // Decimals are clamped to 0 through 2, and the number is formatted with the default locale.
  return QLocale().toString(weight, 'f', std::clamp(decimals, 0, 2));
}

QString CountAndWeight(int count, double weight, int decimals, bool weightsInUse) {
  if (!weightsInUse) return QString::number(count);
  return QString::fromStdString(strings::Str(18585)).arg(count).arg(FormatWeight(weight, decimals));
}

std::array<int, 3> MeterPercents(double yes, double abstain, double no, double totalWeight) {
  // The negated test also catches a NaN total.
  if (!(totalWeight > 0)) return {0, 0, 0};
  const std::array<double, 4> parts = {yes, abstain, no, std::max(0.0, totalWeight - yes - abstain - no)};
  std::array<int, 4> whole{};
  std::array<double, 4> remainder{};
  int given = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Weights are single precision: a share within a millionth of a whole is that whole.
    const double exact = std::round(std::max(0.0, parts[i]) / totalWeight * 100.0 * 1e6) / 1e6;
    whole[i] = static_cast<int>(std::floor(exact));
    remainder[i] = exact - whole[i];
    given += whole[i];
  }
  std::array<std::size_t, 4> order = {0, 1, 2, 3};
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
  // Each part gets at most one extra point, largest remainder first; ties keep their order, so in
  // the example yes gets it: 34, 33, 33.
  for (std::size_t k = 0; given < 100 && k < 4; ++k, ++given) ++whole[order[k]];
  return {std::clamp(whole[0], 0, 100), std::clamp(whole[1], 0, 100), std::clamp(whole[2], 0, 100)};
}

}  // namespace display
