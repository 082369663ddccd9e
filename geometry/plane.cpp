// Plain arithmetic in doubles, with no tolerance of its own; where rounding would leave a promised
// range (a direction of 360), the edge is mended.

#include "geometry/plane.h"

#include <cmath>
#include <numbers>

namespace chartview::geometry {

double distance(Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

double directionDegrees(Point from, Point to) {
  // With y downward a negative theta points up: from (0,0), (0,-1) gives -90 and returns 90, while
  // (0,1) gives 90 and returns 270.
  const double theta = std::atan2(to.y - from.y, to.x - from.x) * 180 / std::numbers::pi;
  if (theta < 0) return -theta;
  // For a direction a hair above rightwards, 360 - theta rounds to 360, outside the range.
  if (theta > 0) return 360 - theta < 360 ? 360 - theta : 0;
  return 0;
}

bool pointInCircle(Point p, const Circle& circle) {
  const double dx = p.x - circle.centre.x, dy = p.y - circle.centre.y;
  return dx * dx + dy * dy <= circle.radius * circle.radius;
}

double distanceToSegment(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double wx = p.x - a.x, wy = p.y - a.y;
  // For p (3,4) and a segment from (0,0) to (10,0), c1 is 30, c2 is 100 and t is 0.3.
  const double c1 = vx * wx + vy * wy;
  const double c2 = vx * vx + vy * vy;
  Point nearest = a;
  // Also takes a segment of no length, where both products are 0, before the division by c2.
  if (c1 <= 0) {
    nearest = a;
  } else if (c2 <= c1) {
    nearest = b;
  } else {
    const double t = c1 / c2;
    nearest = {a.x + t * vx, a.y + t * vy};
  }
  return distance(p, nearest);
}

}  // namespace chartview::geometry
