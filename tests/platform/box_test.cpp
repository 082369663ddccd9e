/*
 * Checks the plain box arithmetic and then the clipping of segments, both against one 10 by 10
 * square whose edges count as inside. The clipping cases run through a table that pairs a segment
 * with the part expected to survive, or with nullopt where none does. Ends in the table are
 * compared within a few units of the last place, while the last case demands that an end already
 * inside comes back exactly.
 */
#include "platform/box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace chartview {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Box kSquare{0, 0, 10, 10};

TEST(Box, FiniteOverlapGrowthAndIntersection) {
  EXPECT_TRUE(isFinite(kSquare));
  EXPECT_FALSE(isFinite(Box{0, 0, kInf, 10}));
  EXPECT_FALSE(isFinite(Box{0, kNaN, 10, 10}));
  EXPECT_FALSE(isFinite(Box{-kInf, 0, 10, 10}));

  EXPECT_TRUE(overlaps(kSquare, Box{10, 10, 20, 20}));  // a shared corner counts
  EXPECT_FALSE(overlaps(kSquare, Box{10.5, 0, 20, 10}));
  EXPECT_FALSE(overlaps(kSquare, Box{}));  // empty
  EXPECT_FALSE(overlaps(Box{}, Box{}));

  // Growing moves the edges outward by the amount given: the lower x edge goes from 0 to -2, the
  // upper y edge from 10 to 12.
  const Box wider = grown(kSquare, 2);
  EXPECT_EQ(wider.xMin, -2);
  EXPECT_EQ(wider.yMax, 12);

  const Box shared = intersection(kSquare, Box{5, -5, 15, 3});
  EXPECT_EQ(shared.xMin, 5);
  EXPECT_EQ(shared.yMin, 0);
  EXPECT_EQ(shared.xMax, 10);
  EXPECT_EQ(shared.yMax, 3);
  // The boxes lie 1 apart in x: the larger minimum, 11, passes the smaller maximum, 10, and the
  // result has to report itself empty.
  EXPECT_TRUE(intersection(kSquare, Box{11, 0, 12, 10}).empty());
}

struct ClipCase {
  const char* what;
  Segment segment;
  std::optional<Segment> kept;
};

TEST(Box, ClipSegmentKeepsThePartInsideAndEndsInsideBitForBit) {
  // The diagonal follows y = x + 5, so it enters at (0, 5) and ends on the edge at (5, 10). The
  // segment past a corner has bounds that overlap the square, yet at x = 0 it is already at y =
  // 14, so nothing of it is inside.
  const ClipCase cases[] = {
      {"inside", {{1, 2}, {9, 8}}, Segment{{1, 2}, {9, 8}}},
      {"across both sides", {{-10, 5}, {20, 5}}, Segment{{0, 5}, {10, 5}}},
      {"from inside out at the top", {{5, 5}, {5, -5}}, Segment{{5, 5}, {5, 0}}},
      {"diagonal through two edges", {{-5, 0}, {5, 10}}, Segment{{0, 5}, {5, 10}}},
      {"to a point far out", {{5, 5}, {1e30, 5}}, Segment{{5, 5}, {10, 5}}},
      {"along an edge", {{0, -5}, {0, 15}}, Segment{{0, 0}, {0, 10}}},
      {"a point inside", {{3, 3}, {3, 3}}, Segment{{3, 3}, {3, 3}}},
      {"wholly left", {{-5, 1}, {-1, 9}}, std::nullopt},
      {"past a corner", {{-5, 8}, {5, 20}}, std::nullopt},
      {"a point outside", {{11, 3}, {11, 3}}, std::nullopt},
      {"beside, parallel", {{-1, -5}, {-1, 15}}, std::nullopt},
  };
  for (const ClipCase& c : cases) {
    const std::optional<Segment> kept = clipSegment(c.segment, kSquare);
    // Stops at a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(kept.has_value(), c.kept.has_value()) << c.what;
    if (!kept) continue;
    EXPECT_DOUBLE_EQ(kept->from.x, c.kept->from.x) << c.what;
    EXPECT_DOUBLE_EQ(kept->from.y, c.kept->from.y) << c.what;
    EXPECT_DOUBLE_EQ(kept->to.x, c.kept->to.x) << c.what;
    EXPECT_DOUBLE_EQ(kept->to.y, c.kept->to.y) << c.what;
  }
  // A line drawn through the box is joined where an end is kept as it was: the kept end must
  // be the very same number, which arithmetic on it could have moved.
  const Segment odd{{0.1 + 0.2, 1.0 / 3}, {40, 1.0 / 3}};
  const std::optional<Segment> kept = clipSegment(odd, kSquare);
  ASSERT_TRUE(kept);
  // The comparison is exact on purpose: EXPECT_DOUBLE_EQ accepts a difference of up to 4 units in
  // the last place and would hide a moved bit.
  EXPECT_EQ(kept->from.x, odd.from.x);
  EXPECT_EQ(kept->from.y, odd.from.y);
  EXPECT_FALSE(clipSegment({{1, 1}, {2, 2}}, Box{}));
}

}  // namespace
}  // namespace chartview
