// The grid spans at least half the container above and below the first point; past that, the grid
// and the drag limits grow with what the points reach.

#include "linegraph/extent.h"

#include <algorithm>

namespace chartview {

void Reach::add(Point relative) {
  maxX = std::max(maxX, relative.x);
  topY = std::min(topY, relative.y);
  bottomY = std::max(bottomY, relative.y);
}

Reach reachOf(std::span<const double> relative) {
  Reach reach;
  for (std::size_t i = 0; i + 1 < relative.size(); i += 2)
    reach.add({relative[i], relative[i + 1]});
  return reach;
}

Extent extentOf(const Reach& reach, double containerWidth, double containerHeight,
                const std::array<double, 4>& padding) {
  const auto [maxX, topY, bottomY] = reach;
  const double half = containerHeight / 2;
  Extent extent;
  double boundTop = 0, boundBottom = 0;
  if (topY < -half) {
    extent.gridTop = topY;
    boundTop = topY + half;
  } else {
    extent.gridTop = -half;
  }
  if (bottomY > half) {
    extent.gridBottom = bottomY;
    boundBottom = bottomY - half;
  } else {
    extent.gridBottom = half;
  }
  const auto [left, top, right, bottom] = padding;
  extent.visibleBounds = {left + containerWidth, boundTop - top, maxX + containerWidth + right,
                          -boundBottom - bottom};
  return extent;
}

}  // namespace chartview
