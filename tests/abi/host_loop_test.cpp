// What a host's frame loop leans on: when to wake, answers given from inside callbacks,
// operations by name, refusals reported as reasons, and a new content size that keeps the
// chart.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "abi/host_fixture.h"

namespace {

using namespace abi_test;

// Three bars with values 3, 8 and 5. The tests rely on the middle one, xLabel 2 with y 8, lying
// under a touch at (150, 120) on a 300 by 200 view.
constexpr const char* kChart =
    R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":1,"y":3,"color1":[200,0,0]},)"
    R"({"xLabel":2,"y":8,"color1":[0,150,0]},{"xLabel":3,"y":5,"color1":[0,100,255]}]}})";
// Its one bar has an xLabel but no y. Sending it still returns OK; the refusal comes later, when
// the event's handling runs.
constexpr const char* kRefusedChart = R"({"otherKey":{"bars":[{"xLabel":1}]}})";
// What stands before the reason in the log line of a refused record. Cutting it off leaves text
// that can be compared with what the rejection callback got.
constexpr const char* kRejectedPrefix = "rejected barChartSetData: ";

// A started view, its chart built from kChart.
View viewShowingTheChart(Host& host) {
  // Start comes first, and the event is handled 200 ms after it was sent, so the advance must
  // cover those 200 ms before there is a chart. On return the host already holds the
  // chart-initialized event and the build's log lines.
  View view = startedView(host);
  EXPECT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_advance(view.get(), 200), CHARTVIEW_OK);
  return view;
}

// Gives the view's next wake time as an absolute time in ms on the view's own clock, or -1 when
// nothing is waiting. To reach it, a caller advances by the difference from the present time.
double deadline(chartview_view* view) {
  // Neither a time nor the -1 for no deadline, so a call that leaves the value unwritten fails the
  // comparison.
  double at = -2;
  EXPECT_EQ(chartview_view_next_deadline(view, &at), CHARTVIEW_OK);
  return at;
}

// Renders into a buffer with no padding between rows: the stride is width times 4 bytes, one
// 32-bit word a pixel. Rendering also clears the needs-render state, which some tests call this
// for alone, dropping the result.
std::vector<std::uint32_t> pixels(chartview_view* view, int width, int height) {
  // The cast makes the product a size_t, so it is not computed in int.
  std::vector<std::uint32_t> words(std::size_t(width) * height);
  EXPECT_EQ(chartview_view_render(view, words.data(), width, height, std::size_t(width) * 4,
                                  CHARTVIEW_PIXEL_RGBA8888),
            CHARTVIEW_OK);
  return words;
}

// Follows one view's clock through 0, 60, 100, 260, 275 and 475 ms. Advances are relative and
// deadlines absolute, so each step subtracts the time already reached.
TEST(HostLoop, TheDeadlineIsTheNextFrameOfTheWaitingCircleThenTheEventsHandling) {
  Host host;
  const View view = viewFor(host);
  EXPECT_EQ(deadline(view.get()), -1) << "nothing runs before start";
  ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
  // The waiting circle turns in eight frames of 50 ms.
  EXPECT_EQ(deadline(view.get()), 50);
  ASSERT_EQ(chartview_view_advance(view.get(), 60), CHARTVIEW_OK);
  // At 60 the frame due at 50 has been shown; the next falls on the 50 ms grid, at 100, and not 50
  // ms after the advance, at 110.
  EXPECT_EQ(deadline(view.get()), 100);

  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  // The event came at 60 and is due at 260, but the circle's frame at 100 is nearer, so this
  // advances 100 - 60 = 40 ms.
  ASSERT_EQ(chartview_view_advance(view.get(), deadline(view.get()) - 60), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 160), CHARTVIEW_OK);  // to 260: the chart
  EXPECT_EQ(host.count("first call to chart"), 1);
  EXPECT_EQ(deadline(view.get()), -1) << "a chart shown waits for nothing";

  // Moves the idle clock from 260 to 275, so the next deadline shows that the 200 ms count from
  // the sending and not from the last build.
  ASSERT_EQ(chartview_view_advance(view.get(), 15), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  EXPECT_EQ(deadline(view.get()), 275 + 200) << "the event is handled 200 ms after it came";
  ASSERT_EQ(chartview_view_advance(view.get(), deadline(view.get()) - 275), CHARTVIEW_OK);
  EXPECT_EQ(host.count("next call to chart"), 1) << "advancing to the deadline runs it";
  EXPECT_EQ(deadline(view.get()), -1);

  // A valid place for the answer, which leaves the null view as the one thing wrong in that call.
  double ignored = 0;
  EXPECT_EQ(chartview_view_next_deadline(view.get(), nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(chartview_view_next_deadline(nullptr, &ignored), CHARTVIEW_ERROR_NULL_ARGUMENT);
}

// Reads the flag without clearing it; a render does that. The starting -1 differs from both
// answers, 0 and 1, so an unwritten result is noticed.
int needsRender(chartview_view* view) {
  int needs = -1;
  EXPECT_EQ(chartview_view_needs_render(view, &needs), CHARTVIEW_OK);
  return needs;
}

TEST(HostLoop, NeedsRenderOnlyAfterSomethingChangedWhatTheViewShows) {
  Host host;
  const View view = viewFor(host);
  EXPECT_EQ(needsRender(view.get()), 1) << "nothing rendered yet";
  // Rendered for its effect on the flag. The 30 by 20 buffer is a tenth of the content's size,
  // which is enough since no pixel is looked at.
  pixels(view.get(), 30, 20);
  EXPECT_EQ(needsRender(view.get()), 0);
  ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 1) << "the waiting screen";
  pixels(view.get(), 30, 20);

  // The waiting circle shows a frame for 50 ms.
  ASSERT_EQ(chartview_view_advance(view.get(), 30), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 0);
  // 30 + 20 reaches 50 ms exactly, the moment the circle changes frame.
  ASSERT_EQ(chartview_view_advance(view.get(), 20), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 1) << "its next frame";

  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  // Sent at 50 ms, the event is handled at 250, the end of this advance.
  ASSERT_EQ(chartview_view_advance(view.get(), 200), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 1) << "the chart";
  pixels(view.get(), 30, 20);
  // With the chart up there are no circle frames left to run, so even five seconds leave the drawn
  // picture valid.
  ASSERT_EQ(chartview_view_advance(view.get(), 5000), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 0) << "an idle advance changes nothing";

  // A record refused when its handling runs leaves the chart as it was drawn.
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kRefusedChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 200), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 0);

  // The pointer stands at the finger over a bar and goes when the finger lifts; a touch
  // that meets no bar shows nothing.
  ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_BEGAN, 150, 120), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 1);
  pixels(view.get(), 30, 20);
  ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_ENDED, 150, 120), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 1);
  pixels(view.get(), 30, 20);
  // Both touches are sent without a render between them, so the final 0 covers the beginning and
  // the end of a touch that misses.
  ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_BEGAN, 5, 5), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_ENDED, 5, 5), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 0);
  ASSERT_EQ(chartview_view_call(view.get(), "zoomIn", nullptr), CHARTVIEW_OK);
  EXPECT_EQ(needsRender(view.get()), 1);

  EXPECT_EQ(chartview_view_needs_render(view.get(), nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);
}

// The callback runs inside start, while the view is busy. Sends, touches and named calls made
// there are queued and run before start returns; advance and render are turned away with
// INVALID_STATE.
TEST(HostLoop, ChartInitializedIsAnsweredWithDataFromInsideTheCallback) {
  Host host;
  const View view = viewFor(host);
  std::vector<chartview_result> inside;
  // Set before start, because start is what sends chart-initialized.
  host.onEvent = [&](const std::string& event) {
    if (event != R"({"message":"chart-initialized"})") return;
    inside.push_back(chartview_view_send_event(view.get(), "barChartSetData", kChart));
    // Queued calls still have their arguments checked at once.
    inside.push_back(chartview_view_touch(view.get(), 9, 0, 0));
    // A bad name or touch phase is reported to the caller inside the callback, since a queued call
    // has no later way to return a result.
    inside.push_back(chartview_view_call(view.get(), "noSuchOperation", nullptr));
    // The other functions still cannot enter the view.
    inside.push_back(chartview_view_advance(view.get(), 250));
    inside.push_back(chartview_view_render(view.get(), &host, 1, 1, 4, 0));
  };
  ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
  EXPECT_EQ(inside,
            (std::vector<chartview_result>{
                CHARTVIEW_OK, CHARTVIEW_ERROR_INVALID_ARGUMENT, CHARTVIEW_ERROR_INVALID_ARGUMENT,
                CHARTVIEW_ERROR_INVALID_STATE, CHARTVIEW_ERROR_INVALID_STATE}));
  // The send ran before start returned: its handling is already due.
  EXPECT_EQ(host.count("LISTENER"), 1);
  // The advance of 250 tried in the callback was refused, so the clock still stood at 0 and the
  // event is due at exactly 200.
  ASSERT_EQ(chartview_view_advance(view.get(), 200), CHARTVIEW_OK);
  EXPECT_EQ(host.count("first call to chart"), 1);
}

TEST(HostLoop, QueuedCallsRunInTheOrderTheyWereMadeBeforeTheCallReturns) {
  Host host;
  const View view = viewShowingTheChart(host);
  // The selection of a bar is answered with a zoom, a second zoom and the end of the touch;
  // the zooms log their factors, and the touch-up comes last.
  host.onEvent = [&](const std::string& event) {
    // Lets just the bar's data event through. The touch-up event that the queued touch causes also
    // arrives here and is ignored.
    if (event.rfind(R"({"data":)", 0) != 0) return;
    EXPECT_EQ(chartview_view_call(view.get(), "zoomIn", nullptr), CHARTVIEW_OK);
    // An empty argument list means the same as NULL for an operation that takes no arguments.
    EXPECT_EQ(chartview_view_call(view.get(), "zoomIn", "[]"), CHARTVIEW_OK);
    EXPECT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_ENDED, 150, 120), CHARTVIEW_OK);
  };
  // Marks where the log stands, so that the lines of the chart's build stay out of the comparison.
  const std::size_t logBefore = host.log.size();
  ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_BEGAN, 150, 120), CHARTVIEW_OK);
  // The first is chart-initialized, sent at start; the touch adds the bar's data and the touch-up.
  // All are in place when the one outer touch call returns.
  ASSERT_EQ(host.events.size(), 3u);
  EXPECT_EQ(host.events[1], R"({"data":{"xLabel":2,"y":8,"color1":[0,150,0]}})");
  EXPECT_EQ(host.events[2], R"({"message":"touch-up"})");
  const std::vector<std::string> after(host.log.begin() + std::ptrdiff_t(logBefore),
                                       host.log.end());
  // 8 is the selected bar's y, logged by the touch itself. The queued zooms then double the factor
  // from 1 to 2 and from 2 to 4.
  EXPECT_EQ(after, (std::vector<std::string>{"8", "2", "4"}));
}

TEST(HostLoop, CallRunsTheBarChartsOperationsAndRefusesWhatItDoesNotTake) {
  Host host;
  const View view = viewShowingTheChart(host);

  struct Case {
    const char* operation;
    const char* args;
  };
  // Unknown names, then arguments that do not fit: zooms take none, appendData takes one number in
  // an array. A string, a bare number, an object, an unclosed array and 1e999, which is too large
  // for a double, are refused too.
  const Case refused[] = {
      {"zoomSideways", nullptr}, {"", nullptr},         {"zoomIn", "[1]"},
      {"appendData", nullptr},   {"appendData", "[]"},  {"appendData", "[1,2]"},
      {"appendData", "[\"4\"]"}, {"appendData", "4"},   {"appendData", "[4"},
      {"appendData", "{}"},      {"zoomOut", "[null]"}, {"appendData", "[1e999]"},
  };
  const std::size_t logBefore = host.log.size();
  for (const Case& c : refused) {
    EXPECT_EQ(chartview_view_call(view.get(), c.operation, c.args),
              CHARTVIEW_ERROR_INVALID_ARGUMENT)
        << c.operation << " " << (c.args ? c.args : "NULL");
  }
  EXPECT_EQ(host.log.size(), logBefore) << "a refused call does nothing";
  EXPECT_EQ(chartview_view_call(view.get(), nullptr, nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_EQ(chartview_view_call(nullptr, "zoomIn", nullptr), CHARTVIEW_ERROR_NULL_ARGUMENT);

  // The JSON text null counts as no arguments, as a NULL pointer does. The factor halves from 1 to
  // 0.5, and the zoomIn below brings it back to 1.
  EXPECT_EQ(chartview_view_call(view.get(), "zoomOut", "null"), CHARTVIEW_OK);
  EXPECT_EQ(host.log.back(), "0.5");
  EXPECT_EQ(chartview_view_call(view.get(), "zoomIn", " [ ] "), CHARTVIEW_OK);
  EXPECT_EQ(host.log.back(), "1");
  // A fourth bar joins; a touch over where it stands selects it.
  EXPECT_EQ(chartview_view_call(view.get(), "appendData", "[6]"), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_BEGAN, 240, 130), CHARTVIEW_OK);
  ASSERT_FALSE(host.events.empty());
  // Compares just the beginning of the event, leaving the fields after y open.
  EXPECT_EQ(host.events.back().rfind(R"({"data":{"xLabel":4,"y":6,)", 0), 0u) << host.events.back();
}

TEST(HostLoop, EveryRefusedRecordReachesTheRejectionCallbackWithTheLogLinesReason) {
  Host host;
  const View view = viewFor(host);
  ASSERT_EQ(chartview_view_set_rejection_callback(view.get(), &Host::rejected, &host),
            CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
  // One record lacks a y, one is cut-off JSON, one is good and the last repeats the first: three
  // refusals, on the waiting screen as well as over a chart. Each is handled before the next is
  // sent.
  for (const char* fields : {kRefusedChart, "{\"otherKey\":", kChart, kRefusedChart}) {
    ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", fields), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_advance(view.get(), 200), CHARTVIEW_OK);
  }
  std::vector<std::string> logged;
  for (const std::string& line : host.log) {
    if (line.rfind(kRejectedPrefix, 0) == 0)
      logged.push_back(line.substr(std::strlen(kRejectedPrefix)));
  }
  ASSERT_EQ(logged.size(), 3u) << "the log lines stay";
  // Equal vectors mean the same reasons in the same order, with none missing or doubled.
  EXPECT_EQ(host.rejections, logged);
  // The two kinds of bad record give different reasons, so the text tells them apart.
  EXPECT_NE(host.rejections[0], host.rejections[1]);

  // A null callback ends the reports; the refusal below leaves the count at 3.
  ASSERT_EQ(chartview_view_set_rejection_callback(view.get(), nullptr, nullptr), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kRefusedChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 200), CHARTVIEW_OK);
  EXPECT_EQ(host.rejections.size(), 3u);
}

TEST(HostLoop, ResizeBuildsTheChartAgainAtTheNewSizeAndKeepsItsZoom) {
  // A rotated view and a view made at the rotated size, each shown the same chart zoomed in
  // once, draw the same pixels.
  Host rotatedHost, freshHost;
  const View rotated = viewFor(rotatedHost, 300, 200);
  const View fresh = viewFor(freshHost, 200, 300);
  for (chartview_view* view : {rotated.get(), fresh.get()}) {
    ASSERT_EQ(chartview_view_start(view), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_send_event(view, "barChartSetData", kChart), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_advance(view, 200), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_call(view, "zoomIn", nullptr), CHARTVIEW_OK);
  }
  // Still laid out for 300 by 200, the content is scaled by 200/300 to fit this upright buffer.
  // Comparing with it shows that the resize lays the chart out anew.
  const std::vector<std::uint32_t> before = pixels(rotated.get(), 200, 300);
  ASSERT_EQ(chartview_view_resize(rotated.get(), 200, 300), CHARTVIEW_OK);
  const std::vector<std::uint32_t> after = pixels(rotated.get(), 200, 300);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, pixels(fresh.get(), 200, 300));
  // Each pair has one bad side next to an acceptable 10: zero, negative, too large, below one unit
  // and infinite.
  for (const auto& [w, h] : {std::pair{0.0, 10.0},
                             {10.0, -1.0},
                             {16385.0, 10.0},
                             {0.5, 10.0},
                             {10.0, std::numeric_limits<double>::infinity()}}) {
    EXPECT_EQ(chartview_view_resize(rotated.get(), w, h), CHARTVIEW_ERROR_INVALID_ARGUMENT);
  }
  EXPECT_EQ(pixels(rotated.get(), 200, 300), after) << "a refused size changes nothing";
  // The zoom carries on from where it was.
  ASSERT_EQ(chartview_view_call(rotated.get(), "zoomIn", nullptr), CHARTVIEW_OK);
  // The factor was 2 before the resize and doubles to 4. A chart rebuilt at factor 1 would log 2
  // here.
  EXPECT_EQ(rotatedHost.log.back(), "4");
}

TEST(HostLoop, ResizeBeforeAnyChartLaysOutTheWaitingScreenAndTheFirstChart) {
  Host rotatedHost, freshHost;
  const View rotated = viewFor(rotatedHost, 300, 200);
  const View fresh = viewFor(freshHost, 200, 300);
  ASSERT_EQ(chartview_view_start(rotated.get()), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_start(fresh.get()), CHARTVIEW_OK);
  // Comes after start, so a waiting screen laid out for 300 by 200 already exists and has to be
  // laid out again.
  ASSERT_EQ(chartview_view_resize(rotated.get(), 200, 300), CHARTVIEW_OK);
  EXPECT_EQ(pixels(rotated.get(), 200, 300), pixels(fresh.get(), 200, 300));
  for (chartview_view* view : {rotated.get(), fresh.get()}) {
    ASSERT_EQ(chartview_view_send_event(view, "barChartSetData", kChart), CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_advance(view, 200), CHARTVIEW_OK);
  }
  EXPECT_EQ(pixels(rotated.get(), 200, 300), pixels(fresh.get(), 200, 300));
  // Equal logs show that the early resize leaves no line of its own and that the first chart is
  // built alike on both views.
  EXPECT_EQ(rotatedHost.log, freshHost.log);
}

}  // namespace
