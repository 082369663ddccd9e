/*
 * Takes a whole app through its start and first events, then reads back its log, its messages to
 * the host, the stage and the chart's state. Time moves only as each test calls advance, so the
 * order is start, send, advance, look: an event's chart is not there when send returns, but it is
 * 200 ms later. Log lines are compared word for word and often by position, so a new line in the
 * start or build path shifts them.
 */
#include <gtest/gtest.h>

#include "support/recording_app.h"

namespace chartview {
namespace {

using testing::barsJson;
using testing::RecordingApp;

TEST(Startup, OnADeviceWithoutDataTheIndicatorTurnsForGood) {
  RecordingApp app;
  app.app.start();
  app.advance(60000);
  EXPECT_EQ(app.log,
            (std::vector<std::string>{"creating purple circle", "sent chart-initialized event"}));
  EXPECT_EQ(app.host, (std::vector<std::string>{R"({"message":"chart-initialized"})"}));
  ASSERT_EQ(app.platform().stage.size(), 2u);  // white background, loading indicator
  const auto& sprite = static_cast<const Sprite&>(app.platform().stage.at(1));
  EXPECT_EQ(sprite.sheet(), "LoadingCircle.png");
  EXPECT_EQ(sprite.x, 540);
  EXPECT_EQ(sprite.y, 300);
  EXPECT_EQ(sprite.frameAt(0), 1);
  // 175 ms is three whole frames of 50 ms past frame 1, hence 4; 425 ms is 25 ms into the second
  // turn, hence 1 again.
  EXPECT_EQ(sprite.frameAt(175), 4);      // 50 ms a frame
  EXPECT_EQ(sprite.frameAt(425), 1);      // the turn repeats every 400 ms
  // The frame count at 1e300 ms fits no integer type, and converting it to one would be undefined
  // behaviour. Which frame comes out is left open; it must only be one of the eight.
  const int far = sprite.frameAt(1e300);  // a clock far beyond any whole-number count
  EXPECT_GE(far, 1);
  EXPECT_LE(far, 8);
}

TEST(Startup, InTheSimulatorTheSelfTestFeedDrivesTheChart) {
  Environment env = testing::deviceEnvironment(640, 960);
  env.simulator = true;
  RecordingApp app(env);
  app.app.start();
  // LISTENER stands before the chart-initialized line, so the feed's first event is already
  // received within start(); its chart comes only once time advances.
  const std::vector<std::string> first = {"creating purple circle", "Runtime dispatch", "LISTENER",
                                          "sent chart-initialized event"};
  EXPECT_EQ(app.log, first);
  app.advance(200);
  ASSERT_GT(app.log.size(), 6u);
  EXPECT_EQ(app.log[4], "first call to chart");
  EXPECT_EQ(app.log[5], "content width, height: \t640\t960");
  EXPECT_EQ(app.log[6], "reading params WOOT");
  EXPECT_EQ(app.platform().stage.size(), 2u);  // background and chart: the indicator is gone
  EXPECT_EQ(app.app.barChart().state().chartType, ChartType::Sleep);
  EXPECT_TRUE(app.app.barChart().state().allZero);

  app.advance(5000);  // 5200 ms
  const BarChartState& s = app.app.barChart().state();
  EXPECT_FALSE(s.allZero);
  EXPECT_EQ(s.containerHeight, 960);  // the record's containerHeight changes nothing
  const RectStrip& bars = app.app.barChart().bars();
  ASSERT_EQ(bars.size(), 144u);
  EXPECT_EQ(bars.at(0).height, 0);
  EXPECT_DOUBLE_EQ(contentBounds(bars, 1).yMin, s.paddingTop());
  EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "next call to chart"), 1);
  app.advance(3000);
  EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "next call to chart"), 2);
}

// The first event is sent at 0 ms and the second at 100 ms. At 200 ms the chart has the first
// one's two bars, at 300 ms the second one's three: an event still waiting is neither replaced by
// a later one nor merged with it.
TEST(Startup, EventsAHundredMillisecondsApartAreBothHandled) {
  RecordingApp app;
  app.app.start();
  app.send(R"({"otherKey":{"bars":)" + barsJson({1, 2}) + "}}");
  app.advance(100);
  app.send(R"({"otherKey":{"bars":)" + barsJson({3, 4, 5}) + "}}");
  app.advance(100);
  EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "first call to chart"), 1);
  EXPECT_EQ(app.app.barChart().bars().size(), 2u);
  app.advance(100);
  EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "next call to chart"), 1);
  EXPECT_EQ(app.app.barChart().bars().size(), 3u);
}

TEST(Startup, AFirstEventWithoutRecordShowsTheBuiltInBars) {
  RecordingApp app;
  app.app.start();
  app.sendWithoutFields();
  app.advance(200);
  const BarChartState& s = app.app.barChart().state();
  EXPECT_EQ(s.bars->size(), 12u);
  EXPECT_EQ(s.chartType, ChartType::Usual);
  EXPECT_DOUBLE_EQ(s.paddingLeft(), 69);
  EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "reading params WOOT"), 0);
  EXPECT_EQ(std::count(app.log.begin(), app.log.end(), "bars Count: \t12"), 1);
}

TEST(Startup, BuildLogFollowsTheRecordLines) {
  RecordingApp app;
  app.app.start();
  const std::size_t from = app.log.size();
  // "extra" is a key the chart has no use for; the logged bars must still show it, in its place.
  app.send(R"({"otherKey":{"bars":[{"xLabel":7,"y":3,"extra":"kept"}]}})");
  app.advance(200);
  const auto lines = app.logSince(from);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "LISTENER");
  EXPECT_EQ(lines[1], "first call to chart");
  EXPECT_EQ(lines[3], "reading params WOOT");
  EXPECT_EQ(lines[4], "BARS SETTTTTTTTTTTTTTTTTTTTTTT");
  EXPECT_EQ(lines[5], "bars Count: \t1");
  EXPECT_EQ(lines[6], "[\n  {\"xLabel\":7,\"y\":3,\"extra\":\"kept\"}\n]");
  EXPECT_EQ(lines[7], "entering getBarChart");
}

}  // namespace
}  // namespace chartview
