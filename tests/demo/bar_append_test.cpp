#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/recording_app.h"

namespace chartview {
namespace {

using testing::RecordingApp;

TEST(BarChartAppend, BeforeABuildOrWithANonFiniteValueItLogsAndKeepsTheChart) {
  RecordingApp f;
  f.app.barChart().appendData(5);
  EXPECT_EQ(f.log, std::vector<std::string>{"appendData ignored: the bar chart is not built"});
  EXPECT_EQ(f.platform().stage.size(), 0u);

  f.platform().stage.insert(f.app.barChart().getBarChart(nullptr));
  const Container* shown = f.app.barChart().container();
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    const std::size_t mark = f.log.size();
    f.app.barChart().appendData(bad);
    EXPECT_EQ(f.logSince(mark),
              std::vector<std::string>{"appendData refused: the value must be a finite number"});
  }
  EXPECT_EQ(f.app.barChart().container(), shown);
  // A build from a null record has 12 bars, so 12 here means that neither bad value was added.
  EXPECT_EQ(f.app.barChart().state().bars->size(), 12u);
}

TEST(BarChartAppend, KeepsTheChartTypeTheSettingsAndTheBarsAsTheHostSentThem) {
  for (const char* type : {"usual", "sleep", "percent"}) {
    SCOPED_TRACE(type);
    RecordingApp f;
    BarChart& chart = f.app.barChart();
    const std::string first = R"({"xLabel":"Mon","y":30,"note":"kept"})";
    buildFromHost(f, std::string(R"({"chartType":")") + type +
                         R"(","zoomCoeficient":2,"xName":"h.","bars":[)" + first +
                         R"(,{"xLabel":2,"y":50}]})");
    // A copy, since the append changes the state; the reference taken afterwards sees the new one.
    const BarChartState before = chart.state();
    const Container* old = chart.container();
    ASSERT_EQ(f.platform().stage.size(), 1u);

    chart.appendData(7);
    const BarChartState& after = chart.state();
    const BarList& bars = *after.bars;
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars.source(bars[0]), first);
    EXPECT_EQ(bars.text(bars[0].xLabel), "Mon");
    EXPECT_EQ(bars[1].xLabel.number, 2);
    // The appended bar has record text of its own, with the label 3 following the 2 before it.
    EXPECT_EQ(bars.source(bars[2]), R"({"xLabel":3,"y":7,"color1":[0,255,0]})");
    EXPECT_EQ(after.chartType, before.chartType);
    EXPECT_EQ(after.zoomCoeficient, 2);
    EXPECT_EQ(after.xName, "h.");
    EXPECT_EQ(after.visiblePadding, before.visiblePadding);
    EXPECT_EQ(after.barGap, before.barGap);
    // The 7 lies below the 30 and 50 already there, so the top value has no cause to move.
    EXPECT_EQ(after.topValue, before.topValue);
    // The new build stands where the old one stood, and only the old one is gone.
    ASSERT_EQ(f.platform().stage.size(), 1u);
    EXPECT_NE(chart.container(), old);
    EXPECT_EQ(chart.container()->parent(), &f.platform().stage);
    EXPECT_EQ(chart.container()->hasTouchListener(), after.takesTouches());
    EXPECT_EQ(chart.bars().size(), 3u);
  }
}

}  // namespace
}  // namespace chartview
