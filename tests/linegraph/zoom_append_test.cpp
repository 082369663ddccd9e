#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "graph_fixture.h"
#include "linegraph/grid.h"
#include "linegraph/settings_check.h"

namespace chartview {
namespace {

using testing::GraphFixture;
using testing::textAt;

TEST(LineGraphZoom, InThenOutGivesBackTheSameTreeInTheStartPosition) {
  GraphFixture f;
  ASSERT_NE(f.build(), nullptr);
  const std::string before = f.tree();
  f.drag({300, 600}, {200, 650});
  ASSERT_EQ(f.graph.allGroup().x, -50);
  const std::size_t logged = f.log.size();

  f.graph.zoomIn();
  EXPECT_NE(f.tree(), before);
  EXPECT_EQ(f.graph.visibleBounds(), (std::array<double, 4>{690, -1220, 3540, -1000}));
  EXPECT_EQ(f.graph.firstPoint().x, 200);
  EXPECT_EQ(f.graph.firstPoint().y, 80);
  EXPECT_EQ(f.graph.gridLineGroup().size(), 1 + 33 + 28u);
  f.graph.zoomOut();
  EXPECT_EQ(f.tree(), before);
  EXPECT_EQ(f.logSince(logged), (std::vector<std::string>{"2", "1"}));
}

// A zoom moves the markers and labels drawn rather than making them again: the graph must
// come out as a build at that zoom draws the same points, whatever appends made it.
TEST(LineGraphZoom, AZoomDrawsWhatABuildAtThatZoomDraws) {
  struct Case {
    const char* what;
    std::vector<double> built, appended;
    std::vector<bool> steps;  // true: zoomIn
  };
  const Case cases[] = {
      {"the default points", LineSettings{}.points, {}, {true}},
      {"in, in, out", LineSettings{}.points, {}, {true, true, false}},
      {"out twice", LineSettings{}.points, {}, {false, false}},
      {"appended points, left of the first too",
       LineSettings{}.points,
       {300, 2000, -40, -900, 2100, 5},
       {true}},
      {"the fewest points, appended to", {10, 10, 30, 20}, {20, 300, 50, -80}, {true, true}},
  };
  for (const Case& c : cases) {
    GraphFixture zoomed, built;
    LineParams first;
    first.points = c.built;
    ASSERT_NE(zoomed.build(first), nullptr) << c.what;
    for (std::size_t i = 0; i + 1 < c.appended.size(); i += 2)
      ASSERT_TRUE(zoomed.graph.appendData(std::vector<double>{c.appended[i], c.appended[i + 1]}));
    for (const bool in : c.steps) in ? zoomed.graph.zoomIn() : zoomed.graph.zoomOut();

    LineParams whole;
    whole.points = c.built;
    whole.points->insert(whole.points->end(), c.appended.begin(), c.appended.end());
    whole.zoom = zoomed.graph.settings().zoom;
    ASSERT_NE(built.build(whole), nullptr) << c.what;
    EXPECT_EQ(zoomed.tree(), built.tree()) << c.what;
    EXPECT_EQ(zoomed.graph.visibleBounds(), built.graph.visibleBounds()) << c.what;
  }
}

TEST(LineGraphZoom, FortyPressesEachWayStayWithinTheFactorRangeAndTheGridCap) {
  GraphFixture f;
  ASSERT_NE(f.build(), nullptr);
  const std::size_t logged = f.log.size();
  const std::size_t gridCap = 2 * kMaxGridLinesPerRun + 1;
  for (int press = 0; press < 40; ++press) {
    f.graph.zoomIn();
    ASSERT_LE(f.graph.gridLineGroup().size(), gridCap) << press;
    ASSERT_LE(f.graph.gridLabelGroup().size(), gridCap) << press;
  }
  EXPECT_EQ(f.graph.settings().zoom, kMaxZoom);
  const std::vector<std::string> lines = f.logSince(logged);
  ASSERT_EQ(lines.size(), 40u);
  EXPECT_EQ(lines[0], "2");
  EXPECT_EQ(lines[19], "1048576");
  EXPECT_EQ(lines[20],
            "zoomIn refused: the zoom factor stays at 1048576, within 9.5367431640625e-07 to "
            "1048576");
  EXPECT_EQ(lines[39], lines[20]);
  // The graph at the largest factor is still whole where it is drawn.
  EXPECT_EQ(f.graph.polylineGroup().size(), 13u);
  EXPECT_EQ(f.graph.visibleBounds()[1], -800 * kMaxZoom + 430 - 50);

  for (int press = 0; press < 60; ++press) {
    f.graph.zoomOut();
    ASSERT_LE(f.graph.gridLineGroup().size(), gridCap) << press;
  }
  EXPECT_EQ(f.graph.settings().zoom, kMinZoom);
  EXPECT_EQ(f.log.back(),
            "zoomOut refused: the zoom factor stays at 9.5367431640625e-07, within "
            "9.5367431640625e-07 to 1048576");
  // At the smallest factor each grid line steps by 50 * 2^20 data units.
  EXPECT_EQ(textAt(f.graph.gridLabelGroup(), 1).text(), "52428840");
}

// Every grid level that lies in the container's 860 units at the grid groups' offset has its
// line and its label.
void expectGridWholeInView(const LineGraph& graph) {
  const double offset = graph.gridLineGroup().y;
  std::set<double> lines, labels;
  for (const auto& child : graph.gridLineGroup().children()) {
    lines.insert(static_cast<const Line&>(*child).points()[0].y);
  }
  for (const auto& child : graph.gridLabelGroup().children()) labels.insert(child->y + 25);
  const double top = -430 - offset, bottom = 430 - offset;
  int seen = 0;
  for (double level = std::ceil(top / 50) * 50; level <= bottom; level += 50, ++seen) {
    EXPECT_TRUE(lines.contains(level)) << "no line at " << level << ", offset " << offset;
    EXPECT_TRUE(labels.contains(level)) << "no label at " << level << ", offset " << offset;
  }
  EXPECT_GE(seen, 17);
}

TEST(LineGraphZoom, TheGridIsWholeInViewAtEveryZoomAndScroll) {
  struct Case {
    int zoomIns;
    int dragsDown;  // 800 units each, stopping at the top bound
  };
  for (const Case c : {Case{8, 520}, Case{9, 520}, Case{20, 600}}) {
    SCOPED_TRACE(std::pow(2, c.zoomIns));
    GraphFixture f;
    ASSERT_NE(f.build(), nullptr);
    for (int i = 0; i < c.zoomIns; ++i) f.graph.zoomIn();
    expectGridWholeInView(f.graph);
    // Down towards the highest point, 800 * zoom above the first one.
    for (int drag = 0; drag < c.dragsDown; ++drag) {
      f.drag({600, 30}, {600, 830});
      if (drag % 64 == 0) expectGridWholeInView(f.graph);
    }
    expectGridWholeInView(f.graph);
    if (c.zoomIns < 20) {
      // Within one drag of the top bound: the highest point is close to the top edge.
      EXPECT_GT(f.graph.allGroup().y, -f.graph.visibleBounds()[1] - 800);
    }
    EXPECT_LE(f.graph.gridLineGroup().size(), 2 * (2 * kMaxGridLinesPerRun + 1));
  }
}

TEST(LineGraphAppend, APointAtZoomTwoJoinsTheLineWithoutARebuild) {
  GraphFixture f;
  ASSERT_NE(f.build(), nullptr);
  f.graph.zoomIn();
  f.drag({300, 600}, {200, 650});  // offset (-50, 50)
  const Group& polyline = f.graph.polylineGroup();
  const DisplayObject* earlierMarker = &polyline.at(1);

  EXPECT_TRUE(f.graph.appendData(std::vector<double>{300, 2000}));
  // (2x - firstPointX, firstPointY - 2y) with the first point at (200, 80).
  const Line& line = *f.graph.polyline();
  ASSERT_EQ(line.points().size(), 7u);
  EXPECT_EQ(line.points()[6].x, 400);
  EXPECT_EQ(line.points()[6].y, -3920);
  ASSERT_EQ(polyline.size(), 15u);
  EXPECT_EQ(&polyline.at(1), earlierMarker);
  const DisplayObject& marker = polyline.at(13);
  EXPECT_EQ(marker.x, 400);
  EXPECT_EQ(marker.y, -3920);
  EXPECT_EQ(std::get<double>(marker.name()), 2000);
  EXPECT_EQ(textAt(polyline, 14).text(), "300");
  EXPECT_EQ(textAt(polyline, 14).x, 420);

  // The scroll stays; the new grid reaches the new point and shows at the current scroll.
  EXPECT_EQ(f.graph.allGroup().x, -50);
  EXPECT_EQ(f.graph.allGroup().y, 50);
  EXPECT_EQ(f.graph.gridLineGroup().y, 50);
  EXPECT_EQ(f.graph.visibleBounds(), (std::array<double, 4>{690, -3920 + 430 - 50, 3540, -1000}));
  EXPECT_EQ(f.graph.gridLineGroup().size(), 1 + 79 + 28u);  // up to -3950
  EXPECT_EQ(f.graph.gridLabelGroup().size(), 1 + 79 + 28u);

  f.graph.zoomOut();
  // At zoom 1 the appended point is drawn with the others: (300 - 100, 40 - 2000).
  ASSERT_EQ(f.graph.polyline()->points().size(), 7u);
  EXPECT_EQ(f.graph.polyline()->points()[6].x, 200);
  EXPECT_EQ(f.graph.polyline()->points()[6].y, -1960);
  EXPECT_EQ(f.graph.allGroup().x, 50);
  EXPECT_EQ(f.graph.allGroup().y, 0);
}

// The extent grows point by point; it must be the one a pass over all the points finds.
TEST(LineGraphAppend, TheExtentAfterAppendsIsTheExtentOfABuildOfAllThePoints) {
  struct Case {
    const char* what;
    std::vector<double> built, appended;
    bool zoomedIn;
  };
  const Case cases[] = {
      {"right, up and down", LineSettings{}.points, {2000, 40, 2100, 9000, 2200, -9000}, false},
      {"left of the first point", LineSettings{}.points, {-500, 40, -900, 41}, false},
      {"at zoom two", LineSettings{}.points, {300, 2000, 310, -1500}, true},
      {"onto the fewest points", {7, 3, 9, 4}, {8, 3000, 1, -2}, false},
  };
  for (const Case& c : cases) {
    GraphFixture appended, built;
    LineParams first;
    first.points = c.built;
    ASSERT_NE(appended.build(first), nullptr) << c.what;
    if (c.zoomedIn) appended.graph.zoomIn();
    for (std::size_t i = 0; i + 1 < c.appended.size(); i += 2)
      ASSERT_TRUE(appended.graph.appendData(std::vector<double>{c.appended[i], c.appended[i + 1]}));

    LineParams whole;
    whole.points = c.built;
    whole.points->insert(whole.points->end(), c.appended.begin(), c.appended.end());
    whole.zoom = appended.graph.settings().zoom;
    ASSERT_NE(built.build(whole), nullptr) << c.what;
    EXPECT_EQ(appended.graph.visibleBounds(), built.graph.visibleBounds()) << c.what;
    EXPECT_EQ(appended.graph.extent().gridTop, built.graph.extent().gridTop) << c.what;
    EXPECT_EQ(appended.graph.extent().gridBottom, built.graph.extent().gridBottom) << c.what;
    EXPECT_EQ(appended.graph.firstPoint().x, built.graph.firstPoint().x) << c.what;
    EXPECT_EQ(appended.graph.firstPoint().y, built.graph.firstPoint().y) << c.what;
  }
}

TEST(LineGraphAppend, TouchingAnAppendedMarkerReportsItsValue) {
  GraphFixture f;
  ASSERT_NE(f.build(), nullptr);
  f.graph.zoomIn();
  // (2 * 150 - 200, 80 - 2 * 100) = (100, -120) from the first point: on the stage at
  // (70 + 100, 430 - 120).
  EXPECT_TRUE(f.graph.appendData(std::vector<double>{150, 100}));
  f.platform.touch(TouchPhase::Began, {170, 310});
  EXPECT_EQ(f.touched, std::vector<double>{100});
  // A point left of the first one or on another one gets its own segment and marker.
  EXPECT_TRUE(f.graph.appendData(std::vector<double>{0, 40}));
  EXPECT_TRUE(f.graph.appendData(std::vector<double>{0, 40}));
  EXPECT_EQ(f.graph.polyline()->points().size(), 9u);
  EXPECT_EQ(f.graph.polylineGroup().size(), 1 + 2 * 9u);
  EXPECT_EQ(f.graph.visibleBounds()[2], 3540);
}

TEST(LineGraphAppend, RefusesAnythingButTwoUsableNumbers) {
  const std::string two = "appendData refused: it takes two numbers, x and y";
  const std::string usable =
      "appendData refused: x and y must be finite numbers of magnitude at most 1e+15";
  const struct {
    std::vector<double> data;
    std::string line;
  } cases[] = {
      {{}, two},
      {{1}, two},
      {{1, 2, 3}, two},
      {{std::nan(""), 1}, usable},
      {{1, HUGE_VAL}, usable},
      {{1e16, 0}, usable},
  };
  GraphFixture f;
  EXPECT_FALSE(f.graph.appendData(std::vector<double>{1, 2}));
  EXPECT_EQ(f.log.back(), "appendData ignored: the line graph is not built");
  ASSERT_NE(f.build(), nullptr);
  const std::string shown = f.tree();
  for (const auto& c : cases) {
    const std::size_t logged = f.log.size();
    EXPECT_FALSE(f.graph.appendData(c.data));
    EXPECT_EQ(f.logSince(logged), std::vector<std::string>{c.line});
    EXPECT_EQ(f.tree(), shown);
  }
  EXPECT_EQ(f.graph.settings().points.size(), 12u);
}

}  // namespace
}  // namespace chartview
