/*
 * These tests drive selection from the host through selectBar() and clearSelection() and check
 * that the outside world sees the same as for a touch: the bar's record sent to the host, a text
 * for the listeners, a value in the log and one pointer line on the stage. A selection ends with a
 * single "touch-up", whether by a clear, a touch or a rebuild. The fixture starts the app and
 * registers a listener, and show() builds a chart and then empties what was recorded, so
 * expectations start from nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/recording_app.h"

namespace chartview {
namespace {

using testing::RecordingApp;
using Result = BarChart::SelectionResult;

// Three bars on 1080 x 600, over y 540 at the bottom.
const char* kThreeBars =
    R"({"bars":[{"xLabel":1,"y":5,"tag":"a"},{"xLabel":2,"y":9,"tag":"b"},{"xLabel":3,"y":3}]})";
const std::string kTouchUp = R"({"message":"touch-up"})";

class Selection : public ::testing::Test {
 protected:
  Selection() {
    app.app.start();
    chart().addLabelTouchListener([this](const std::string& text) { texts.push_back(text); });
  }
  BarChart& chart() { return app.app.barChart(); }
  // The clearing comes last, so whatever the build itself sends is dropped as well. A test that
  // wants to see what a rebuild sends must call send() and advance() itself.
  void show(const std::string& otherKey) {
    app.send(R"({"otherKey":)" + otherKey + "}");
    app.advance(200);
    app.host.clear();
    app.log.clear();
    texts.clear();
  }
  void touch(TouchPhase phase, double x, double y) { app.platform().touch(phase, {x, y}); }
  // This looks at the stage's direct children and returns every line, so a second pointer left
  // behind would fail a comparison with one x.
  std::vector<double> pointerXs() {
    std::vector<double> xs;
    for (const auto& child : app.platform().stage.children()) {
      if (child->kind() == ObjectKind::Line)
        xs.push_back(static_cast<const Line&>(*child).points()[0].x);
    }
    return xs;
  }
  std::optional<std::size_t> selected() { return chart().selectedBar(); }
  // A selection by the host has no finger position, so its pointer is expected in the middle of
  // the bar.
  double centreOf(std::size_t bar) {
    const Box box = contentBounds(chart().bars(), bar);
    return (box.xMin + box.xMax) / 2;
  }

  RecordingApp app;
  std::vector<std::string> texts;
};

TEST_F(Selection, ASelectAndASecondGoOutAsTouchesDoAndOneClearEndsThem) {
  show(kThreeBars);
  ASSERT_EQ(chart().selectBar(0), Result::Done);
  EXPECT_EQ(pointerXs(), std::vector<double>{centreOf(0)});
  EXPECT_EQ(selected(), 0u);
  ASSERT_EQ(chart().selectBar(1), Result::Done);
  EXPECT_EQ(pointerXs(), std::vector<double>{centreOf(1)});  // one pointer, moved
  EXPECT_EQ(selected(), 1u);
  ASSERT_EQ(chart().clearSelection(), Result::Done);
  EXPECT_TRUE(pointerXs().empty());
  EXPECT_EQ(selected(), std::nullopt);
  // Cleared again, nothing is left to end.
  ASSERT_EQ(chart().clearSelection(), Result::Done);

  // No "touch-up" stands between the two bars: moving the selection does not end it. The second
  // clear returned Done but sent nothing.
  EXPECT_EQ(app.host,
            (std::vector<std::string>{R"({"data":{"xLabel":1,"y":5,"tag":"a"}})",
                                      R"({"data":{"xLabel":2,"y":9,"tag":"b"}})", kTouchUp}));
  EXPECT_EQ(texts, (std::vector<std::string>{"1d./5km.", "2d./9km."}));
  EXPECT_EQ(app.log, (std::vector<std::string>{"5", "9"}));  // the value, as a touch logs it

  // A touch on the same bar sends exactly what the host's selection sent.
  const std::vector<std::string> byHost = app.host;
  app.host.clear();
  // With three bars, bar 0 spans about x 50 to 375, and y 540 lies 10 above the baseline, inside
  // even the lowest bar.
  touch(TouchPhase::Began, 100, 540);
  touch(TouchPhase::Ended, 100, 540);
  chart().selectBar(1);
  chart().clearSelection();
  app.host.erase(app.host.begin() + 1);  // the touch's "touch-up"
  EXPECT_EQ(app.host, (std::vector<std::string>{byHost[0], byHost[1], kTouchUp}));
}

TEST_F(Selection, ATouchEndsTheHostsSelectionWithItsOwnTouchUp) {
  show(kThreeBars);
  chart().selectBar(0);
  touch(TouchPhase::Began, 800, 540);  // bar 2
  // The pointer stands at the finger, not at the centre of bar 2, which would be about 866.
  EXPECT_EQ(pointerXs(), std::vector<double>{800});
  EXPECT_EQ(selected(), 2u);
  touch(TouchPhase::Ended, 800, 540);
  EXPECT_EQ(selected(), std::nullopt);
  chart().clearSelection();  // nothing is left to end
  EXPECT_EQ(app.host, (std::vector<std::string>{R"({"data":{"xLabel":1,"y":5,"tag":"a"}})",
                                                R"({"data":{"xLabel":3,"y":3}})", kTouchUp}));
  EXPECT_TRUE(pointerXs().empty());
}

TEST_F(Selection, ASelectionMadeDuringAGestureEndsWithTheGesture) {
  show(kThreeBars);
  touch(TouchPhase::Began, 100, 540);
  chart().selectBar(2);
  // The selection moves from bar 0 to bar 2 although the finger is still down on bar 0.
  EXPECT_EQ(selected(), 2u);
  touch(TouchPhase::Ended, 100, 540);
  show(kThreeBars);  // a rebuild after the gesture has nothing of it to end
  EXPECT_TRUE(app.host.empty());
}

TEST_F(Selection, ARebuildClearsTheHostsSelectionWithTouchUpOnce) {
  struct Case {
    const char* name;
    std::string otherKey;
  };
  const std::vector<Case> cases = {
      {"usual", kThreeBars},
      {"sleep", R"({"chartType":"sleep","bars":[{"xLabel":1700000000000,"y":1}]})"},
  };
  for (const Case& c : cases) {
    show(kThreeBars);
    chart().selectBar(1);
    app.host.clear();
    // show() would clear the host's messages after the rebuild, and with them the "touch-up" this
    // test is about.
    app.send(R"({"otherKey":)" + c.otherKey + "}");
    app.advance(200);
    EXPECT_EQ(app.host, std::vector<std::string>{kTouchUp}) << c.name;
    EXPECT_TRUE(pointerXs().empty()) << c.name;
    EXPECT_EQ(selected(), std::nullopt) << c.name;
  }
  // A resize builds the chart again, too.
  show(kThreeBars);
  chart().selectBar(1);
  app.host.clear();
  ASSERT_FALSE(app.app.resize(900, 600));
  // No time is advanced here, so the "touch-up" has to be out by the time resize() returns.
  EXPECT_EQ(app.host, std::vector<std::string>{kTouchUp});
}

// Zooming changes the bar's bounds, so the centre is computed again after the zoom and not
// remembered from before it.
TEST_F(Selection, AZoomKeepsThePointerOnTheSelectedBar) {
  show(kThreeBars);
  chart().selectBar(1);
  chart().zoomIn();
  EXPECT_EQ(pointerXs(), std::vector<double>{centreOf(1)});
}

TEST_F(Selection, ChartsThatTakeNoTouchesTakeNoSelection) {
  // Nothing has been sent yet. The answer is NoSelection and not NoSuchBar, as for the chart types
  // below that refuse a selection whatever the index.
  EXPECT_EQ(chart().selectBar(0), Result::NoSelection);  // no chart yet
  const std::vector<std::string> refusing = {
      R"({"chartType":"sleep","bars":[{"xLabel":1700000000000,"y":1}]})",
      R"({"chartType":"lying","bars":[{"y":1}]})"};
  for (const std::string& otherKey : refusing) {
    show(otherKey);
    EXPECT_EQ(chart().selectBar(0), Result::NoSelection) << otherKey;
    EXPECT_EQ(chart().clearSelection(), Result::NoSelection) << otherKey;
    EXPECT_EQ(selected(), std::nullopt);
  }
  show(kThreeBars);
  // Index 3 is the first one past the three bars. The chart accepts selections, so here the index
  // is the reason for refusal, and neither a message nor a pointer may result.
  EXPECT_EQ(chart().selectBar(3), Result::NoSuchBar);
  EXPECT_TRUE(app.host.empty());
  EXPECT_TRUE(pointerXs().empty());
}

}  // namespace
}  // namespace chartview
