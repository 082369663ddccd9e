#pragma once

// How far the graph reaches from its first point, and the limits of the drag offset that
// follow from it.

#include <array>
#include <span>

#include "platform/box.h"

namespace chartview {

struct Extent {
  double gridTop = 0;     // the level the grid must pass above (0 or less)
  double gridBottom = 0;  // the level the grid must pass below (0 or more)
  std::array<double, 4> visibleBounds{0, 0, 0, 0};  // left, top, right, bottom
};

// The extremes of points relative to the first, folded in one at a time: an appended point
// adds to them without a pass over the others.
struct Reach {
  // The first point is the origin, so every extreme starts from 0; points left of it do not
  // widen the right bound.
  double maxX = 0, topY = 0, bottomY = 0;
  void add(Point relative);
};

// `relative` is a flat x, y list relative to the first point (screen y downward).
Reach reachOf(std::span<const double> relative);

// `padding` the left, top, right and bottom margins.
Extent extentOf(const Reach& reach, double containerWidth, double containerHeight,
                const std::array<double, 4>& padding);
inline Extent extentOf(std::span<const double> relative, double containerWidth,
                       double containerHeight, const std::array<double, 4>& padding) {
  return extentOf(reachOf(relative), containerWidth, containerHeight, padding);
}

}  // namespace chartview
