// No run is walked line by line: its last line is found from the quotient, and only the lines kept
// are made, so a run of millions of lines costs what the kept ones cost.

#include "linegraph/grid.h"

#include <algorithm>
#include <cmath>

namespace chartview {

namespace {

constexpr double kReach = static_cast<double>(kMaxGridLinesPerRun);

// The first k from 1 on for which `beyond(k)` holds, where it holds for every k after too.
// Worked out near the quotient, then checked as a run of k = 1, 2, ... would check it.
template <class Beyond>
double firstBeyond(double estimate, Beyond beyond) {
  double k = std::max(1.0, std::isfinite(estimate) ? std::floor(estimate) : 1.0);
  for (int step = 0; step < 4 && k > 1 && beyond(k - 1); ++step) --k;
  for (int step = 0; step < 4 && !beyond(k); ++step) ++k;
  return k;
}

// Appends the run's lines k = 1 .. last at `levelOf(k)`, those within reach of the zero line
// and those within reach of `middleK`, the view's middle counted in lines along the run.
template <class LevelOf>
void addRun(std::vector<GridLevel>& levels, double last, double middleK, double firstValue,
            double step, double sign, LevelOf levelOf) {
  const auto add = [&](double from, double to) {
    // By count rather than by k: far out k + 1 may round back to k.
    if (!(from <= to)) return;
    const double count = to - from + 1;
    for (double i = 0; i < count; ++i) {
      const double k = from + i;
      levels.push_back({levelOf(k), firstValue + sign * k * step});
    }
  };
  const double nearEnd = std::min(kReach, last);
  add(1, nearEnd);
  if (!std::isfinite(middleK)) return;
  const double from = std::max(nearEnd + 1, std::ceil(middleK) - kReach);
  add(from, std::min(last, std::floor(middleK) + kReach));
}

}  // namespace

std::vector<GridLevel> gridLevels(double gridTop, double gridBottom, double spacing, double zoom,
                                  double firstValue, double viewMiddle) {
  std::vector<GridLevel> levels;
  const bool usable = std::isfinite(spacing) && spacing > 0 && std::isfinite(zoom) && zoom > 0;
  if (!usable) return levels;
  const double step = spacing / zoom;
  levels.push_back({0, firstValue});
  // Levels are k times the spacing rather than a running sum, so a long run does not drift
  // off the exact multiples.
  const auto up = [&](double k) { return -k * spacing; };
  const auto down = [&](double k) { return k * spacing; };
  const double lastUp =
      firstBeyond(-gridTop / spacing + 1, [&](double k) { return up(k) < gridTop; });
  const double lastDown =
      firstBeyond(gridBottom / spacing + 1, [&](double k) { return down(k) > gridBottom; });
  addRun(levels, lastUp, -viewMiddle / spacing, firstValue, step, 1, up);
  addRun(levels, lastDown, viewMiddle / spacing, firstValue, step, -1, down);
  return levels;
}

bool gridCovers(double madeAround, double spacing, double top, double bottom) {
  const double reach = kReach * spacing;
  const auto within = [&](double middle) {
    return top >= middle - reach && bottom <= middle + reach;
  };
  return within(0) || within(madeAround);
}

}  // namespace chartview
