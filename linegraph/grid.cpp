#include "linegraph/grid.h"

#include <cmath>

namespace chartview {

std::vector<GridLevel> gridLevels(double maxForH, double minForH, double spacing, double zoom,
                                  double firstValue) {
  std::vector<GridLevel> levels;
  const bool usable = std::isfinite(spacing) && spacing > 0 && std::isfinite(zoom) && zoom > 0;
  if (!usable) return levels;
  const double step = spacing / zoom;
  levels.push_back({0, firstValue});
  // Levels are k times the spacing rather than a running sum, so a long run does not drift
  // off the exact multiples.
  for (std::size_t k = 1; k <= kMaxGridLinesPerRun; ++k) {
    const double kd = static_cast<double>(k);
    const double level = -kd * spacing;
    levels.push_back({level, firstValue + kd * step});
    if (level < maxForH) break;
  }
  for (std::size_t k = 1; k <= kMaxGridLinesPerRun; ++k) {
    const double kd = static_cast<double>(k);
    const double level = kd * spacing;
    levels.push_back({level, firstValue - kd * step});
    if (level > minForH) break;
  }
  return levels;
}

}  // namespace chartview
