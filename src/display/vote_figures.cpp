#include "display/vote_figures.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "common/string_table.h"

namespace display {

QString FormatMinSec(int seconds) {
  const int s = std::max(0, seconds);
  return QString::fromStdString(strings::Format(strings::Str(170), {s / 60, s % 60}));
}

QString FormatWeight(double weight, bool wholeWeights) {
  return QLocale().toString(weight, 'f', wholeWeights ? 0 : 3);
}

int MeterPercent(double weight, double totalWeight) {
  if (!(totalWeight > 0)) return 0;
  return std::clamp(static_cast<int>(std::trunc(weight / totalWeight * 100.0)), 0, 100);
}

}  // namespace display
