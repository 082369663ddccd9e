#pragma once

// From data values to the graph's own coordinates: zoomed, then relative to the first point
// with y flipped, so that the first point is the origin and larger values lie higher.

#include <span>
#include <vector>

#include "platform/display.h"

namespace chartview {

// Every number, x and y alike, times the factor.
std::vector<double> zoomPoints(std::span<const double> points, double factor);

struct RelativePoints {
  Point first;                 // the first zoomed pair as it was
  std::vector<double> points;  // flat x, y list; its first pair is (0, 0)
};
RelativePoints relativeToFirst(std::span<const double> zoomed);

// One zoomed pair made relative to a first point stored earlier.
Point relativeTo(Point first, double zoomedX, double zoomedY);

}  // namespace chartview
