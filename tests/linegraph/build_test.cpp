/*
 * Checks what building a line graph puts on the stage, which settings records it refuses, and what
 * a further build does to the earlier container. The graph tests build through a GraphFixture and
 * then read the groups, bounds and log lines. Their expected numbers share one convention: the
 * first point, (100, 40), is the origin, distances are scaled by the zoom, and y is flipped, so a
 * higher value has a smaller y. The test of every field needs no graph and compares LineSettings
 * values directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "platform/number_text.h"

namespace chartview {
namespace {

using testing::GraphFixture;
using testing::lineAt;
using testing::textAt;

constexpr Color kBlue = Color::rgb255(0, 191, 255);

// Expected results for one zoom. At zoom 1 the highest point, 840, lies 800 above the first, and
// the grid runs to the first line strictly beyond it: 17 lines, to -850, labelled 40 + 850 = 890.
// At zoom 2 the height is 1600, so 33 lines end at -1650, labelled 40 + 1650 / 2 = 865. At zoom
// 0.5 it is 400, less than half the container's 860, so 430 counts instead and 9 lines end at
// -450.
struct ZoomCase {
  double zoom;
  std::array<double, 4> bounds;
  std::size_t above, below;  // grid lines on each side of the zero line
  std::vector<std::string> labelsAboveFromZero, labelsBelowFromZero;  // the first three
  std::string highestLabel, lowestLabel;
};

TEST(LineGraphBuild, BoundsGridAndLabelsAtZoomOneTwoAndAHalf) {
  const std::vector<ZoomCase> cases{
      {1,
       {690, -420, 2140, -310},
       17,
       14,
       {"90", "140", "190"},
       {"-10", "-60", "-110"},
       "890",
       "-660"},
      {2,
       {690, -1220, 3540, -1000},
       33,
       28,
       {"65", "90", "115"},
       {"15", "-10", "-35"},
       "865",
       "-660"},
      {0.5,
       {690, -50, 1440, -50},
       9,
       9,
       {"140", "240", "340"},
       {"-60", "-160", "-260"},
       "940",
       "-860"},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.zoom);
    GraphFixture f;
    LineParams params;
    params.zoom = c.zoom;
    ASSERT_NE(f.build(params), nullptr);

    // On the 640 by 860 container, left is 640 + 50 and right is the largest relative x + 640 +
    // 100. At zoom 1, top is -800 + 430 - 50 = -420 and bottom is 430 - 690 - 50 = -310.
    EXPECT_EQ(f.graph.visibleBounds(), c.bounds);
    EXPECT_EQ(f.log, (std::vector<std::string>{
                         "left:" + numberText(c.bounds[0]), "top:" + numberText(c.bounds[1]),
                         "right:" + numberText(c.bounds[2]), "bottom:" + numberText(c.bounds[3])}));

    const Group& lines = f.graph.gridLineGroup();
    const Group& labels = f.graph.gridLabelGroup();
    ASSERT_EQ(lines.size(), 1 + c.above + c.below);
    ASSERT_EQ(labels.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const Line& line = lineAt(lines, i);
      // Index 0 is the zero line, the next c.above lines run upward and the rest downward, both
      // from the zero line outward. With 17 above, index 18 gives 50 * (18 - 17) = 50.
      const double level = i == 0         ? 0
                           : i <= c.above ? -50.0 * static_cast<double>(i)
                                          : 50.0 * static_cast<double>(i - c.above);
      ASSERT_EQ(line.points().size(), 2u);
      EXPECT_EQ(line.points()[0].x, 0);
      EXPECT_EQ(line.points()[1].x, 640);
      EXPECT_EQ(line.points()[0].y, level) << i;
      EXPECT_EQ(line.points()[1].y, level) << i;
      EXPECT_EQ(line.strokeWidth, 2);
      EXPECT_EQ(line.strokeColor, kBlue);
      const Text& label = textAt(labels, i);
      EXPECT_EQ(label.x, -40);
      EXPECT_EQ(label.y, level - 25) << i;
      EXPECT_EQ(label.fill, Color::grey(0.5f));
      EXPECT_EQ(label.fontSize(), 20);
    }
    EXPECT_EQ(textAt(labels, 0).text(), "40");
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(textAt(labels, 1 + k).text(), c.labelsAboveFromZero[k]);
      EXPECT_EQ(textAt(labels, 1 + c.above + k).text(), c.labelsBelowFromZero[k]);
    }
    EXPECT_EQ(textAt(labels, c.above).text(), c.highestLabel);
    EXPECT_EQ(textAt(labels, c.above + c.below).text(), c.lowestLabel);

    // Markers and point labels show the values as given, whatever the zoom.
    const Group& polyline = f.graph.polylineGroup();
    // The joined line is child 0. Each point then adds a marker and its label, so point i has its
    // marker at 1 + 2 * i.
    ASSERT_EQ(polyline.size(), 1 + 2 * 6u);
    const std::vector<double> xs{100, 160, 170, 250, 900, 1500};
    const std::vector<double> ys{40, 840, 250, -650, 200, -300};
    for (std::size_t i = 0; i < 6; ++i) {
      const DisplayObject& marker = polyline.at(1 + 2 * i);
      ASSERT_EQ(marker.kind(), ObjectKind::Rect);
      EXPECT_EQ(std::get<double>(marker.name()), ys[i]);
      EXPECT_EQ(marker.x, (xs[i] - 100) * c.zoom);
      EXPECT_EQ(marker.y, (40 - ys[i]) * c.zoom);
      const Text& label = textAt(polyline, 2 + 2 * i);
      EXPECT_EQ(label.text(), numberText(xs[i]));
      EXPECT_EQ(label.x, marker.x + 20);
      EXPECT_EQ(label.y, marker.y);
    }
  }
}

TEST(LineGraphBuild, DrawingOrderAndStartPosition) {
  GraphFixture f;
  Container& container = *f.build();
  EXPECT_EQ(container.width, 640);
  EXPECT_EQ(container.height, 860);
  EXPECT_EQ(contentBounds(container).xMin, 0);
  EXPECT_EQ(contentBounds(container).yMin, 0);
  ASSERT_EQ(container.size(), 4u);
  const auto& background = static_cast<const Rect&>(container.at(0));
  EXPECT_EQ(background.width, 1000);
  EXPECT_EQ(background.fill, Paint::gradient({1, 1, 1, 1}, Color::rgb255(250, 250, 210)));
  EXPECT_EQ(&container.at(1), &f.graph.gridLineGroup());
  EXPECT_EQ(&container.at(2), &f.graph.allGroup());
  EXPECT_EQ(&container.at(3), &f.graph.gridLabelGroup());
  EXPECT_EQ(&f.graph.allGroup().at(0), &f.graph.polylineGroup());

  // The first point sits 20 + left margin from the left edge at mid-height; the grid labels
  // 10 from the left edge.
  const Point first = localToContent(f.graph.polylineGroup(), {0, 0});
  EXPECT_EQ(first.x, 70);
  EXPECT_EQ(first.y, 430);
  EXPECT_EQ(localToContent(f.graph.gridLabelGroup(), {-40, 0}).x, 10);
  EXPECT_EQ(localToContent(f.graph.gridLineGroup(), {0, 0}).x, 0);
}

TEST(LineGraphBuild, PointsOutOfOrderAreJoinedInListOrder) {
  GraphFixture f;
  LineParams params;
  params.points = std::vector<double>{100, 40, 50, 100, -800, 0, 300, 20};
  ASSERT_NE(f.build(params), nullptr);
  const Line& line = *f.graph.polyline();
  ASSERT_EQ(line.points().size(), 4u);
  // Each pair is (x - 100, 40 - y) in the order given: (50, 100) becomes (-50, -60). Sorting by x
  // would join the points differently.
  const std::vector<std::pair<double, double>> expected{{0, 0}, {-50, -60}, {-900, 40}, {200, 20}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(line.points()[i].x, expected[i].first) << i;
    EXPECT_EQ(line.points()[i].y, expected[i].second) << i;
  }
  EXPECT_EQ(line.strokeWidth, 4);
  EXPECT_EQ(line.strokeColor, kBlue);
  EXPECT_EQ(f.graph.visibleBounds()[2], 200 + 640 + 100);
}

struct BadRecord {
  const char* name;
  LineParams params;
  std::string line;
};

LineParams withPoints(std::vector<double> points) {
  LineParams p;
  p.points = std::move(points);
  return p;
}
// Sets one field and leaves the others as LineParams starts them. Field and Value are deduced
// separately, so a plain value can be assigned to a member of another type.
template <class Field, class Value>
LineParams with(Field LineParams::*field, Value value) {
  LineParams p;
  p.*field = value;
  return p;
}

// Each record breaks one setting and goes to a graph already built with the defaults. A refused
// build returns null, logs one line and leaves the stage's tree unchanged, so a record is taken
// whole or not at all.
TEST(LineGraphBuild, RefusedRecordsLeaveSettingsAndGraphAsTheyWere) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  const std::string points =
      "rejected line graph settings: points needs an even count of at least four numbers";
  // An infinite spacing gets the finite-number message, not the one about being greater than 0,
  // while a NaN zoom gets the range message.
  const std::vector<BadRecord> cases{
      {"one point", withPoints({1, 2}), points},
      {"odd count", withPoints({1, 2, 3, 4, 5}), points},
      {"no points", withPoints({}), points},
      {"non-finite point", withPoints({1, 2, nan, 4}),
       "rejected line graph settings: points must hold finite numbers of magnitude at most 1e+15"},
      {"spacing 0", with(&LineParams::gridSpacing, 0.0),
       "rejected line graph settings: historylineDiferent must be greater than 0"},
      {"spacing negative", with(&LineParams::gridSpacing, -50.0),
       "rejected line graph settings: historylineDiferent must be greater than 0"},
      {"spacing infinite", with(&LineParams::gridSpacing, inf),
       "rejected line graph settings: historylineDiferent must be a finite number of magnitude "
       "at most 1e+15"},
      {"zoom 0", with(&LineParams::zoom, 0.0),
       "rejected line graph settings: zoomCoeficient must lie between 9.5367431640625e-07 and "
       "1048576"},
      {"zoom NaN", with(&LineParams::zoom, nan),
       "rejected line graph settings: zoomCoeficient must lie between 9.5367431640625e-07 and "
       "1048576"},
      {"zoom past the range", with(&LineParams::zoom, 2097152.0),
       "rejected line graph settings: zoomCoeficient must lie between 9.5367431640625e-07 and "
       "1048576"},
      {"container width NaN", with(&LineParams::containerWidth, nan),
       "rejected line graph settings: containerWidth must be a finite number of magnitude at most "
       "1e+15"},
      {"label size negative", with(&LineParams::labelFontSize, -1.0),
       "rejected line graph settings: labelTextsize must not be negative"},
  };
  for (const BadRecord& c : cases) {
    SCOPED_TRACE(c.name);
    GraphFixture f;
    ASSERT_NE(f.build(), nullptr);
    const std::string shown = f.tree();
    const std::size_t logged = f.log.size();

    EXPECT_EQ(f.graph.build(&c.params), nullptr);
    EXPECT_EQ(f.logSince(logged), std::vector<std::string>{c.line});
    EXPECT_EQ(f.tree(), shown);
    // The previous settings still drive the graph.
    f.graph.zoomIn();
    EXPECT_EQ(f.log.back(), "2");
    EXPECT_EQ(f.graph.visibleBounds()[1], -1220);
  }
}

// A screen that builds with every field gets the same graph whatever an earlier build left.
TEST(LineGraphBuild, ARecordOfEveryFieldSetsEverySetting) {
  // The values here have to differ from the defaults: a field with an equal value would pass even
  // if everyField or withParams left it out. A new setting needs its own odd value in this list.
  LineSettings odd;
  odd.containerWidth = 500;
  odd.containerHeight = 700;
  odd.visiblePadding = {1, 2, 3, 4};
  odd.scrollsVertically = false;
  odd.scrollsHorizontally = false;
  odd.labelFontSize = 11;
  odd.markerSide = 12;
  odd.labelDistance = 13;
  odd.gridSpacing = 14;
  odd.gridLabelFontSize = 15;
  odd.points = {1, 2, 3, 4};
  odd.zoom = 0.5;
  EXPECT_TRUE(withParams(LineSettings{}, everyField(odd)) == odd);
  // The other direction starts from the odd settings, so a field that is left out would keep its
  // odd value and fail the comparison.
  EXPECT_TRUE(withParams(odd, everyField(LineSettings{})) == LineSettings{});
}

TEST(LineGraphBuild, AFurtherBuildTakesTheGraphIntoANewContainer) {
  GraphFixture f;
  Container& first = *f.build();
  LineParams params;
  params.gridSpacing = 100;
  Container& second = *f.build(params);
  // The first container is still on the stage and valid, but empty: the groups have moved to the
  // second.
  EXPECT_EQ(first.size(), 0u);
  EXPECT_FALSE(first.hasTouchListener());
  EXPECT_EQ(&second.at(2), &f.graph.allGroup());
  EXPECT_EQ(f.graph.gridLineGroup().size(), 1 + 9 + 7u);  // out to -900 and 800

  // When the holder destroys the container, the graph is gone until the next build.
  f.platform.stage.remove(second);
  // The reference second is dangling from here on, so the test asks only the graph and its log.
  f.graph.zoomIn();
  EXPECT_EQ(f.log.back(), "zoomIn ignored: the line graph is not built");
  EXPECT_FALSE(f.graph.appendData(std::vector<double>{1, 2}));
  ASSERT_NE(f.build(), nullptr);
  // Thirteen children are the line plus six pairs of marker and label, so the refused append left
  // no point behind.
  EXPECT_EQ(f.graph.polylineGroup().size(), 13u);
}

}  // namespace
}  // namespace chartview
