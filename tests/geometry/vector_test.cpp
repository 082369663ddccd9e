#include "geometry/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace chartview::vector {
namespace {

TEST(Vector, Distance) {
  EXPECT_EQ(distance(2, -7, 2, -7), 0);
  EXPECT_EQ(distance(0, 0, 3, 4), 5);
  EXPECT_EQ(distance(3, 4, 0, 0), 5);
  EXPECT_DOUBLE_EQ(distance(-1, -1, 1, 1), 2 * std::sqrt(2.0));
}

TEST(Vector, AngleBetween2PointsCountsCounterClockwiseOnAScreen) {
  struct Case {
    double x, y, degrees;
  };
  const Case cases[] = {{1, 0, 0},     {1, -1, 45},  {0, -1, 90},
                        {-1, -1, 135}, {-1, 0, 180}, {-1, 1, 225},
                        {0, 1, 270},   {1, 1, 315},  {3, -4, 53.130102354156},
                        {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to (" << c.x << ", " << c.y << ")");
    EXPECT_NEAR(angleBetween2Points(0, 0, c.x, c.y), c.degrees, 1e-11);
    // The same direction from anywhere else.
    EXPECT_NEAR(angleBetween2Points(10, 20, 10 + c.x, 20 + c.y), c.degrees, 1e-11);
  }
  // Just below the rightward direction on a screen is almost a full turn.
  const double almost = angleBetween2Points(0, 0, 1, 1e-3);
  EXPECT_GT(almost, 359.9);
  EXPECT_LT(almost, 360);
  // So close to it that a full turn less the angle rounds to 360: the result stays in range.
  for (const auto& [x, y] : {std::pair{1.0, 1e-300}, std::pair{1e16, 1.0}}) {
    const double hair = angleBetween2Points(0, 0, x, y);
    EXPECT_GE(hair, 0);
    EXPECT_LT(hair, 360);
  }
}

TEST(Vector, PointInRectangleCountsEdgesAsInside) {
  const RectangleRecord rect{10, 20, 30, 40};
  struct Case {
    double x, y;
    bool inside;
  };
  const Case cases[] = {{10, 20, true},      {40, 60, true},       {10, 60, true},
                        {40, 20, true},      {25, 40, true},       {40.0001, 60, false},
                        {9.9999, 30, false}, {25, 19.9999, false}, {25, 60.0001, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(pointInRectangle(c.x, c.y, rect), c.inside) << "(" << c.x << ", " << c.y << ")";
  }
  // Degenerate rectangles: a zero size holds only its edge, a negative one holds nothing.
  EXPECT_TRUE(pointInRectangle(10, 25, {10, 20, 0, 40}));
  EXPECT_FALSE(pointInRectangle(10.0001, 25, {10, 20, 0, 40}));
  EXPECT_FALSE(pointInRectangle(5, 25, {10, 20, -10, 40}));
  EXPECT_FALSE(pointInRectangle(10, 20, {10, 20, 30, -1}));
  EXPECT_FALSE(pointInRectangle(std::numeric_limits<double>::quiet_NaN(), 30, rect));
}

TEST(Vector, PointInCircleCountsTheEdgeAsInside) {
  EXPECT_TRUE(pointInCircle(3, 4, {0, 0, 5}));
  EXPECT_FALSE(pointInCircle(3, 4.0001, {0, 0, 5}));
  EXPECT_TRUE(pointInCircle(0, 0, {0, 0, 0}));
  // Only the square of the radius matters.
  EXPECT_TRUE(pointInCircle(13, 24, {10, 20, -5}));
  EXPECT_FALSE(pointInCircle(13, 24.0001, {10, 20, -5}));
}

TEST(Vector, DistanceBetweenPointAndVectorUsesTheNearestPointOfTheSegment) {
  struct Case {
    PointRecord p, a, b;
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
    EXPECT_NEAR(distanceBetweenPointAndVector(c.p, c.a, c.b), c.distance, 1e-12);
  }
}

}  // namespace
}  // namespace chartview::vector
