#pragma once

// Pure functions on points in the plane, in whatever frame the caller uses. Whether a point
// lies in a rectangle is Box::contains.

#include "platform/point.h"

namespace chartview::geometry {

struct Circle {
  Point centre;
  double radius = 0;
};

double distance(Point a, Point b);
// The direction from `from` to `to` in degrees, in [0, 360): on a screen with y downward,
// counter-clockwise from rightwards.
double directionDegrees(Point from, Point to);
// The edge counts as inside.
bool pointInCircle(Point p, const Circle& circle);
// Distance from p to the nearest point of the segment from a to b.
double distanceToSegment(Point p, Point a, Point b);

}  // namespace chartview::geometry
