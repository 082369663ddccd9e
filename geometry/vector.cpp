/*
 * Works out lengths, directions and containment by plain arithmetic on its arguments, with no
 * shared state, so calls may come in any order.
 */
#include "geometry/vector.h"

#include <cmath>
#include <numbers>

namespace chartview::vector {

double distance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double angleBetween2Points(double x1, double y1, double x2, double y2) {
  const double theta = std::atan2(y2 - y1, x2 - x1) * 180 / std::numbers::pi;
  // With y downward atan2 turns clockwise, so the sign flips: from (0, 0) to (0, -5) theta is -90
  // and the result 90.
  if (theta < 0) return -theta;
  // For a direction a hair above rightwards, 360 - theta rounds to 360, outside the range.
  if (theta > 0) return 360 - theta < 360 ? 360 - theta : 0;
  return 0;
}

bool pointInRectangle(double x, double y, const RectangleRecord& rect) {
  return x >= rect.x && y >= rect.y && x <= rect.x + rect.width && y <= rect.y + rect.height;
}

bool pointInCircle(double x, double y, const CircleRecord& circle) {
  const double dx = x - circle.x, dy = y - circle.y;
  return dx * dx + dy * dy <= circle.radius * circle.radius;
}

double distanceBetweenPointAndVector(const PointRecord& p, const PointRecord& a,
                                     const PointRecord& b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double wx = p.x - a.x, wy = p.y - a.y;
  const double c1 = vx * wx + vy * wy;
  const double c2 = vx * vx + vy * vy;
  PointRecord nearest = a;
  // Equal a and b give c1 = 0 and end here, so the division below has c2 > c1 > 0 and t between 0
  // and 1.
  if (c1 <= 0) {
    nearest = a;
  } else if (c2 <= c1) {
    nearest = b;
  } else {
    const double t = c1 / c2;
    nearest = {a.x + t * vx, a.y + t * vy};
  }
  return distance(p.x, p.y, nearest.x, nearest.y);
}

}  // namespace chartview::vector
