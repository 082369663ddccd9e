#include <gtest/gtest.h>

#include <vector>

#include "graph_fixture.h"

namespace chartview {
namespace {

using testing::GraphFixture;

// Bounds at zoom 1 on the 640 by 860 container: left 690, top -420, right 2140, bottom -310;
// the start offset is (50, 0). The row y = 800 and the column x = 600 hold no marker there.
struct Drag {
  Point from, to;
};
struct DragCase {
  const char* name;
  bool horizontal = true, vertical = true;
  std::vector<Drag> drags;
  Point expected;  // the offset of allGroup; the grid groups share its y
};

const Drag kLeft{{620, 800}, {20, 800}};   // 600 to the left
const Drag kRight{{20, 800}, {620, 800}};  // 600 to the right
const Drag kDown{{600, 100}, {600, 400}};  // 300 down
const Drag kUp{{600, 700}, {600, 500}};    // 200 up

TEST(LineGraphDrag, OffsetsStayWithinTheBoundsOnEachAxis) {
  const std::vector<DragCase> cases{
      {"within the bounds", true, true, {{{300, 600}, {200, 650}}}, {-50, 50}},
      {"to the right past the left bound ends on it", true, true, {kRight, kRight}, {690, 0}},
      {"to the left past the right bound keeps the last x",
       true,
       true,
       {kLeft, kLeft, kLeft, kLeft},
       {-1750, 0}},
      {"down past the top bound keeps the last y", true, true, {kDown, kDown}, {50, 300}},
      {"up past the bottom bound keeps the last y", true, true, {kUp, kUp}, {50, -200}},
      {"a diagonal drag moves one axis only",
       true,
       true,
       {kDown, {{300, 100}, {200, 400}}},
       {-50, 300}},
      {"no horizontal scroll", false, true, {{{300, 600}, {200, 650}}}, {50, 50}},
      {"no vertical scroll", true, false, {{{300, 600}, {200, 650}}}, {-50, 0}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    GraphFixture f;
    LineParams params;
    params.scrollsHorizontally = c.horizontal;
    params.scrollsVertically = c.vertical;
    ASSERT_NE(f.build(params), nullptr);
    for (const Drag& d : c.drags) f.drag(d.from, d.to);
    ASSERT_TRUE(f.touched.empty()) << "a touch landed on a marker";

    const Group& all = f.graph.allGroup();
    EXPECT_EQ(all.x, c.expected.x);
    EXPECT_EQ(all.y, c.expected.y);
    EXPECT_EQ(f.graph.gridLineGroup().y, c.expected.y);
    EXPECT_EQ(f.graph.gridLabelGroup().y, c.expected.y);
    // A horizontal drag leaves the grid where it spans the container.
    EXPECT_EQ(f.graph.gridLineGroup().x, -320);
    EXPECT_EQ(f.graph.gridLabelGroup().x, -270);
  }
}

TEST(LineGraphDrag, AMoveWithoutABeganMeasuresFromTheLatestBegan) {
  GraphFixture f;
  ASSERT_NE(f.build(), nullptr);
  // No "began" yet: the recorded offsets are those at load, (0, 0), not the start (50, 0).
  f.platform.touch(TouchPhase::Moved, {100, 200});
  EXPECT_EQ(f.offset(f.graph.allGroup()).x, 100);
  EXPECT_EQ(f.offset(f.graph.allGroup()).y, 200);
  ASSERT_TRUE(f.touched.empty());
}

TEST(LineGraphMarkerTouch, EveryEventOnAMarkerCallsEachListenerAndMovesNothing) {
  GraphFixture f;
  std::vector<char> order;
  f.graph.addMarkerTouchListener([&](const MarkerTouch&) { order.push_back('a'); });
  f.graph.addMarkerTouchListener([&](const MarkerTouch&) { order.push_back('b'); });
  ASSERT_NE(f.build(), nullptr);
  f.graph.addMarkerTouchListener([&](const MarkerTouch&) { order.push_back('a'); });

  // The first point's marker lies at (70, 430) on the stage.
  f.platform.touch(TouchPhase::Began, {70, 430});
  f.platform.touch(TouchPhase::Moved, {76, 424});
  f.platform.touch(TouchPhase::Ended, {76, 424});
  EXPECT_EQ(f.touched, (std::vector<double>{40, 40, 40}));
  EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'a', 'a', 'b', 'a', 'a', 'b', 'a'}));
  EXPECT_EQ(f.graph.allGroup().x, 50);
  EXPECT_EQ(f.graph.allGroup().y, 0);

  // The third point (170, 250) lies 70 right and 210 up of the first.
  f.touched.clear();
  f.platform.touch(TouchPhase::Began, {140, 220});
  EXPECT_EQ(f.touched, std::vector<double>{250});
}

TEST(LineGraphMarkerTouch, HandlersOutliveNeitherTheComponentNorItsContainer) {
  BuiltInText fonts;
  Platform platform(Environment{}, fonts);
  {
    LineGraph graph(platform);
    platform.stage.insert(graph.build(nullptr));
  }
  // The component is gone; its container on the stage takes touches without acting.
  platform.touch(TouchPhase::Began, {70, 430});
  platform.touch(TouchPhase::Began, {300, 600});
  platform.touch(TouchPhase::Moved, {200, 650});
  const auto& container = static_cast<const Container&>(platform.stage.at(0));
  const DisplayObject& all = container.at(2);
  EXPECT_EQ(all.x, 50);
  EXPECT_EQ(all.y, 0);
}

}  // namespace
}  // namespace chartview
