#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/recording_app.h"

namespace chartview {
namespace {

using testing::barsJson;
using testing::RecordingApp;

// Sends one record and lets its 200 ms pass.
void show(RecordingApp& app, const std::string& record) {
  app.send("{\"otherKey\":" + record + "}");
  app.advance(200);
}

// The reference belongs to the current build. A new record puts fresh children in a new container,
// so ask again after it; a zoom keeps the same strip.
const RectStrip& barsOf(RecordingApp& app) {
  return app.app.barChart().bars();
}

// On content 1080 wide, seven bars with gaps of 2 get (1080 - 14 - 100) / 7 = 138 each, so they
// start every 140 from x 50 and the last ends at 50 + 840 + 138 = 1028. The value 12.5 reaches
// from the baseline at y 550 up to y 25, as y grows downwards.
TEST(Assembly, SevenUsualBarsFillThePlotWidthAndTheTallestReachesTheTop) {
  RecordingApp app;
  app.app.start();
  show(app, R"({"bars":)" + barsJson({12.5, 1, 2, 3, 4, 5, 6}) + "}");
  const RectStrip& bars = barsOf(app);
  ASSERT_EQ(bars.size(), 7u);
  for (std::size_t j = 0; j < bars.size(); ++j) {
    const Box box = contentBounds(bars, j);
    EXPECT_DOUBLE_EQ(box.xMin, 50 + 140.0 * static_cast<double>(j)) << j;
    EXPECT_DOUBLE_EQ(box.yMax, 550) << j;
  }
  const Box tallest = contentBounds(bars, 0);
  EXPECT_DOUBLE_EQ(tallest.yMin, 25);
  EXPECT_DOUBLE_EQ(contentBounds(bars, 6).xMax, 1028);
}

TEST(Assembly, BuildLogsTheBoundsInOrder) {
  RecordingApp app;
  app.app.start();
  show(app, R"({"bars":)" + barsJson({12.5, 1, 2, 3, 4, 5, 6}) + "}");
  const auto entering = std::find(app.log.begin(), app.log.end(), "entering getBarChart");
  ASSERT_NE(entering, app.log.end());
  const std::vector<std::string> expected = {"Boundbottom:0", "left:1130", "top:240", "right:2210",
                                             "bottom:250"};
  EXPECT_EQ(std::vector<std::string>(entering + 1, entering + 6), expected);
}

TEST(Assembly, FillsFollowTheBarColours) {
  RecordingApp app;
  app.app.start();
  show(app, R"({"bars":[{"y":1,"color1":[255,0,0],"color2":[0,0,255]},{"y":2,"color1":[0,255,0]},
      {"y":3},{"y":4,"color2":[9,9,9]}]})");
  const RectStrip& bars = barsOf(app);
  const auto fill = [&](std::size_t i) { return bars.at(i).fill; };
  EXPECT_EQ(fill(0), Paint::gradient({1, 0, 0, 1}, {0, 0, 1, 1}));
  EXPECT_EQ(fill(1), Paint::solid({0, 1, 0, 1}));
  for (const std::size_t i : {2u, 3u}) {
    const Paint p = fill(i);
    ASSERT_EQ(p.kind, Paint::Kind::Gradient);
    EXPECT_EQ(p.top.g, 0);
    EXPECT_EQ(p.bottom.g, 0);
    EXPECT_GE(p.top.r * 255, 49.99);
    EXPECT_LE(p.top.b * 255, 180.01);
  }
}

// Whether all of a list's colours are whole bytes decides how the strip is filled; either way
// each bar shows its own colour, to the bit.
TEST(Assembly, EachBarHasItsColourWhicheverWayTheColoursAreHeld) {
  const std::vector<std::string> lists = {
      R"([[255,170,60],[0,0,0],[255,255,255],[1,2,3]])",  // whole bytes alone
      R"([[255,170,60],[10.5,0,0],[255,255,255],[1,2,3]])",
      R"([[255,170,60],[-0,0,0],[255,255,255],[1,2,3]])",
      R"([[255,170,60],[0,0,0],[255,255,255],[1,2,300]])",
      R"([[1,2,3],[1,2,3],[4,5,6],[1,2,3]])",
  };
  for (const std::string& list : lists) {
    RecordingApp app;
    app.app.start();
    std::string record = R"({"bars":[)";
    std::vector<std::array<double, 3>> colours;
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
      const std::size_t open = list.find('[', at + 1), close = list.find(']', open);
      const std::string colour = list.substr(open, close - open + 1);
      at = close;
      std::array<double, 3> c{};
      std::sscanf(colour.c_str(), "[%lf,%lf,%lf]", &c[0], &c[1], &c[2]);
      colours.push_back(c);
      // Appended piece by piece: GCC 12 warns (falsely, -Wrestrict) on a literal plus a
      // temporary string.
      if (i) record += ',';
      record += R"({"y":)";
      record += std::to_string(i + 1);
      record += R"(,"color1":)";
      record += colour;
      record += '}';
    }
    show(app, record + "]}");
    const RectStrip& bars = barsOf(app);
    ASSERT_EQ(bars.size(), 4u) << list;
    for (std::size_t i = 0; i < 4; ++i) {
      const Paint want = Paint::solid(Color::rgb255(colours[i][0], colours[i][1], colours[i][2]));
      const Paint got = bars.at(i).fill;
      EXPECT_EQ(std::memcmp(&want.top, &got.top, sizeof want.top), 0) << list << " " << i;
      EXPECT_EQ(std::memcmp(&want.bottom, &got.bottom, sizeof want.bottom), 0) << list << " " << i;
      EXPECT_EQ(got.kind, Paint::Kind::Solid) << list << " " << i;
    }
  }
}

TEST(Assembly, RandomColoursRepeatWithinASecondOnly) {
  RecordingApp app;
  app.app.start();
  const std::string record = R"({"bars":[{"y":1},{"y":2},{"y":3}]})";
  show(app, record);
  const Paint first = barsOf(app).at(1).fill;
  show(app, record);  // 200 ms later: the same second of the clock
  EXPECT_EQ(barsOf(app).at(1).fill, first);
  app.advance(3000);
  show(app, record);
  EXPECT_NE(barsOf(app).at(1).fill, first);
}

TEST(Assembly, RebuildReplacesTheContainerWithFiveFreshChildren) {
  RecordingApp app;
  app.app.start();
  show(app, R"({"bars":)" + barsJson({5, 6, 7}) + "}");
  const std::size_t stageBefore = app.platform().stage.size();
  show(app, R"({"bars":)" + barsJson({1, 2}) + "}");
  Container* container = app.app.barChart().container();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->size(), 5u);
  EXPECT_EQ(app.platform().stage.size(), stageBefore);  // the old container is gone
  EXPECT_EQ(barsOf(app).size(), 2u);
}

TEST(Assembly, ARecordWithoutBarsRedrawsThePreviousBars) {
  RecordingApp app;
  app.app.start();
  show(app, R"({"bars":)" + barsJson({5, 6, 7}) + R"(,"chartType":"sleep"})");
  show(app, R"({"chartType":"percent"})");
  EXPECT_EQ(barsOf(app).size(), 3u);
  EXPECT_EQ(app.app.barChart().state().chartType, ChartType::Percent);
}

TEST(Assembly, ZoomScalesTheBarsInPlaceAndKeepsTheChartType) {
  RecordingApp app;
  app.app.start();
  show(app, R"({"bars":)" + barsJson({20, 10}) + R"(,"chartType":"percent"})");
  const RectStrip& bars = barsOf(app);
  const RectShape before = bars.at(1);
  app.app.barChart().zoomIn();
  EXPECT_EQ(app.log.back(), "2");
  EXPECT_EQ(&barsOf(app), &bars);
  EXPECT_DOUBLE_EQ(bars.at(1).width, 2 * before.width);
  EXPECT_DOUBLE_EQ(bars.at(1).height, 2 * before.height);
  EXPECT_DOUBLE_EQ(bars.at(1).x, 2 * before.x);
  EXPECT_EQ(bars.at(1).fill, before.fill);
  EXPECT_EQ(app.app.barChart().state().chartType, ChartType::Percent);
  app.app.barChart().zoomOut();
  EXPECT_EQ(app.log.back(), "1");
  EXPECT_DOUBLE_EQ(bars.at(1).width, before.width);
}

TEST(Assembly, ZoomBeforeTheFirstBuildIsLoggedAndAppliedByIt) {
  RecordingApp unzoomed;
  unzoomed.app.start();
  show(unzoomed, R"({"bars":)" + barsJson({20, 10}) + "}");
  const RectShape plain = barsOf(unzoomed).at(1);

  RecordingApp app;
  app.app.start();
  BarChart& chart = app.app.barChart();
  chart.zoomOut();
  EXPECT_EQ(app.log.back(), "0.5");
  chart.zoomOut();
  chart.zoomIn();
  EXPECT_EQ(app.log.back(), "0.5");
  show(app, R"({"bars":)" + barsJson({20, 10}) + "}");
  EXPECT_EQ(chart.state().zoomCoeficient, 0.5);
  EXPECT_DOUBLE_EQ(barsOf(app).at(1).width, plain.width / 2);
  EXPECT_DOUBLE_EQ(barsOf(app).at(1).height, plain.height / 2);
  EXPECT_DOUBLE_EQ(barsOf(app).at(1).x, plain.x / 2);

  // The range holds before the build as after it.
  RecordingApp waiting;
  waiting.app.start();
  for (int step = 0; step < 20; ++step) waiting.app.barChart().zoomIn();
  EXPECT_EQ(waiting.log.back(), "1048576");
  waiting.app.barChart().zoomIn();
  EXPECT_EQ(waiting.log.back(),
            "zoomIn refused: the zoom factor stays at 1048576, within 9.5367431640625e-07 to "
            "1048576");
  EXPECT_EQ(waiting.app.barChart().state().zoomCoeficient, 1048576);
}

TEST(Assembly, ZoomIsRefusedPastTheRangeAndWhereBarsWouldNotBeFinite) {
  RecordingApp app;
  app.app.start();
  BarChart& chart = app.app.barChart();
  show(app, R"({"bars":)" + barsJson({20, 10}) + "}");

  struct Case {
    const char* name;
    std::string record;
    bool in;  // zoomIn, else zoomOut
    std::string line;
  };
  const std::string range = "the zoom factor stays at ";
  const std::string within = ", within 9.5367431640625e-07 to 1048576";
  const Case cases[] = {
      {"at the top of the range", R"({"zoomCoeficient":1048576})", true,
       "zoomIn refused: " + range + "1048576" + within},
      {"at the bottom of the range", R"({"zoomCoeficient":9.5367431640625e-07})", false,
       "zoomOut refused: " + range + "9.5367431640625e-07" + within},
      {"beyond the range, further out", R"({"zoomCoeficient":4194304})", true,
       "zoomIn refused: " + range + "4194304" + within},
      {"bars that would not be finite",
       R"({"zoomCoeficient":131072,"bars":[{"xLabel":1,"y":1e303}]})", true,
       "zoomIn refused: the bar heights are not finite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(app, c.record);
    const double factor = chart.state().zoomCoeficient;
    const RectShape before = chart.bars().at(0);
    c.in ? chart.zoomIn() : chart.zoomOut();
    EXPECT_EQ(app.log.back(), c.line);
    EXPECT_EQ(chart.state().zoomCoeficient, factor);
    EXPECT_EQ(chart.bars().at(0).width, before.width);
    EXPECT_EQ(chart.bars().at(0).height, before.height);
  }
  // A factor a record set beyond the range steps back towards it.
  show(app, R"({"zoomCoeficient":4194304,"bars":[{"xLabel":1,"y":1}]})");
  chart.zoomOut();
  EXPECT_EQ(app.log.back(), "2097152");
}

// The zero level is the baseline at y 550, so the bar of -4 starts there and reaches further down.
TEST(Assembly, NegativeValuesHangBelowTheZeroLevel) {
  RecordingApp app;
  app.app.start();
  show(app, R"({"bars":)" + barsJson({-4, 8}) + "}");
  const Box box = contentBounds(barsOf(app), 0);
  EXPECT_DOUBLE_EQ(box.yMin, 550);
  EXPECT_GT(box.yMax, 550);
}

}  // namespace
}  // namespace chartview

namespace chartview {
namespace {

TEST(Assembly, AChartWhoseContainerWasRemovedCountsAsNotBuilt) {
  // A sleep chart takes no touches, so nothing but the chart itself watches its container.
  testing::RecordingApp app;
  app.app.start();
  show(app, R"({"chartType":"sleep","bars":[{"xLabel":0,"y":1}]})");
  BarChart& chart = app.app.barChart();
  ASSERT_NE(chart.container(), nullptr);
  app.platform().stage.remove(*chart.container());
  // The chart has to notice the removal and answer null here, not a pointer to the container that
  // is gone.
  EXPECT_EQ(chart.container(), nullptr);
  chart.zoomIn();  // redraws nothing, reads nothing freed
  show(app, R"({"bars":[{"xLabel":1,"y":2}]})");
  ASSERT_NE(chart.container(), nullptr);
  EXPECT_EQ(chart.container()->parent(), &app.platform().stage);
}

}  // namespace
}  // namespace chartview
