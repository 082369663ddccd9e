// The box operations longer than a line; the others are inline in box.h.

#include "platform/box.h"

#include <algorithm>

namespace chartview {

void Box::unite(const Box& other) {
  if (other.empty()) return;
  // The default edges 1 and 0 are real numbers: joined by min and max, 5..9 would become 1..9.
  if (empty()) {
    *this = other;
    return;
  }
  xMin = std::min(xMin, other.xMin);
  yMin = std::min(yMin, other.yMin);
  xMax = std::max(xMax, other.xMax);
  yMax = std::max(yMax, other.yMax);
}

Box Box::spanning(double left, double top, double width, double height) {
  const double x0 = std::min(left, left + width), x1 = std::max(left, left + width);
  const double y0 = std::min(top, top + height), y1 = std::max(top, top + height);
  return {x0, y0, x1, y1};
}

Box intersection(const Box& a, const Box& b) {
  return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
          std::min(a.yMax, b.yMax)};
}

// Liang-Barsky: the segment as from + t (to - from), t in 0..1, narrowed edge by edge.
std::optional<Segment> clipSegment(const Segment& s, const Box& box) {
  const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
  double t0 = 0, t1 = 1;
  // Here p < 0 means entering across an edge, p > 0 leaving. For x from -5 to 15 in a box 0..10,
  // t0 becomes -5 / -20 = 0.25 and t1 15 / 20 = 0.75.
  const auto edge = [&](double p, double q) {
    // A segment parallel to the edge lies wholly on one side.
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  if (!edge(-dx, s.from.x - box.xMin) || !edge(dx, box.xMax - s.from.x) ||
      !edge(-dy, s.from.y - box.yMin) || !edge(dy, box.yMax - s.from.y)) {
    return std::nullopt;
  }
  const Point from = t0 > 0 ? Point{s.from.x + t0 * dx, s.from.y + t0 * dy} : s.from;
  const Point to = t1 < 1 ? Point{s.from.x + t1 * dx, s.from.y + t1 * dy} : s.to;
  return Segment{from, to};
}

}  // namespace chartview
