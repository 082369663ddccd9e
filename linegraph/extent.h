#pragma once

// How far the graph reaches from its first point, and the limits of the drag offset that
// follow from it.

#include <array>
#include <span>

namespace chartview {

struct Extent {
  double gridTop = 0;     // the level the grid must pass above (0 or less)
  double gridBottom = 0;  // the level the grid must pass below (0 or more)
  std::array<double, 4> visibleBounds{0, 0, 0, 0};  // left, top, right, bottom
};

// `relative` is a flat x, y list relative to the first point (screen y downward);
// `padding` the left, top, right and bottom margins.
Extent extentOf(std::span<const double> relative, double containerWidth, double containerHeight,
                const std::array<double, 4>& padding);

}  // namespace chartview
