#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/built_in_text.h"
#include "platform/number_text.h"
#include "platform/tree_dump.h"
#include "tests/support/recording_app.h"

namespace chartview {
namespace {

using testing::RecordingApp;

// Seven bars on 1080 x 600: L 50, bar width 138, gap 2, scale 42, baseline at y 550. Bar j
// spans x 50 + 140j .. 188 + 140j; bar 0 reaches up to y 25, bar 2 to y 340, bar 1 is flat.
const std::vector<std::string> kBarRecords = {
    R"({"xLabel":1,"y":12.5,"note":"kept","color1":[0,0,255]})",
    R"({"xLabel":2,"y":0})",
    R"({"xLabel":"3 day","y":5,"time":"x"})",
    R"({"xLabel":4,"y":1})",
    R"({"xLabel":5,"y":1})",
    R"({"xLabel":6,"y":1})",
    R"({"xLabel":7,"y":1})"};
// This list and kValues run parallel to kBarRecords by index, so a change to one record needs the
// matching change in both. The records name no units, and "d." and "km." are expected
// nevertheless. Bar 2 has a text label, which gives "3 dayd.".
const std::vector<std::string> kSelectionTexts = {
    "1d./12.5km.", "2d./0km.", "3 dayd./5km.", "4d./1km.", "5d./1km.", "6d./1km.", "7d./1km."};
const std::vector<std::string> kValues = {"12.5", "0", "5", "1", "1", "1", "1"};

std::string joined(const std::vector<std::string>& records) {
  std::string list = "[";
  // The list starts as "[", of length 1, so a comma is put before every record but the first.
  for (const std::string& r : records) list += (list.size() > 1 ? "," : "") + r;
  return list + "]";
}
std::string dataEvent(const std::string& record) {
  return R"({"data":)" + record + "}";
}
const std::string kTouchUp = R"({"message":"touch-up"})";

// The pointers are borrowed from the stage, which owns the lines. Fetch them again after a touch,
// which may have removed or replaced a line.
std::vector<const Line*> linesOn(const Group& stage) {
  std::vector<const Line*> lines;
  for (const auto& child : stage.children()) {
    if (child->kind() == ObjectKind::Line) lines.push_back(static_cast<const Line*>(child.get()));
  }
  return lines;
}

class Touch : public ::testing::Test {
 protected:
  Touch() { app.app.start(); }

  void show(const std::string& otherKey) {
    app.send(R"({"otherKey":)" + otherKey + "}");
    app.advance(200);
  }
  void showSevenBars() { show(R"({"bars":)" + joined(kBarRecords) + "}"); }
  void listen() {
    app.app.barChart().addLabelTouchListener([this](const std::string& t) { texts.push_back(t); });
  }
  // Starts a new stretch of what the host, the listeners and the log receive.
  void mark() {
    // Positions are remembered and nothing is erased, so host.back() and log.back() still work
    // across a mark. The texts have no such position and are cleared.
    hostMark = app.host.size();
    logMark = app.log.size();
    texts.clear();
  }
  std::vector<std::string> hostSinceMark() const {
    return {app.host.begin() + static_cast<std::ptrdiff_t>(hostMark), app.host.end()};
  }
  void touch(TouchPhase phase, double x, double y) { app.platform().touch(phase, {x, y}); }
  // The x of the one pointer line on the stage, if one is shown.
  std::optional<double> pointerX() {
    const auto lines = linesOn(app.platform().stage);
    // More than one line is a failure here, so each test that asks for the pointer also checks
    // that no old one was left behind.
    EXPECT_LE(lines.size(), 1u);
    if (lines.empty()) return std::nullopt;
    return lines.front()->points()[0].x;
  }

  RecordingApp app;
  std::vector<std::string> texts;
  std::size_t hostMark = 0, logMark = 0;
};

TEST_F(Touch, GesturesSelectTheBarUnderTheFinger) {
  showSevenBars();
  listen();
  struct Case {
    const char* what;
    TouchPhase phase;
    double x, y;
    std::optional<std::size_t> bar;
  };
  const auto began = TouchPhase::Began, moved = TouchPhase::Moved;
  // Bar 2 spans x 330 to 468 and is 5 * 42 = 210 high, so its top is y 550 - 210 = 340. Both side
  // edges, the top and the baseline belong to it, while x 469 lies in the gap before bar 3 at 470.
  // Bar 1 has no height, so a touch down hits it at y 550 and nowhere else. A slide ignores the
  // bar's height but not the baseline: y 551 selects nothing.
  const Case cases[] = {
      {"tap on a bar", began, 100, 300, 0},
      {"above a bar", began, 400, 300, {}},
      {"exactly at a bar's top", began, 400, 340, 2},
      {"left edge on the baseline", began, 330, 550, 2},
      {"right edge", began, 468, 500, 2},
      {"in a gap", began, 469, 500, {}},
      {"left padding", began, 20, 500, {}},
      {"right padding", began, 1050, 500, {}},
      {"below the baseline", began, 100, 551, {}},
      {"bar of value 0 on the baseline", began, 250, 550, 1},
      {"bar of value 0 above the baseline", began, 250, 549, {}},
      {"slide above a bar, in its column", moved, 400, 100, 2},
      {"slide in the column of a bar of value 0", moved, 250, 30, 1},
      {"slide on a column's right edge", moved, 188, 0, 0},
      {"slide in a gap", moved, 469, 300, {}},
      {"slide in the padding", moved, 20, 300, {}},
      {"slide below the baseline", moved, 400, 551, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A slide starts from a touch that selects nothing.
    if (c.phase == moved) touch(began, 1060, 300);
    mark();
    touch(c.phase, c.x, c.y);
    if (c.bar) {
      EXPECT_EQ(hostSinceMark(), std::vector{dataEvent(kBarRecords[*c.bar])});
      EXPECT_EQ(texts, std::vector{kSelectionTexts[*c.bar]});
      // The comparison is with one entry, so a bar logged twice for one touch would fail too.
      EXPECT_EQ(app.logSince(logMark), std::vector{kValues[*c.bar]});
    } else {
      EXPECT_TRUE(hostSinceMark().empty());
      EXPECT_TRUE(texts.empty());
    }
    // A slide always shows the pointer; a touch down only on a bar.
    const bool shown = c.bar || c.phase == moved;
    // The pointer follows the finger's own x, even in a gap or the padding, and does not snap to a
    // bar.
    EXPECT_EQ(pointerX(), shown ? std::optional(c.x) : std::nullopt);

    mark();
    touch(TouchPhase::Ended, c.x, c.y);
    // The "touch-up" is expected for rows without a bar as well: it marks the end of the gesture,
    // not of a selection.
    EXPECT_EQ(hostSinceMark(), std::vector{kTouchUp});
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(pointerX(), std::nullopt);
  }
}

TEST_F(Touch, SlideSendsEveryBarItCrossesAgainAndAgain) {
  showSevenBars();
  listen();
  mark();
  touch(TouchPhase::Began, 100, 500);
  // x 100, 110 and 120 all lie in bar 0, which spans 50 to 188, and each event sends the bar
  // again. There is no filter for an unchanged bar.
  touch(TouchPhase::Moved, 110, 400);
  touch(TouchPhase::Moved, 120, 300);
  touch(TouchPhase::Moved, 189, 300);  // the gap
  EXPECT_EQ(pointerX(), 189);
  touch(TouchPhase::Moved, 400, 20);
  // A canceled gesture ends as a lifted one does, with the same message and the pointer removed.
  touch(TouchPhase::Canceled, 400, 20);
  const std::string bar0 = dataEvent(kBarRecords[0]), bar2 = dataEvent(kBarRecords[2]);
  EXPECT_EQ(hostSinceMark(), (std::vector{bar0, bar0, bar0, bar2, kTouchUp}));
  EXPECT_EQ(texts, (std::vector{kSelectionTexts[0], kSelectionTexts[0], kSelectionTexts[0],
                                kSelectionTexts[2]}));
  EXPECT_EQ(pointerX(), std::nullopt);
}

TEST_F(Touch, HostHearsFirstThenListenersInRegistrationOrder) {
  showSevenBars();
  // Without listeners only the host hears of the bar.
  mark();
  touch(TouchPhase::Began, 100, 500);
  touch(TouchPhase::Ended, 100, 500);
  EXPECT_EQ(hostSinceMark(), (std::vector{dataEvent(kBarRecords[0]), kTouchUp}));

  std::vector<std::string> calls;
  const auto listener = [&](const char* name) {
    // The name is copied because it is a parameter of the outer lambda and gone once that returns.
    // Reading host.back() during the call is what proves the order: the bar's record must already
    // be there.
    return [&, name](const std::string& text) {
      calls.push_back(std::string(name) + " " + text + " after " + app.host.back());
    };
  };
  BarChart& chart = app.app.barChart();
  chart.addLabelTouchListener(listener("a"));
  chart.addLabelTouchListener(listener("b"));
  chart.addLabelTouchListener(listener("a"));
  touch(TouchPhase::Began, 400, 500);
  const std::string after = " after " + dataEvent(kBarRecords[2]);
  // The listener "a" was registered twice and is called twice, so registrations are not merged.
  EXPECT_EQ(calls, (std::vector<std::string>{"a 3 dayd./5km." + after, "b 3 dayd./5km." + after,
                                             "a 3 dayd./5km." + after}));
}

TEST_F(Touch, ABarWithoutALabelStillGoesOut) {
  show(R"({"bars":[{"y":780,"id":"x7"}]})");
  listen();
  touch(TouchPhase::Began, 500, 500);
  EXPECT_EQ(app.host.back(), dataEvent(R"({"y":780,"id":"x7"})"));
  // The missing label leaves the text starting with its unit, and the host gets the record without
  // any label added.
  EXPECT_EQ(texts, std::vector<std::string>{"d./780km."});
}

TEST(TouchIgnored, NoChartASleepChartAndAChartOfNoType) {
  const char* records[] = {nullptr, R"({"chartType":"sleep","bars":[{"xLabel":0,"y":1}]})",
                           R"({"chartType":"bars","bars":[{"xLabel":1,"y":1}]})"};
  for (const char* record : records) {
    SCOPED_TRACE(record ? record : "no chart");
    RecordingApp app;
    app.app.start();
    if (record) {
      app.send(std::string(R"({"otherKey":)") + record + "}");
      app.advance(200);
      // A container exists for both refused charts, so the silence below comes from the chart's
      // type and not from a failed build.
      ASSERT_NE(app.app.barChart().container(), nullptr);
    }
    for (const TouchPhase phase :
         {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended}) {
      app.platform().touch(phase, {540, 500});
      EXPECT_TRUE(linesOn(app.platform().stage).empty());
    }
    // Even without a record the host has received this one message, so it is the whole of what may
    // be there. Four touches add nothing, not even a "touch-up".
    EXPECT_EQ(app.host, std::vector<std::string>{R"({"message":"chart-initialized"})"});
  }
}

TEST_F(Touch, RebuildInTheMiddleOfAGestureSendsOnlyTheNewBars) {
  showSevenBars();
  listen();
  touch(TouchPhase::Began, 950, 520);  // bar 6 of 7, 42 high
  ASSERT_EQ(app.host.back(), dataEvent(kBarRecords[6]));

  // Two bars 488 wide: bar 1 spans x 540 .. 1028.
  const std::vector<std::string> two = {R"({"xLabel":"a","y":3})", R"({"xLabel":"b","y":40})"};
  show(R"({"bars":)" + joined(two) + "}");
  // The rebuild leaves the pointer standing, over the new chart.
  const Group& stage = app.platform().stage;
  ASSERT_EQ(pointerX(), 950);
  // The line must also be the last child, or the new chart would be drawn over it.
  EXPECT_EQ(stage.children().back()->kind(), ObjectKind::Line);

  mark();
  // Two bars take 2 * 488 + 2 * 2 = 980, and the second ends at 1028. x 1040 is past it, so the
  // first message comes from the move to 950.
  touch(TouchPhase::Moved, 1040, 500);  // where no new bar stands
  touch(TouchPhase::Moved, 950, 500);
  touch(TouchPhase::Ended, 950, 500);
  EXPECT_EQ(hostSinceMark(), (std::vector{dataEvent(two[1]), kTouchUp}));
  EXPECT_EQ(texts, std::vector<std::string>{"bd./40km."});

  // A listener that rebuilds the chart with fewer bars while the selection is handed round.
  const std::vector<std::string> one = {R"({"xLabel":9,"y":2})"};
  app.app.barChart().addLabelTouchListener([&](const std::string&) {
    // The check limits the rebuild to the two-bar chart. Without it the listener would build the
    // chart again on the later move too.
    if (app.app.barChart().state().bars->size() == 2) {
      show(R"({"bars":)" + joined(one) + "}");
    }
  });
  mark();
  touch(TouchPhase::Began, 950, 500);
  EXPECT_EQ(hostSinceMark(), std::vector{dataEvent(two[1])});
  // The value is that of the bar that was touched, although the chart now has one bar of value 2
  // and the touched index, 1, no longer exists in it.
  EXPECT_EQ(app.log.back(), "40");
  touch(TouchPhase::Moved, 950, 500);  // now bar 0 of one, spanning x 50 .. 1028
  EXPECT_EQ(app.host.back(), dataEvent(one[0]));
}

TEST_F(Touch, AGestureBegunOnTheChartEndsOnceWhereverTheFingerLifts) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    bool rebuildAsSleep;  // the chart is rebuilt as a sleep chart, which takes no touches
    TouchPhase endPhase;
    Point end;
  };
  const Case cases[] = {
      {"lifted on the chart", false, TouchPhase::Ended, {950, 520}},
      {"lifted beyond the content", false, TouchPhase::Ended, {1200, 700}},
      {"canceled left of the content", false, TouchPhase::Canceled, {-30, 300}},
      {"canceled at no point", false, TouchPhase::Canceled, {nan, nan}},
      {"lifted over the sleep chart that replaced it", true, TouchPhase::Ended, {950, 520}},
      {"lifted beyond the sleep chart", true, TouchPhase::Ended, {1200, 520}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous row may have left a sleep chart, so each row builds the seven bars again.
    showSevenBars();
    mark();
    touch(TouchPhase::Began, 950, 520);   // bar 6 of 7
    touch(TouchPhase::Moved, 1100, 650);  // off the content: the chart hears nothing
    if (c.rebuildAsSleep) show(R"({"chartType":"sleep","bars":[{"xLabel":0,"y":1}]})");
    // Neither leaving the content nor the rebuild may take the pointer away, or its removal below
    // would prove nothing.
    ASSERT_TRUE(pointerX());
    touch(c.endPhase, c.end.x, c.end.y);
    EXPECT_EQ(hostSinceMark(), (std::vector{dataEvent(kBarRecords[6]), kTouchUp}));
    EXPECT_FALSE(pointerX()) << "the pointer line is gone";
    // The next gesture starts afresh, and one elsewhere finds nothing to end.
    mark();
    touch(TouchPhase::Began, 1200, 700);
    touch(TouchPhase::Ended, 1200, 700);
    // The gesture starts and ends outside the 1080 x 600 content. A "touch-up" here would mean
    // that the earlier gesture was still held open.
    EXPECT_TRUE(hostSinceMark().empty());
  }
}

TEST_F(Touch, PointerLineStandsOnTheStageFromTheTopToTheBaseline) {
  show(R"({"visiblePadding":[50,20,50,80],"bars":)" + joined(kBarRecords) + "}");
  const Group& stage = app.platform().stage;
  for (const double x : {100.5, 700.25}) {
    // The first x goes down on bar 0, because a touch down shows no pointer beside a bar. The
    // second continues the same gesture as a slide.
    touch(x == 100.5 ? TouchPhase::Began : TouchPhase::Moved, x, 300);
    const auto lines = linesOn(stage);
    ASSERT_EQ(lines.size(), 1u);
    const Line& line = *lines.front();
    EXPECT_EQ(line.parent(), &stage);
    EXPECT_EQ(stage.children().back().get(), &line);  // over the chart, outside its clipping
    ASSERT_EQ(line.points().size(), 2u);
    EXPECT_EQ(line.points()[0].x, x);
    EXPECT_EQ(line.points()[0].y, 0);
    EXPECT_EQ(line.points()[1].x, x);
    // The bottom padding of 80 moves the baseline from 550 to 520, and the line has to end there
    // and not at a fixed height.
    EXPECT_EQ(line.points()[1].y, 600 - 80);
    EXPECT_EQ(line.strokeWidth, 5);
    EXPECT_EQ(line.strokeColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(line.alpha, 1);
    EXPECT_FALSE(line.hasTouchListener());
  }
  touch(TouchPhase::Ended, 700.25, 300);
  EXPECT_TRUE(linesOn(stage).empty());
}

TEST_F(Touch, TapAndSlideSendTheirRecordsAndThePointerIsDrawnLast) {
  showSevenBars();
  mark();
  touch(TouchPhase::Began, 100, 300);
  touch(TouchPhase::Ended, 100, 300);
  touch(TouchPhase::Began, 20, 300);  // in the left padding: nothing selected
  touch(TouchPhase::Moved, 400, 100);
  // The pointer line at the finger, from the top down to the baseline, on the stage itself
  // and drawn over everything else.
  const std::string tree = dumpTree(app.platform().stage, app.platform().timers.now());
  const std::string line = R"("stroke":[1,0,0,1],"strokeWidth":5,"points":[400,0,400,550]})";
  ASSERT_NE(tree.find(line), std::string::npos) << tree.substr(0, 2000);
  // After the last child only its list and the stage itself remain to be closed, so "]}" directly
  // after the line shows that nothing is drawn later.
  EXPECT_EQ(tree.substr(tree.size() - line.size() - 2), line + "]}");
  touch(TouchPhase::Moved, 469, 100);  // the gap between bars 2 and 3
  touch(TouchPhase::Ended, 469, 100);
  // The touch in the left padding and the move into the gap leave no trace: two records and two
  // ends remain.
  EXPECT_EQ(hostSinceMark(), (std::vector<std::string>{dataEvent(kBarRecords[0]), kTouchUp,
                                                       dataEvent(kBarRecords[2]), kTouchUp}));
  const std::vector<std::string> log = app.logSince(logMark);
  EXPECT_NE(std::find(log.begin(), log.end(), "12.5"), log.end());
}

TEST(TouchAfterTheChart, TheContainerAndTheGestureOutliveTheComponentHarmlessly) {
  // A screen's view may keep the chart's container after the component is gone.
  BuiltInText fonts;
  Platform platform(testing::deviceEnvironment(), fonts);
  std::vector<std::string> log;
  platform.log.setSink([&](std::string_view line) { log.emplace_back(line); });
  auto chart = std::make_unique<BarChart>(platform);
  ChartParams params;
  platform.stage.insert(chart->getBarChart(&params));
  platform.touch(TouchPhase::Began, {100, 500});  // on the first built-in bar
  ASSERT_EQ(log.back(), "200");
  chart.reset();
  log.clear();
  platform.touch(TouchPhase::Moved, {200, 500});
  platform.touch(TouchPhase::Ended, {200, 500});
  platform.touch(TouchPhase::Began, {300, 500});
  platform.touch(TouchPhase::Ended, {300, 500});
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace chartview
