// What a phone's host needs around the chart: fingers told apart by their ids, a signal
// after each build, and the selection read from inside the host-event callback.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "abi/host_fixture.h"

namespace {

using namespace abi_test;

constexpr const char* kChart =
    R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":1,"y":3},)"
    R"({"xLabel":"two","y":8,"tag":"x"},{"xLabel":3,"y":5,"color1":[0,100,255]}]}})";
// On content of 300 x 200, points on the first, second and third bar.
constexpr double kFirstX = 60, kSecondX = 150, kThirdX = 240, kBarY = 140;
constexpr const char* kFirstBarEvent = R"({"data":{"xLabel":1,"y":3}})";
constexpr const char* kSecondBarEvent = R"({"data":{"xLabel":"two","y":8,"tag":"x"}})";
constexpr const char* kThirdBarEvent = R"({"data":{"xLabel":3,"y":5,"color1":[0,100,255]}})";
constexpr const char* kTouchUp = R"({"message":"touch-up"})";

View chartView(Host& host) {
  View view = startedView(host);
  EXPECT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  for (const auto& [x, bar] : {std::pair{kFirstX, 0u}, {kSecondX, 1u}, {kThirdX, 2u}}) {
    size_t index = 99;
    EXPECT_EQ(chartview_view_accessible_at(view.get(), x, kBarY, &index), CHARTVIEW_OK);
    EXPECT_EQ(index, bar);
  }
  host.events.clear();
  return view;
}

long long selected(chartview_view* view) {
  long long index = -2;
  EXPECT_EQ(chartview_view_selected_bar(view, &index), CHARTVIEW_OK);
  return index;
}

// Finger A (as pointer 0 of chartview_view_touch, or by an id of its own) down, B down on
// another bar, B up, A moves, A up: one gesture, A's, with one "touch-up".
TEST(TouchPointer, ASecondFingerNeitherSelectsNorEndsTheGesture) {
  struct Fingers {
    const char* name;
    std::function<chartview_result(chartview_view*, int, double)> a;
    chartview_long_long b;
  };
  const std::vector<Fingers> cases = {
      {"A by id",
       [](chartview_view* v, int phase, double x) {
         return chartview_view_touch_pointer(v, 41, phase, x, kBarY);
       },
       42},
      {"A as pointer 0",
       [](chartview_view* v, int phase, double x) {
         return chartview_view_touch(v, phase, x, kBarY);
       },
       -3},
  };
  for (const Fingers& f : cases) {
    Host host;
    const View view = chartView(host);
    chartview_view* v = view.get();
    ASSERT_EQ(f.a(v, CHARTVIEW_TOUCH_BEGAN, kSecondX), CHARTVIEW_OK) << f.name;
    ASSERT_EQ(chartview_view_touch_pointer(v, f.b, CHARTVIEW_TOUCH_BEGAN, kFirstX, kBarY),
              CHARTVIEW_OK);
    EXPECT_EQ(selected(v), 1) << f.name;
    ASSERT_EQ(chartview_view_touch_pointer(v, f.b, CHARTVIEW_TOUCH_MOVED, kThirdX, kBarY),
              CHARTVIEW_OK);
    ASSERT_EQ(chartview_view_touch_pointer(v, f.b, CHARTVIEW_TOUCH_ENDED, kThirdX, kBarY),
              CHARTVIEW_OK);
    EXPECT_EQ(selected(v), 1) << f.name;
    ASSERT_EQ(f.a(v, CHARTVIEW_TOUCH_MOVED, kThirdX), CHARTVIEW_OK);
    EXPECT_EQ(selected(v), 2) << f.name;
    ASSERT_EQ(f.a(v, CHARTVIEW_TOUCH_ENDED, kThirdX), CHARTVIEW_OK);
    EXPECT_EQ(host.events, (std::vector<std::string>{kSecondBarEvent, kThirdBarEvent, kTouchUp}))
        << f.name;
    // Once A has lifted, B is a finger like any other.
    ASSERT_EQ(chartview_view_touch_pointer(v, f.b, CHARTVIEW_TOUCH_BEGAN, kFirstX, kBarY),
              CHARTVIEW_OK);
    EXPECT_EQ(host.events.back(), kFirstBarEvent) << f.name;
  }
}

TEST(TouchPointer, ChecksItsArgumentsAsTouchDoes) {
  Host host;
  const View view = chartView(host);
  EXPECT_EQ(chartview_view_touch_pointer(view.get(), 1, 9, 1, 1), CHARTVIEW_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(chartview_view_touch_pointer(view.get(), 1, CHARTVIEW_TOUCH_BEGAN, 1, NAN),
            CHARTVIEW_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(chartview_view_touch_pointer(nullptr, 1, CHARTVIEW_TOUCH_BEGAN, 1, 1),
            CHARTVIEW_ERROR_NULL_ARGUMENT);
  EXPECT_TRUE(host.events.empty());
}

struct Summaries {
  std::vector<std::string> texts;
  std::function<void()> inside;
  static void add(const char* text, size_t length, void* user) {
    auto& self = *static_cast<Summaries*>(user);
    EXPECT_EQ(std::string(text).size(), length);
    self.texts.emplace_back(text, length);
    if (self.inside) self.inside();
  }
};

std::string summaryOf(chartview_view* view) {
  Summaries read;
  EXPECT_EQ(chartview_view_accessible_summary(view, &Summaries::add, &read), CHARTVIEW_OK);
  return read.texts.empty() ? "" : read.texts[0];
}

TEST(BuildCallback, EachBuildIsAnnouncedWithTheSummaryOfTheChartBuilt) {
  Host host;
  const View view = startedView(host);
  chartview_view* v = view.get();
  Summaries built;
  ASSERT_EQ(chartview_view_set_build_callback(v, &Summaries::add, &built), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_send_event(v, "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(v, 250), CHARTVIEW_OK);
  ASSERT_EQ(built.texts.size(), 1u);
  EXPECT_NE(built.texts[0].find(R"("chartType":"usual","count":3,"valueRange":[3,8])"),
            std::string::npos)
      << built.texts[0];
  EXPECT_EQ(built.texts[0], summaryOf(v));

  // Built again: an appended bar, a new size, new data; a refused record builds nothing.
  ASSERT_EQ(chartview_view_call(v, "appendData", "[9]"), CHARTVIEW_OK);
  ASSERT_EQ(built.texts.size(), 2u);
  EXPECT_NE(built.texts[1].find(R"("count":4,"valueRange":[3,9])"), std::string::npos)
      << built.texts[1];
  ASSERT_EQ(chartview_view_resize(v, 400, 300), CHARTVIEW_OK);
  ASSERT_EQ(built.texts.size(), 3u);
  ASSERT_EQ(chartview_view_send_event(v, "barChartSetData", R"({"otherKey":{"bars":7}})"),
            CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(v, 250), CHARTVIEW_OK);
  EXPECT_EQ(built.texts.size(), 3u) << "a refused record";
  ASSERT_EQ(chartview_view_send_event(v, "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(v, 250), CHARTVIEW_OK);
  ASSERT_EQ(built.texts.size(), 4u);
  EXPECT_EQ(built.texts[3], summaryOf(v));

  // The reads answer from inside it; NULL stops it.
  size_t count = 0;
  built.inside = [&] { EXPECT_EQ(chartview_view_accessible_count(v, &count), CHARTVIEW_OK); };
  ASSERT_EQ(chartview_view_call(v, "appendData", "[1]"), CHARTVIEW_OK);
  EXPECT_EQ(count, 4u);
  ASSERT_EQ(chartview_view_set_build_callback(v, nullptr, nullptr), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_call(v, "appendData", "[1]"), CHARTVIEW_OK);
  EXPECT_EQ(built.texts.size(), 5u);
  EXPECT_EQ(chartview_view_set_build_callback(nullptr, nullptr, nullptr),
            CHARTVIEW_ERROR_NULL_ARGUMENT);
}

// The host learns the index of the bar whose record it is handed, and reads its node, in the
// callback that hands it.
TEST(ReadsInsideCallbacks, TheSelectedBarAndItsNodeAnswerAtOnce) {
  Host host;
  const View view = chartView(host);
  chartview_view* v = view.get();
  std::vector<long long> indices;
  Summaries nodes;
  size_t under = 99;
  host.onEvent = [&](const std::string&) {
    long long index = -2;
    EXPECT_EQ(chartview_view_selected_bar(v, &index), CHARTVIEW_OK);
    indices.push_back(index);
    if (index >= 0) {
      EXPECT_EQ(
          chartview_view_accessible_node(v, static_cast<size_t>(index), &Summaries::add, &nodes),
          CHARTVIEW_OK);
    }
    EXPECT_EQ(chartview_view_accessible_at(v, kFirstX, kBarY, &under), CHARTVIEW_OK);
  };
  ASSERT_EQ(chartview_view_touch(v, CHARTVIEW_TOUCH_BEGAN, kSecondX, kBarY), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_touch(v, CHARTVIEW_TOUCH_MOVED, kThirdX, kBarY), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_touch(v, CHARTVIEW_TOUCH_ENDED, kThirdX, kBarY), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_select_bar(v, 0), CHARTVIEW_OK);
  EXPECT_EQ(host.events,
            (std::vector<std::string>{kSecondBarEvent, kThirdBarEvent, kTouchUp, kFirstBarEvent}));
  EXPECT_EQ(indices, (std::vector<long long>{1, 2, -1, 0}));
  ASSERT_EQ(nodes.texts.size(), 3u);
  EXPECT_NE(nodes.texts[0].find(R"("index":1,)"), std::string::npos) << nodes.texts[0];
  EXPECT_NE(nodes.texts[0].find(R"("selected":true)"), std::string::npos) << nodes.texts[0];
  EXPECT_NE(nodes.texts[2].find(R"("index":0,)"), std::string::npos) << nodes.texts[2];
  EXPECT_EQ(under, 0u);
  // What changes the view still does not run from inside.
  std::vector<chartview_result> changes;
  host.onEvent = [&](const std::string&) {
    changes.push_back(chartview_view_select_bar(v, 2));
    changes.push_back(chartview_view_advance(v, 1));
  };
  ASSERT_EQ(chartview_view_clear_selection(v), CHARTVIEW_OK);
  EXPECT_EQ(changes, (std::vector<chartview_result>{CHARTVIEW_ERROR_INVALID_STATE,
                                                    CHARTVIEW_ERROR_INVALID_STATE}));
}

}  // namespace
