// A whole build (relativeToFirst) and one appended point (relativeTo) go through the same
// subtraction, so both place a point alike.

#include "linegraph/coordinates.h"

namespace chartview {

std::vector<double> zoomPoints(std::span<const double> points, double factor) {
  std::vector<double> zoomed;
  zoomed.reserve(points.size());
  for (const double v : points) zoomed.push_back(v * factor);
  return zoomed;
}

Point relativeTo(Point first, double zoomedX, double zoomedY) {
  return {zoomedX - first.x, first.y - zoomedY};
}

RelativePoints relativeToFirst(std::span<const double> zoomed) {
  RelativePoints result;
  if (zoomed.size() < 2) return result;
  result.first = {zoomed[0], zoomed[1]};
  result.points.reserve(zoomed.size());
  // A last number without a partner is dropped: five numbers give two pairs.
  for (std::size_t i = 0; i + 1 < zoomed.size(); i += 2) {
    const Point p = relativeTo(result.first, zoomed[i], zoomed[i + 1]);
    result.points.push_back(p.x);
    result.points.push_back(p.y);
  }
  return result;
}

}  // namespace chartview
