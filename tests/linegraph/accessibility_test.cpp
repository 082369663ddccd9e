/*
 * Checks that the accessible description of a line graph agrees with what is drawn. The graph is
 * built, put on the stage, zoomed and given one more point, then read into an AccessibleScreen
 * whose nodes are compared with the marker rectangles. The values in the nodes stay data values,
 * while their bounds follow the zoomed drawing.
 */
#include <gtest/gtest.h>

#include "app/accessible_screen.h"
#include "tests/support/recording_app.h"

namespace chartview {
namespace {

using testing::RecordingApp;

// Each marker is where the graph draws it: the node's bounds are the marker's own box.
TEST(LineGraphAccessibility, OneNodePerMarkerWhereTheMarkerIsDrawn) {
  RecordingApp app(testing::deviceEnvironment(640, 960));
  LineGraph& graph = app.app.lineGraph();
  EXPECT_EQ(AccessibleScreen::of(graph).count(), 0u);  // nothing built yet
  app.platform().stage.insert(graph.build(nullptr));
  graph.zoomIn();
  graph.appendData(std::vector<double>{1700, 100});

  const AccessibleScreen s = AccessibleScreen::of(graph);
  ASSERT_EQ(s.count(), 7u);
  EXPECT_EQ(s.summaryJson(),
            R"({"role":"chart","chartType":"line","count":7,"valueRange":[-650,840],"units":"",)"
            R"("label":"Line graph, 7 points, values from -650 to 840"})");
  EXPECT_EQ(s.node(1)->label, "160, 840, 2 of 7");
  EXPECT_STREQ(s.node(1)->role, "point");
  EXPECT_EQ(s.node(1)->value, 840);

  std::vector<const Rect*> markers;
  for (const auto& child : graph.polylineGroup().children()) {
    // The group also holds the line and the labels. Child order is kept, so marker i must match
    // node i.
    if (child->kind() == ObjectKind::Rect) markers.push_back(static_cast<const Rect*>(child.get()));
  }
  ASSERT_EQ(markers.size(), s.count());
  for (std::size_t i = 0; i < markers.size(); ++i) {
    const Box drawn = contentBounds(*markers[i]);
    const Box node = s.node(i)->bounds;
    EXPECT_DOUBLE_EQ(node.xMin, drawn.xMin) << i;
    EXPECT_DOUBLE_EQ(node.yMin, drawn.yMin) << i;
    EXPECT_DOUBLE_EQ(node.xMax, drawn.xMax) << i;
    EXPECT_DOUBLE_EQ(node.yMax, drawn.yMax) << i;
    // The probe is the middle of the yMax edge, so a box's edge counts as part of its node.
    EXPECT_EQ(s.nodeAt({(drawn.xMin + drawn.xMax) / 2, drawn.yMax}), i);
  }
  EXPECT_FALSE(s.nodeAt({-5000, -5000}));
}

}  // namespace
}  // namespace chartview
