#include "linegraph/extent.h"

#include <algorithm>

namespace chartview {

Extent extentOf(std::span<const double> relative, double containerWidth, double containerHeight,
                const std::array<double, 4>& padding) {
  // The first point is the origin, so every extreme starts from 0; points left of it do not
  // widen the right bound.
  double topY = 0, bottomY = 0, maxX = 0;
  for (std::size_t i = 0; i + 1 < relative.size(); i += 2) {
    maxX = std::max(maxX, relative[i]);
    topY = std::min(topY, relative[i + 1]);
    bottomY = std::max(bottomY, relative[i + 1]);
  }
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
