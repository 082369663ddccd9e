// Bars each of a finite height can together span more than a double holds: no build or zoom
// may leave a group whose extent, or a bound made from it, is not finite. Such a record is
// refused with one log line, and the chart shown stays.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/tree_dump.h"
#include "support/recording_app.h"
#include "testing/finite_tree.h"

namespace chartview {
namespace {

using testing::RecordingApp;

std::string twoBars(const std::string& type, const std::string& first, const std::string& second) {
  return R"({"otherKey":{)" + type + R"("bars":[{"xLabel":1,"y":)" + first +
         R"(},{"xLabel":2,"y":)" + second + "}]}}";
}

// The check the tests and fuzzers hold every tree to sees an extent that is not finite even
// where each number it is made of is.
TEST(InfiniteExtent, TheFiniteTreeCheckSeesAGroupsExtent) {
  Stage stage;
  Group& group = stage.insert(std::make_unique<Group>());
  group.insert(std::make_unique<Rect>(10, 1e308)).setY(-1e308);
  EXPECT_EQ(firstNonFinite(stage), std::nullopt);
  group.insert(std::make_unique<Rect>(10, 1e308)).setY(1e308);
  const auto bad = firstNonFinite(stage);
  ASSERT_TRUE(bad);
  EXPECT_NE(bad->find("box.height is inf"), std::string::npos) << *bad;
}

TEST(InfiniteExtent, ARecordWhoseBarsSpanMoreThanADoubleIsRefusedAndTheChartStays) {
  struct Case {
    const char* name;
    int zoomOutsFirst;  // before the first chart is built
    std::string record;
    bool chartBefore;  // else the waiting screen is what stays
  };
  const Case cases[] = {
      {"a chart of no type", 0, twoBars(R"("chartType":true,)", "1.7976931348623157e308", "-1e300"),
       false},
      {"a percent chart after two zoomOuts", 2,
       twoBars(R"("chartType":"percent",)", "1e308", "-1e308"), true},
      {"a percent chart after three zoomOuts", 3,
       twoBars(R"("chartType":"percent",)", "1.7e308", "-1.7e308"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingApp app;
    app.app.start();
    for (int i = 0; i < c.zoomOutsFirst; ++i) app.app.barChart().zoomOut();
    if (c.chartBefore) {
      app.send(twoBars("", "3", "5"));
      app.advance(200);
    }
    const Container* shown = app.app.barChart().container();
    ASSERT_EQ(shown != nullptr, c.chartBefore);
    const std::string tree = dumpTree(app.platform().stage, app.platform().timers.now());

    const auto lines = app.logOfHandling(c.record);
    ASSERT_EQ(lines.size(), 2u);  // "LISTENER", then the one rejection line
    EXPECT_EQ(lines[1], "rejected barChartSetData: the bars' extent is not finite");
    EXPECT_EQ(app.app.barChart().container(), shown);
    EXPECT_EQ(app.app.waitingForData(), !c.chartBefore);
    // The waiting screen's indicator turns meanwhile; a chart shown does not change at all.
    if (c.chartBefore) {
      EXPECT_EQ(dumpTree(app.platform().stage, app.platform().timers.now()), tree);
    } else {
      EXPECT_EQ(app.platform().stage.size(), 2u);
    }
    EXPECT_EQ(firstNonFinite(app.platform().stage), std::nullopt);
  }
}

TEST(InfiniteExtent, AZoomThatWouldSpanMoreThanADoubleIsRefused) {
  RecordingApp app;
  app.app.start();
  app.send(twoBars(R"("chartType":"percent","zoomCoeficient":0.0625,)", "1e308", "-1e308"));
  app.advance(200);
  ASSERT_EQ(firstNonFinite(app.platform().stage), std::nullopt);
  app.app.barChart().zoomIn();
  EXPECT_EQ(app.log.back(), "0.125");
  app.app.barChart().zoomIn();
  EXPECT_EQ(app.log.back(), "zoomIn refused: the bars' extent is not finite");
  EXPECT_EQ(app.app.barChart().state().zoomCoeficient, 0.125);
  EXPECT_EQ(firstNonFinite(app.platform().stage), std::nullopt);
}

}  // namespace
}  // namespace chartview
