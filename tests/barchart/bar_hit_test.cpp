#include "barchart/bar_hit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace chartview {
namespace {

// Bars drawn as the row lays them out, each with its own height.
struct Bars {
  BarRow row;
  std::vector<double> heights;

  Box operator()(std::size_t i) const {
    return {row.left(i), 0, row.left(i) + row.width(), heights[i]};
  }
  std::optional<std::size_t> scan(Point p) const {
    for (std::size_t i = 0; i < row.count; ++i) {
      if ((*this)(i).contains(p)) return i;
    }
    return std::nullopt;
  }
};

Bars evenBars(std::size_t count, double barWidth, double gap, double zoom, double height) {
  return {{count, barWidth, gap, zoom}, std::vector<double>(count, height)};
}

TEST(HitTest, EdgesCountAsInsideAndGapsHoldNothing) {
  // Bars 10 wide with gaps of 2: bar i spans x 12i .. 12i + 10.
  const Bars bars{{4, 10, 2, 1}, {8, 0, 20, 5}};
  struct Case {
    double x, y;
    std::optional<std::size_t> bar;
  };
  const Case cases[] = {
      {24, 0, 2},       {34, 0, 2},       {24, 20, 2},     {29, 10, 2},      // edges and inside
      {34.5, 0, {}},    {35.9, 1, {}},    {-0.001, 0, {}}, {46.001, 1, {}},  // gap, outside row
      {29, 20.001, {}}, {29, -0.001, {}},                                    // above, below
      {15, 0, 1},       {15, 0.001, {}},                                     // height 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(firstBarHolding(bars.row, bars, {c.x, c.y}), c.bar)
        << "(" << c.x << ", " << c.y << ")";
  }
}

TEST(HitTest, TouchingBarsGoToTheFirstThatHoldsThePoint) {
  // No gap: bar 0 ends where bar 1 begins, at x 10.
  const Bars bars{{3, 10, 0, 1}, {5, 20, 20}};
  EXPECT_EQ(firstBarHolding(bars.row, bars, {10, 3}), 0u);
  EXPECT_EQ(firstBarHolding(bars.row, bars, {10, 10}), 1u);  // above bar 0, inside bar 1
  EXPECT_EQ(firstBarHolding(bars.row, bars, {20, 20}), 1u);
}

TEST(HitTest, BisectionAgreesWithAFullScanAtEveryEdge) {
  const Bars layouts[] = {
      evenBars(7, 138, 2, 1, 100),       evenBars(12, 937.0 / 12, 2, 1, 100),
      evenBars(1000, 1.9999, 2, 1, 50),  evenBars(144, 930.0 / 144, 0, 1, 1),
      evenBars(300, 1.0 / 3, 0, 0.5, 1), evenBars(50, 6.1, 2, 2, 1),
      evenBars(77, 1e-9, 2, 1e9, 1),     evenBars(1, 5, 2, 1, 1),
  };
  for (const Bars& bars : layouts) {
    SCOPED_TRACE(testing::Message() << bars.row.count << " bars of " << bars.row.barWidth
                                    << ", gap " << bars.row.gap << ", zoom " << bars.row.zoom);
    ASSERT_TRUE(bars.row.leftToRight());
    for (std::size_t i = 0; i < bars.row.count; ++i) {
      const double left = bars.row.left(i), right = left + bars.row.width();
      for (const double x : {left, right, std::nextafter(left, -1e300),
                             std::nextafter(right, 1e300), (left + right) / 2}) {
        ASSERT_EQ(firstBarHolding(bars.row, bars, {x, 0.5}), bars.scan({x, 0.5})) << "x " << x;
      }
    }
  }
}

TEST(HitTest, DegenerateLayoutsAreScannedWhole) {
  // No zoom: every bar is a line at x 0; the first one tall enough holds the point.
  const Bars flat{{3, 10, 2, 0}, {0, 5, 5}};
  EXPECT_FALSE(flat.row.leftToRight());
  EXPECT_EQ(firstBarHolding(flat.row, flat, {0, 1}), 1u);
  EXPECT_EQ(firstBarHolding(flat.row, flat, {0.001, 1}), std::nullopt);

  // A negative width holds nothing, wherever the bars stand.
  for (const BarRow row : {BarRow{3, -1.5, 2, 1}, BarRow{3, 10, 2, -1}}) {
    const Bars bars{row, {5, 5, 5}};
    EXPECT_FALSE(row.leftToRight());
    for (const double x : {-20.0, -10.0, 0.0, 0.5, 2.0, 10.0}) {
      EXPECT_EQ(firstBarHolding(row, bars, {x, 1}), std::nullopt) << "x " << x;
    }
  }
  const Bars none{{0, 10, 2, 1}, {}};
  EXPECT_EQ(firstBarHolding(none.row, none, {0, 0}), std::nullopt);
}

}  // namespace
}  // namespace chartview
