/*
 * Checks the layout arithmetic on plain numbers, without a platform or a stage. The steps build on
 * each other: zoomPoints scales a flat x, y list, relativeToFirst moves it to the first point and
 * flips y, extentOf derives the levels the grid must pass and the scroll bounds, and gridLevels
 * lists the lines with their label values. Levels are therefore negative above the first point and
 * positive below it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "linegraph/coordinates.h"
#include "linegraph/extent.h"
#include "linegraph/grid.h"

namespace chartview {
namespace {

const std::vector<double> kDefaultPoints{100, 40,   160, 840, 170,  250,
                                         250, -650, 900, 200, 1500, -300};
// Same order as the bounds: left, top, right, bottom.
constexpr std::array<double, 4> kPadding{50, 50, 100, 50};

TEST(LineGraphCoordinates, ZoomThenRelativeToTheFirstPointWithYFlipped) {
  const std::vector<double> zoomed = zoomPoints(kDefaultPoints, 2);
  EXPECT_EQ(zoomed,
            (std::vector<double>{200, 80, 320, 1680, 340, 500, 500, -1300, 1800, 400, 3000, -600}));
  // The point (160, 840) becomes (160 - 100, 40 - 840) = (60, -800).
  const RelativePoints relative = relativeToFirst(zoomPoints(kDefaultPoints, 1));
  EXPECT_EQ(relative.first.x, 100);
  EXPECT_EQ(relative.first.y, 40);
  EXPECT_EQ(relative.points,
            (std::vector<double>{0, 0, 60, -800, 70, -210, 150, 690, 800, -160, 1400, 340}));
}

struct ExtentCase {
  const char* name;
  std::vector<double> relative;
  double gridTop, gridBottom;
  std::array<double, 4> bounds;
};

// The grid levels lie at least half the container's height, 430, from zero: at zoom 0.5 the points
// reach only -400 and 345, so both levels become 430 away. The right bound is the largest x + 640
// + 100, so in the last case the point at -1000 has no effect and the bound is 100 + 740 = 840.
TEST(LineGraphExtent, LevelsAndBoundsOnA640By860Container) {
  const std::vector<ExtentCase> cases{
      {"defaults at zoom 1",
       relativeToFirst(zoomPoints(kDefaultPoints, 1)).points,
       -800,
       690,
       {690, -420, 2140, -310}},
      {"defaults at zoom 2",
       relativeToFirst(zoomPoints(kDefaultPoints, 2)).points,
       -1600,
       1380,
       {690, -1220, 3540, -1000}},
      {"defaults at zoom 0.5: the graph fits the height",
       relativeToFirst(zoomPoints(kDefaultPoints, 0.5)).points,
       -430,
       430,
       {690, -50, 1440, -50}},
      {"all points on the first one's level",
       {0, 0, 100, 0, 200, 0},
       -430,
       430,
       {690, -50, 940, -50}},
      {"a point far left of the first leaves the right bound",
       {0, 0, -1000, 0, 100, 0},
       -430,
       430,
       {690, -50, 840, -50}},
  };
  for (const ExtentCase& c : cases) {
    const Extent extent = extentOf(c.relative, 640, 860, kPadding);
    EXPECT_EQ(extent.gridTop, c.gridTop) << c.name;
    EXPECT_EQ(extent.gridBottom, c.gridBottom) << c.name;
    EXPECT_EQ(extent.visibleBounds, c.bounds) << c.name;
  }
}

// The levels of one run, from the zero line outward.
std::vector<double> levelsOf(const std::vector<GridLevel>& grid, bool upward) {
  std::vector<double> levels;
  for (const GridLevel& g : grid) {
    if (upward ? g.level < 0 : g.level > 0) levels.push_back(g.level);
  }
  return levels;
}

TEST(LineGraphGrid, RunsEndWithTheFirstLineStrictlyBeyondTheirLevel) {
  // A highest point exactly on a level does not end the run there.
  const std::vector<GridLevel> grid = gridLevels(-800, 700, 50, 1, 40);
  ASSERT_FALSE(grid.empty());
  EXPECT_EQ(grid[0].level, 0);
  EXPECT_EQ(grid[0].value, 40);
  const std::vector<double> up = levelsOf(grid, true), down = levelsOf(grid, false);
  // -800 is the 16th level, so the run goes on to the 17th, -850. Downward, 700 is the 14th and
  // the run goes on to 750.
  ASSERT_EQ(up.size(), 17u);
  EXPECT_EQ(up.front(), -50);
  EXPECT_EQ(up.back(), -850);
  ASSERT_EQ(down.size(), 15u);
  EXPECT_EQ(down.back(), 750);
  // Creation order: zero line, upward lowest first, downward highest first.
  EXPECT_EQ(grid[1].level, -50);
  EXPECT_EQ(grid[17].level, -850);
  EXPECT_EQ(grid[18].level, 50);
  // At least one line each way, even with nothing to pass.
  EXPECT_EQ(gridLevels(0, 0, 50, 1, 0).size(), 3u);
}

// Upward the whole run would take 200001 lines, more than the cap, so it is listed in two parts:
// kMaxGridLinesPerRun lines from zero, then those within reach of viewMiddle. Near the end of the
// run the second part stops at -1e7 - 50, the first line strictly beyond the level.
TEST(LineGraphGrid, ATallGridHasTheLinesAroundTheViewToo) {
  const double reach = 50.0 * static_cast<double>(kMaxGridLinesPerRun);
  struct Case {
    const char* what;
    double viewMiddle;
    double lowestUp, highestUp;  // of the lines beyond the reach of the zero line
  };
  const Case cases[] = {
      {"far up", -1e6, -1e6 + reach, -1e6 - reach},
      {"near the run's end", -1e7 + 100, -1e7 + 100 + reach, -1e7 - 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<GridLevel> grid = gridLevels(-1e7, 700, 50, 2, 40, c.viewMiddle);
    const std::vector<double> up = levelsOf(grid, true), down = levelsOf(grid, false);
    // The downward run is whole; upward, the lines near the zero line come first.
    EXPECT_EQ(down.size(), 15u);
    ASSERT_GT(up.size(), kMaxGridLinesPerRun);
    EXPECT_EQ(up[kMaxGridLinesPerRun - 1], -reach);
    EXPECT_EQ(up[kMaxGridLinesPerRun], c.lowestUp);
    EXPECT_EQ(up.back(), c.highestUp);
    // Strictly falling levels show that the two parts neither overlap nor repeat a line.
    for (std::size_t i = 1; i < up.size(); ++i) ASSERT_LT(up[i], up[i - 1]) << i;
    // Labels follow their levels: 40 + 25 per line upward at zoom 2.
    const GridLevel& last = grid[up.size()];
    // The upward run takes indices 1 to up.size(), after the zero line at index 0.
    EXPECT_EQ(last.level, c.highestUp);
    EXPECT_EQ(last.value, 40 - c.highestUp / 2);
  }
}

TEST(LineGraphGrid, LabelsStepBySpacingOverZoom) {
  struct Case {
    double zoom;
    double firstUp, secondUp, firstDown, secondDown;
  };
  for (const Case& c :
       {Case{1, 90, 140, -10, -60}, Case{2, 65, 90, 15, -10}, Case{0.5, 140, 240, -60, -160}}) {
    const std::vector<GridLevel> grid = gridLevels(-100, 100, 50, c.zoom, 40);
    // The seven are the zero line, three up to -150 and three down to 150, since 100 is itself a
    // level. The downward run therefore starts at index 4.
    ASSERT_EQ(grid.size(), 7u) << c.zoom;
    EXPECT_EQ(grid[1].value, c.firstUp) << c.zoom;
    EXPECT_EQ(grid[2].value, c.secondUp) << c.zoom;
    EXPECT_EQ(grid[4].value, c.firstDown) << c.zoom;
    EXPECT_EQ(grid[5].value, c.secondDown) << c.zoom;
  }
}

TEST(LineGraphGrid, EachRunStopsAtTheCapAndBadSpacingGivesNoLines) {
  const double reach = 50.0 * static_cast<double>(kMaxGridLinesPerRun);
  // Just inside the cap the run is whole and passes its level.
  const std::vector<GridLevel> whole = gridLevels(-(reach - 1), reach - 1, 50, 1, 0);
  EXPECT_EQ(whole.size(), 2 * kMaxGridLinesPerRun + 1);
  EXPECT_EQ(levelsOf(whole, true).back(), -reach);
  EXPECT_EQ(levelsOf(whole, false).back(), reach);
  // Far beyond, with the view on the zero line, each run stops at the reach.
  EXPECT_EQ(gridLevels(-1e18, 1e18, 50, 1, 0).size(), 2 * kMaxGridLinesPerRun + 1);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // With any of these the list is empty, without even the zero line. A step of zero, for example,
  // could never pass the end level.
  for (const auto& [spacing, zoom] :
       {std::pair{0.0, 1.0}, std::pair{-50.0, 1.0}, std::pair{nan, 1.0}, std::pair{inf, 1.0},
        std::pair{50.0, 0.0}, std::pair{50.0, -2.0}}) {
    EXPECT_TRUE(gridLevels(-800, 700, spacing, zoom, 40).empty()) << spacing << " " << zoom;
  }
}

}  // namespace
}  // namespace chartview
