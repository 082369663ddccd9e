#pragma once

// Pure functions on points in the plane, in whatever frame the caller uses.

namespace chartview::vector {

struct PointRecord {
  double x = 0, y = 0;
};
struct RectangleRecord {
  double x = 0, y = 0;  // the corner with the smallest coordinates
  double width = 0, height = 0;
};
struct CircleRecord {
  double x = 0, y = 0;  // the centre
  double radius = 0;
};

double distance(double x1, double y1, double x2, double y2);
// Degrees in [0, 360): on a screen with y downward, counter-clockwise from rightwards.
double angleBetween2Points(double x1, double y1, double x2, double y2);
// Edges and corners count as inside; a negative width or height holds no point.
bool pointInRectangle(double x, double y, const RectangleRecord& rect);
bool pointInCircle(double x, double y, const CircleRecord& circle);
// Distance from p to the segment from a to b.
double distanceBetweenPointAndVector(const PointRecord& p, const PointRecord& a,
                                     const PointRecord& b);

}  // namespace chartview::vector
