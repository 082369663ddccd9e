#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "testing/finite_tree.h"

namespace chartview {
namespace {

using testing::DemoApp;
using Lines = std::vector<std::string>;

RectShape barAt(const BarChart& chart, std::size_t index) {
  return chart.bars().at(index);
}

TEST(View2, TheButtonsZoomTheBarChartInPlace) {
  DemoApp f;
  ASSERT_TRUE(f.scenes().gotoScene("view2"));
  BarChart& chart = f.app.barChart();
  ASSERT_EQ(chart.container()->parent(), f.scenes().view("view2"));
  const std::string first = f.tree();
  const RectShape second = barAt(chart, 1);
  const std::size_t mark = f.log.size();

  f.tap(testing::kZoomIn);
  EXPECT_EQ(f.logSince(mark), Lines{"2"});
  const RectShape zoomed = barAt(chart, 1);
  EXPECT_EQ(zoomed.x, 2 * second.x);
  EXPECT_EQ(zoomed.width, 2 * second.width);
  EXPECT_EQ(zoomed.height, 2 * second.height);

  f.tap(testing::kZoomOut);
  EXPECT_EQ(f.logSince(mark), (Lines{"2", "1"}));
  EXPECT_EQ(f.tree(), first);
}

TEST(View2, TheSelectionTextShowsInTheStatusText) {
  DemoApp f;
  ASSERT_TRUE(f.scenes().gotoScene("view2"));
  EXPECT_EQ(f.status("view2").text(), "");
  f.tap({90, 850});  // the first bar: 1, 200
  EXPECT_EQ(f.status("view2").text(), "1d./200km.");
  EXPECT_EQ(f.host.front(), R"({"data":{"xLabel":1,"y":200,"color1":[255,255,0]}})");
}

TEST(View2, TheStreamStopsAfterAThousandBars) {
  DemoApp f;
  ASSERT_TRUE(f.scenes().gotoScene("view2"));
  BarChart& chart = f.app.barChart();
  f.advance(View2::kAppendEveryMs * View2::kMostStreamedBars - 1);
  EXPECT_EQ(chart.state().bars->size(), 12u + View2::kMostStreamedBars - 1);
  f.advance(1);
  EXPECT_EQ(chart.state().bars->size(), 12u + View2::kMostStreamedBars);
  EXPECT_EQ(f.log.back(), "view2: 1000 bars streamed; the stream stops");
  // Nothing is left to run: the clock may jump as far as it goes at once.
  EXPECT_FALSE(f.app.platform().timers.nextDue());
  f.advance(1e15);
  EXPECT_EQ(chart.state().bars->size(), 12u + View2::kMostStreamedBars);
}

TEST(View2, EveryTwoSecondsABarOfTheNextValueJoinsTheChartOfTheSameType) {
  DemoApp f;
  ASSERT_TRUE(f.scenes().gotoScene("view2"));
  BarChart& chart = f.app.barChart();
  f.advance(1999);
  ASSERT_EQ(chart.state().bars->size(), 12u);
  f.advance(1);
  const BarList* bars = chart.state().bars.get();
  ASSERT_EQ(bars->size(), 13u);
  EXPECT_EQ((*bars)[12].y, 100);
  EXPECT_EQ(bars->source((*bars)[12]), R"({"xLabel":13,"y":100,"color1":[255,255,0]})");
  EXPECT_EQ(chart.bars().size(), 13u);
  EXPECT_EQ(chart.container()->parent(), f.scenes().view("view2"));
  EXPECT_EQ(&f.scenes().view("view2")->at(0), chart.container());

  // A percent chart stays one as the bars stream in.
  ChartParams percent;
  percent.chartType = ChartType::Percent;
  EXPECT_EQ(chart.setData(&percent), nullptr);  // built again where it stands, in the view
  f.advance(2000);
  bars = chart.state().bars.get();
  ASSERT_EQ(bars->size(), 14u);
  EXPECT_EQ((*bars)[13].y, 200);
  EXPECT_EQ(chart.state().chartType, ChartType::Percent);
  EXPECT_EQ(chart.state().topValue, 100);
}

TEST(View2, ARemovedScreenTakesItsTimerAlongAndItsLeftoverButtonsOnlyLog) {
  DemoApp f;
  ASSERT_TRUE(f.scenes().gotoScene("view2"));
  ASSERT_TRUE(f.scenes().removeScene("view2"));
  const std::size_t mark = f.log.size();
  f.advance(4000);
  EXPECT_TRUE(f.logSince(mark).empty());
  f.tap(testing::kZoomIn);
  EXPECT_EQ(f.logSince(mark), Lines{"ZoomIn ignored: its screen is removed"});
  // The chart went with the view: the component knows it, and builds anew on the next visit.
  f.app.barChart().appendData(5);
  EXPECT_EQ(f.log.back(), "appendData ignored: the bar chart is not built");
  // A zoom meanwhile waits for that build.
  f.app.barChart().zoomIn();
  EXPECT_EQ(f.log.back(), "2");

  ASSERT_TRUE(f.scenes().gotoScene("view2"));
  EXPECT_EQ(f.app.barChart().container()->parent(), f.scenes().view("view2"));
  EXPECT_EQ(f.app.barChart().state().zoomCoeficient, 2);
  f.advance(2000);
  EXPECT_EQ(f.app.barChart().state().bars->size(), 13u);
}

// The screen builds the chart shown without a record, which makes it a usual one: values that
// a sleep chart draws at its baseline (nothing above zero gives it no scale) would overflow the
// usual scale. The screen keeps the chart shown; with none left, it shows the defaults.
TEST(View2, ABuildWithoutARecordThatWouldNotBeFiniteKeepsTheChartShown) {
  DemoApp f;
  f.app.start();
  f.send(R"({"otherKey":{"chartType":"sleep","bars":[)"
         R"({"xLabel":1417794600000,"y":-1.7e308},{"xLabel":1417794900000,"y":0}]}})");
  f.advance(200);  // the chart is built a moment after the event
  BarChart& chart = f.app.barChart();
  ASSERT_EQ(chart.state().chartType, ChartType::Sleep);
  const Container* shown = chart.container();
  // The component's own entry refuses the same way, and its bars stay the ones drawn.
  EXPECT_EQ(chart.setData(nullptr), nullptr);  // nothing new to insert
  EXPECT_EQ(chart.container(), shown);
  EXPECT_EQ(chart.bars().size(), 2u);

  ASSERT_TRUE(f.scenes().gotoScene("view2"));
  EXPECT_EQ(firstNonFinite(f.platform().stage), std::nullopt);
  EXPECT_EQ(chart.container(), shown);
  EXPECT_EQ(chart.state().chartType, ChartType::Sleep);
  EXPECT_NE(std::find(f.log.begin(), f.log.end(),
                      "bar chart build refused: the bar heights are not finite"),
            f.log.end());

  // The chart shown stays where the host's build put it: a screen that goes takes nothing
  // of it along.
  EXPECT_EQ(chart.container()->parent(), &f.platform().stage);
  ASSERT_TRUE(f.scenes().removeScene("view2"));
  EXPECT_EQ(chart.container(), shown);

  // With none left, the screen shows the defaults.
  f.platform().stage.remove(*chart.container());
  ASSERT_TRUE(f.scenes().gotoScene("view2"));
  EXPECT_EQ(firstNonFinite(f.platform().stage), std::nullopt);
  EXPECT_EQ(chart.state().bars->size(), 12u);
  EXPECT_EQ(chart.state().chartType, ChartType::Usual);
  EXPECT_EQ(chart.container()->parent(), f.scenes().view("view2"));
}

TEST(DemoButtons, ATouchThatOnlyBeginsOnAButtonDoesNothing) {
  for (const char* screen : {"view1", "view2"}) {
    for (const Point at : {testing::kZoomIn, testing::kZoomOut}) {
      DemoApp f;
      ASSERT_TRUE(f.scenes().gotoScene(screen));
      const std::string first = f.tree();
      const std::size_t mark = f.log.size();
      f.platform().touch(TouchPhase::Began, at);
      EXPECT_TRUE(f.logSince(mark).empty()) << screen << " " << at.x;
      EXPECT_EQ(f.tree(), first) << screen << " " << at.x;
    }
  }
}

}  // namespace
}  // namespace chartview
