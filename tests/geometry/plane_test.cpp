#include "geometry/plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/box.h"

namespace chartview::geometry {
namespace {

TEST(PlaneGeometry, Distance) {
  EXPECT_EQ(distance({2, -7}, {2, -7}), 0);
  EXPECT_EQ(distance({0, 0}, {3, 4}), 5);
  EXPECT_EQ(distance({3, 4}, {0, 0}), 5);
  EXPECT_DOUBLE_EQ(distance({-1, -1}, {1, 1}), 2 * std::sqrt(2.0));
}

TEST(PlaneGeometry, DirectionDegreesCountsCounterClockwiseOnAScreen) {
  struct Case {
    double x, y, degrees;
  };
  const Case cases[] = {{1, 0, 0},     {1, -1, 45},  {0, -1, 90},
                        {-1, -1, 135}, {-1, 0, 180}, {-1, 1, 225},
                        {0, 1, 270},   {1, 1, 315},  {3, -4, 53.130102354156},
                        {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to (" << c.x << ", " << c.y << ")");
    EXPECT_NEAR(directionDegrees({0, 0}, {c.x, c.y}), c.degrees, 1e-11);
    // The same direction from anywhere else.
    EXPECT_NEAR(directionDegrees({10, 20}, {10 + c.x, 20 + c.y}), c.degrees, 1e-11);
  }
  // Just below the rightward direction on a screen is almost a full turn.
  const double almost = directionDegrees({0, 0}, {1, 1e-3});
  EXPECT_GT(almost, 359.9);
  EXPECT_LT(almost, 360);
  // So close to it that a full turn less the angle rounds to 360: the result stays in range.
  for (const Point to : {Point{1.0, 1e-300}, Point{1e16, 1.0}}) {
    const double hair = directionDegrees({0, 0}, to);
    EXPECT_GE(hair, 0);
    EXPECT_LT(hair, 360);
  }
}

// The bar chart's hit test relies on a box holding its edges and on an empty one holding
// nothing.
TEST(PlaneGeometry, ABoxContainsItsEdges) {
  const Box box{10, 20, 40, 60};
  struct Case {
    double x, y;
    bool inside;
  };
  const Case cases[] = {{10, 20, true},      {40, 60, true},       {10, 60, true},
                        {40, 20, true},      {25, 40, true},       {40.0001, 60, false},
                        {9.9999, 30, false}, {25, 19.9999, false}, {25, 60.0001, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(box.contains({c.x, c.y}), c.inside) << "(" << c.x << ", " << c.y << ")";
  }
  // Degenerate boxes: a zero width holds only its edge, a reversed one holds nothing.
  EXPECT_TRUE((Box{10, 20, 10, 60}.contains({10, 25})));
  EXPECT_FALSE((Box{10, 20, 10, 60}.contains({10.0001, 25})));
  EXPECT_FALSE((Box{10, 20, 0, 60}.contains({5, 25})));
  EXPECT_FALSE((Box{10, 20, 40, 19}.contains({10, 20})));
  EXPECT_FALSE(box.contains({std::numeric_limits<double>::quiet_NaN(), 30}));
}

TEST(PlaneGeometry, PointInCircleCountsTheEdgeAsInside) {
  EXPECT_TRUE(pointInCircle({3, 4}, {{0, 0}, 5}));
  EXPECT_FALSE(pointInCircle({3, 4.0001}, {{0, 0}, 5}));
  EXPECT_TRUE(pointInCircle({0, 0}, {{0, 0}, 0}));
  // Only the square of the radius matters.
  EXPECT_TRUE(pointInCircle({13, 24}, {{10, 20}, -5}));
  EXPECT_FALSE(pointInCircle({13, 24.0001}, {{10, 20}, -5}));
}

TEST(PlaneGeometry, DistanceToSegmentUsesItsNearestPoint) {
  struct Case {
    Point p, a, b;
    double distance;
  };
  const Case cases[] = {
      {{5, 3}, {0, 0}, {10, 0}, 3},   // nearest point inside the segment
      {{-3, 4}, {0, 0}, {10, 0}, 5},  // before a
      {{13, 4}, {0, 0}, {10, 0}, 5},  // past b
      {{0, 2}, {0, 0}, {10, 0}, 2},   // exactly abreast of a
      {{10, 2}, {0, 0}, {10, 0}, 2},  // exactly abreast of b
      {{4, 5}, {1, 1}, {1, 1}, 5},    // a segment of no length
      {{0, 0}, {-1, 1}, {1, -1}, 0},  // on a slanted segment
      {{5, 1}, {0, 0}, {3, 4}, 3.4},  // abreast of a slanted segment
      {{7, 1}, {0, 0}, {3, 4}, 5},    // exactly abreast of its end: c1 = c2
      {{1, 1}, {2, 0}, {0, 0}, 1},    // the segment taken the other way
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "p (" << c.p.x << ", " << c.p.y << ")");
    EXPECT_NEAR(distanceToSegment(c.p, c.a, c.b), c.distance, 1e-12);
  }
}

}  // namespace
}  // namespace chartview::geometry
