/*
 * Drives the "view1" screen through a whole demo app and checks what a user would see. Each test
 * makes its own DemoApp and enters the scene first, since the graph and status text are read from
 * there. Taps then go in at screen points, and results are read back from the log, the display
 * tree or the status text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo_fixture.h"

namespace chartview {
namespace {

using testing::DemoApp;
using Lines = std::vector<std::string>;

TEST(View1, CreatingItBuildsTheGraphOverTheViewableAreaLessTheButtonBand) {
  DemoApp f;  // content 640 x 960, viewable 600 x 900
  ASSERT_TRUE(f.scenes().gotoScene("view1"));
  // The four bounds are checked as one consecutive run, so their order in the log counts too.
  const auto left = std::find(f.log.begin(), f.log.end(), "left:650");
  ASSERT_NE(left, f.log.end()) << ::testing::PrintToString(f.log);
  EXPECT_EQ(Lines(left, left + 4), (Lines{"left:650", "top:-450", "right:2100", "bottom:-340"}));

  const Container* graph = f.app.lineGraph().container();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->parent(), f.scenes().view("view1"));
  const Box box = contentBounds(*graph);
  EXPECT_EQ((std::vector<double>{box.xMin, box.yMin, box.xMax, box.yMax}),
            (std::vector<double>{0, 0, 600, 800}));
}

TEST(View1, ZoomInRebuildsAtTwiceTheScaleAndZoomOutRestoresTheFirstDrawing) {
  DemoApp f;
  ASSERT_TRUE(f.scenes().gotoScene("view1"));
  const std::string first = f.tree();
  const Group& points = f.app.lineGraph().polylineGroup();
  // The polyline, then marker and label by turns: the second point's marker.
  const DisplayObject& before = points.at(3);
  EXPECT_EQ(before.x, 60);
  EXPECT_EQ(before.y, -800);
  const std::size_t mark = f.log.size();

  f.tap(testing::kZoomIn);
  EXPECT_EQ(f.logSince(mark), Lines{"2"});
  // Looked up again because the rebuild may have replaced the object before refers to.
  const DisplayObject& zoomed = points.at(3);
  EXPECT_EQ(zoomed.x, 120);
  EXPECT_EQ(zoomed.y, -1600);
  EXPECT_EQ(f.app.lineGraph().visibleBounds(), (std::array<double, 4>{650, -1250, 3500, -1030}));
  EXPECT_NE(f.tree(), first);

  f.tap(testing::kZoomOut);
  // Still counted from the same mark, so the first tap's "2" stays ahead of "1".
  EXPECT_EQ(f.logSince(mark), (Lines{"2", "1"}));
  EXPECT_EQ(f.tree(), first);
}

TEST(View1, ATouchedMarkerShowsItsValueInTheStatusText) {
  DemoApp f;
  ASSERT_TRUE(f.scenes().gotoScene("view1"));
  EXPECT_EQ(f.status("view1").text(), "");
  // The graph's first point lies 20 + 50 from its left edge at mid-height (400); the third,
  // (170, 250), lies 70 to the right of it and 210 above.
  const struct {
    // With y growing downwards, the third point is at 70 + 70 = 140 and 400 - 210 = 190.
    Point at;
    const char* shown;
  } cases[] = {{{70, 400}, "40"}, {{140, 190}, "250"}};
  for (const auto& c : cases) {
    f.tap(c.at);
    EXPECT_EQ(f.status("view1").text(), c.shown);
  }
}

}  // namespace
}  // namespace chartview
