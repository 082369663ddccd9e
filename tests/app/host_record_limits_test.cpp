// Host numbers that are finite yet cannot be drawn: refused where the record enters, with one
// log line, the chart shown staying as it was. What lies just inside the limits still draws.

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/tree_dump.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
#include "support/recording_app.h"
#include "testing/finite_tree.h"

namespace chartview {
namespace {

using testing::RecordingApp;

std::string record(const std::string& keys, const std::string& y = "500") {
  return R"({"otherKey":{)" + keys + R"("bars":[{"xLabel":1,"y":5},{"xLabel":2,"y":)" + y + "}]}}";
}

// Each of these was taken before and drew what no screen can show: a font size whose text
// measures infinite, or one that FreeType refuses, leaving every frame's Cairo context in an
// error state; a value so near the largest double that the grid line above it lies at
// infinity; a padding so large that the coloured zones became infinitely tall. Values and
// paddings are refused for what they lead to, not for their size.
TEST(HostRecordLimits, NumbersBeyondWhatCanBeDrawnAreRefusedAndTheChartStays) {
  const std::string fontSize = "historyLabelFontSize is not a font size from 0 to 4096";
  const std::pair<std::string, std::string> cases[] = {
      {record(R"("historyLabelFontSize":1.7e308,)"), fontSize},
      {record(R"("historyLabelFontSize":70000,)"), fontSize},
      {record(R"("historyLabelFontSize":4096.5,)"), fontSize},
      {record(R"("historyLabelFontSize":-1,)"), fontSize},
      {record("", "1.7976931348623157e308"), "the value grid is not finite"},
      {record("", "-1.7e308"), "the bar heights are not finite"},
      {record(R"("isColoredBackground":true,"visiblePadding":[0,0,0,-1.7e308],)", "1"),
       "the value grid is not finite"},
      {record(R"("isColoredBackground":true,"visiblePadding":[0,0,0,-5e307],)", "1"),
       "the coloured zones are not finite"},
  };
  RecordingApp app;
  app.app.start();
  app.send(record(""));
  app.advance(200);
  const std::string shown = dumpTree(app.platform().stage, app.platform().timers.now());
  for (const auto& [payload, reason] : cases) {
    SCOPED_TRACE(payload);
    const auto lines = app.logOfHandling(payload);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "rejected barChartSetData: " + reason);
    EXPECT_EQ(dumpTree(app.platform().stage, app.platform().timers.now()), shown);
  }
}

TEST(HostRecordLimits, TheLargestNumbersTakenStillDraw) {
  const std::string cases[] = {
      record(R"("historyLabelFontSize":4096,)"),
      record(R"("historyLabelFontSize":0,)"),
      record("", "1e15"),
      record("", "-1e15"),
      record("", "-1.000001e15"),
      record("", "1e300"),
      record(R"("chartType":"sleep",)", "1e300"),
      record(R"("isColoredBackground":true,"visiblePadding":[0,0,0,-1e15],)"),
      record(R"("isColoredBackground":true,"visiblePadding":[0,0,0,-1e200],)"),
      record(R"("chartType":"percent","isColoredBackground":true,"visiblePadding":[0,0,0,1e15],)"),
  };
  RecordingApp app;
  app.app.start();
  const CairoRenderer renderer(app.app.fonts());
  for (const std::string& payload : cases) {
    SCOPED_TRACE(payload);
    const std::size_t from = app.log.size();
    app.send(payload);
    app.advance(200);
    ASSERT_GE(app.logSince(from).size(), 2u);
    EXPECT_EQ(app.logSince(from)[1].rfind("rejected", 0), std::string::npos)
        << app.logSince(from)[1];
    EXPECT_EQ(firstNonFinite(app.platform().stage), std::nullopt);
    const SurfaceHandle image =
        renderToImage(renderer, app.platform().stage, app.platform().timers.now(), 1080, 600);
    EXPECT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS);
  }
}

// Past 1e15 the chart is drawn as for any other value: the left padding grows with the
// digits (16 of them, 23 each), the step is a tenth of the highest value.
TEST(HostRecordLimits, AValueBeyond1e15IsLaidOutAsAnyOther) {
  RecordingApp app;
  app.app.start();
  app.send(record("", "2e15"));
  app.advance(200);
  const BarChartState& state = app.app.barChart().state();
  EXPECT_EQ(state.paddingLeft(), 368);
  EXPECT_EQ(state.gridStep, 2e14);
  const std::string tree = dumpTree(app.platform().stage, app.platform().timers.now());
  EXPECT_NE(tree.find(R"("text":"2e+14")"), std::string::npos);
  EXPECT_NE(tree.find(R"("text":"2e+15")"), std::string::npos);
  EXPECT_EQ(firstNonFinite(app.platform().stage), std::nullopt);
}

// An event without a record rebuilds from what the state holds, and that settling can lead
// somewhere the record's own build did not: after two zoom-outs, bars of the largest
// negative double drew once, yet their rebuild with no record would have made bars of
// infinite height. It is refused like a record, and the chart stays.
TEST(HostRecordLimits, ARebuildWithoutARecordIsCheckedAsARecordIs) {
  std::string bars;
  for (int i = 0; i < 141; ++i) {
    if (i) bars += ',';
    bars += R"({"xLabel":)" + std::to_string(i + 1) +
            (i % 2 ? R"(,"y":-1.7976931348623e+308})" : R"(,"y":0})");
  }
  RecordingApp app(testing::deviceEnvironment(64, 96));
  app.app.start();
  app.app.barChart().zoomOut();
  app.sendWithoutFields();
  app.advance(200);
  app.app.barChart().zoomOut();
  app.send(R"({"otherKey":{"chartType":true,"bars":[)" + bars + "]}}");
  app.advance(200);
  ASSERT_EQ(app.app.barChart().state().bars->size(), 141u);
  const std::string shown = dumpTree(app.platform().stage, app.platform().timers.now());
  const std::size_t from = app.log.size();
  app.sendWithoutFields();
  app.advance(200);
  const auto lines = app.logSince(from);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "rejected barChartSetData: the bar heights are not finite");
  EXPECT_EQ(dumpTree(app.platform().stage, app.platform().timers.now()), shown);
  EXPECT_EQ(firstNonFinite(app.platform().stage), std::nullopt);
}

}  // namespace
}  // namespace chartview
