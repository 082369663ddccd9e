#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/accessible_screen.h"
#include "tests/support/recording_app.h"

namespace chartview {
namespace {

using testing::RecordingApp;

class Accessibility : public ::testing::Test {
 protected:
  Accessibility() { app.app.start(); }
  void show(const std::string& otherKey) {
    app.send(R"({"otherKey":)" + otherKey + "}");
    app.advance(200);
  }
  AccessibleScreen screen() { return AccessibleScreen::of(app.app.barChart()); }

  RecordingApp app;
};

// Seven bars on 1080 x 600: bar j spans x 50 + 140j .. 188 + 140j above the baseline at y 550,
// 42 units a value; bar 1 is flat, bar 2 reaches y 340.
const char* kSevenBars =
    R"({"bars":[{"xLabel":1,"y":12.5},{"xLabel":2,"y":0},{"xLabel":"3 day","y":5},{"y":1},)"
    R"({"xLabel":5,"y":1},{"xLabel":6,"y":1},{"xLabel":7,"y":-1}]})";

TEST_F(Accessibility, BeforeAnyChartThereIsNothingToHear) {
  EXPECT_EQ(screen().count(), 0u);
  EXPECT_FALSE(screen().node(0));
  EXPECT_FALSE(screen().nodeAt({100, 300}));
  EXPECT_EQ(screen().summaryJson(),
            R"({"role":"chart","chartType":"none","count":0,"valueRange":null,"units":"",)"
            R"("label":"No chart is shown"})");
  // A chart without bars is a chart all the same.
  show(R"({"bars":[]})");
  EXPECT_EQ(screen().summary().label, "Usual bar chart, no bars");
  EXPECT_EQ(screen().count(), 0u);
}

TEST_F(Accessibility, AUsualChartNamesEachBarAsItIsDrawn) {
  show(kSevenBars);
  const AccessibleScreen s = screen();
  EXPECT_EQ(s.summaryJson(),
            R"({"role":"chart","chartType":"usual","count":7,"valueRange":[-1,12.5],)"
            R"("units":"km.","label":"Usual bar chart, 7 bars, values from -1 to 12.5 km."})");
  EXPECT_EQ(*s.nodeJson(0), R"({"index":0,"role":"bar","bounds":[50,25,188,550],)"
                            R"("label":"1 d., 12.5 km., 1 of 7","value":12.5,"selected":false})");
  struct Case {
    std::size_t index;
    std::string label;
    Box bounds;
  };
  const std::vector<Case> cases = {
      {1, "2 d., 0 km., 2 of 7", {190, 550, 328, 550}},
      {2, "3 day d., 5 km., 3 of 7", {330, 340, 468, 550}},
      {3, "1 km., 4 of 7", {470, 508, 608, 550}},          // no xLabel: no column label to hear
      {6, "7 d., -1 km., 7 of 7", {890, 550, 1028, 592}},  // below the baseline
  };
  for (const Case& c : cases) {
    const AccessibleNode node = *s.node(c.index);
    EXPECT_EQ(node.label, c.label) << c.index;
    EXPECT_DOUBLE_EQ(node.bounds.xMin, c.bounds.xMin) << c.index;
    EXPECT_DOUBLE_EQ(node.bounds.yMin, c.bounds.yMin) << c.index;
    EXPECT_DOUBLE_EQ(node.bounds.xMax, c.bounds.xMax) << c.index;
    EXPECT_DOUBLE_EQ(node.bounds.yMax, c.bounds.yMax) << c.index;
    // The node is where the bar is drawn.
    const Box drawn = contentBounds(app.app.barChart().bars(), c.index);
    EXPECT_DOUBLE_EQ(node.bounds.xMin, drawn.xMin) << c.index;
    EXPECT_DOUBLE_EQ(node.bounds.yMin, drawn.yMin) << c.index;
    EXPECT_DOUBLE_EQ(node.bounds.yMax, drawn.yMax) << c.index;
  }
  EXPECT_FALSE(s.node(7));
}

TEST_F(Accessibility, ThePointFindsTheBarAtItsEdgesAndNothingInTheGaps) {
  show(kSevenBars);
  const AccessibleScreen s = screen();
  struct Case {
    Point at;
    std::optional<std::size_t> node;
  };
  const std::vector<Case> cases = {
      {{100, 300}, 0},               // inside
      {{50, 550}, 0},                // bottom-left corner
      {{188, 25}, 0},                // top-right corner
      {{188.5, 300}, std::nullopt},  // the gap after bar 0
      {{190, 550}, 1},               // a flat bar holds its baseline only
      {{190, 549}, std::nullopt},
      {{400, 340}, 2},              // bar 2's top edge
      {{400, 339}, std::nullopt},   // just above it
      {{950, 560}, 6},              // a bar below the baseline
      {{49.5, 500}, std::nullopt},  // left of the first bar
      {{1029, 560}, std::nullopt},  // right of the last
  };
  for (const Case& c : cases) EXPECT_EQ(s.nodeAt(c.at), c.node) << c.at.x << "," << c.at.y;
}

TEST_F(Accessibility, APercentChartAndItsUnits) {
  show(R"({"chartType":"percent","xName":"","yName":"%","bars":[{"xLabel":"Mon","y":40},)"
       R"({"xLabel":"Tue","y":100}]})");
  const AccessibleScreen s = screen();
  EXPECT_EQ(s.summary().label, "Percent bar chart, 2 bars, values from 40 to 100 %");
  EXPECT_EQ(s.node(0)->label, "Mon, 40 %, 1 of 2");
  EXPECT_EQ(s.node(1)->label, "Tue, 100 %, 2 of 2");
  EXPECT_STREQ(s.summary().chartType, "percent");
}

TEST_F(Accessibility, ASleepChartSpeaksItsClockTimesInTheViewsZone) {
  // 1700000000000 ms is 22:13:20 UTC; the bars are ten minutes apart.
  show(R"({"chartType":"sleep","yName":"","bars":[{"xLabel":1700000000000,"y":1},)"
       R"({"xLabel":1700000600000,"y":3},{"xLabel":1700001200000,"y":2}]})");
  const AccessibleScreen s = screen();
  EXPECT_EQ(s.summaryJson(),
            R"({"role":"chart","chartType":"sleep","count":3,"valueRange":[1,3],"units":"",)"
            R"("timeSpan":["10:13pm","10:33pm"],)"
            R"("label":"Sleep chart, 3 bars, values from 1 to 3, from 10:13pm to 10:33pm"})");
  EXPECT_EQ(s.node(1)->label, "10:23pm, 3, 2 of 3");
  // The clock texts are the ones the axis draws: the first time label is the first node's.
  bool drawn = false;
  const Group& axis = static_cast<const Group&>(app.app.barChart().container()->at(1));
  for (const auto& child : axis.children()) {
    if (child->kind() == ObjectKind::Text && static_cast<const Text&>(*child).text() == "10:13pm")
      drawn = true;
  }
  EXPECT_TRUE(drawn);

  // A zone set now shows from the next build: until then the nodes keep the drawn times.
  app.platform().env.timeZone = *TimeZone::named("Europe/Berlin");
  EXPECT_EQ(screen().node(0)->label, "10:13pm, 1, 1 of 3");
  show(R"({"chartType":"sleep","yName":"","bars":[{"xLabel":1700000000000,"y":1}]})");
  EXPECT_EQ(screen().node(0)->label, "11:13pm, 1, 1 of 1");
}

TEST_F(Accessibility, TheSelectedBarIsMarked) {
  show(kSevenBars);
  ASSERT_EQ(app.app.barChart().selectBar(2), BarChart::SelectionResult::Done);
  const AccessibleScreen s = screen();
  EXPECT_FALSE(s.node(1)->selected);
  EXPECT_TRUE(s.node(2)->selected);
}

}  // namespace
}  // namespace chartview
