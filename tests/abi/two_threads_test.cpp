// A host that breaks the one-thread rule: a second thread's call on a view whose call is
// running elsewhere is refused, never run and never queued as if a callback had made it.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "abi/host_fixture.h"

namespace {

using namespace abi_test;

constexpr const char* kChart = R"({"otherKey":{"chartType":"usual","bars":[{"xLabel":1,"y":3},)"
                               R"({"xLabel":"two","y":8,"tag":"x"},{"xLabel":3,"y":5}]}})";

// On content of 300 x 200 the second bar spans x 116.7 to 181.3 and rises from y 150 to 39.
constexpr double kOnSecondBarX = 150, kOnSecondBarY = 120;

void ignoreLine(const char*, size_t, void*) {}

TEST(CapiThreads, ACallFromAnotherThreadWhileOneRunsIsRefusedAndNotQueued) {
  Host received;
  const View view = startedView(received);
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  const std::size_t eventsBefore = received.events.size();

  std::promise<void> inside, tried;
  std::vector<chartview_result> fromOtherThread;
  bool held = false;
  received.onEvent = [&](const std::string&) {
    if (std::exchange(held, true)) return;
    inside.set_value();
    tried.get_future().wait();
  };
  std::thread other([&] {
    if (inside.get_future().wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "the touch sent nothing to the host";
    } else {
      chartview_view* v = view.get();
      // Each of these would run, or wait in the re-entry queue, were it taken for a callback.
      fromOtherThread = {
          chartview_view_send_event(v, "barChartSetData", "{not json"),
          chartview_view_touch(v, CHARTVIEW_TOUCH_ENDED, kOnSecondBarX, kOnSecondBarY),
          chartview_view_call(v, "zoomIn", nullptr),
          chartview_view_advance(v, 1),
          chartview_view_set_log_callback(v, &ignoreLine, nullptr),
          chartview_view_destroy(v),
      };
    }
    tried.set_value();
  });
  // The touch sends the bar's record to the host, whose callback holds the call open.
  EXPECT_EQ(chartview_view_touch(view.get(), CHARTVIEW_TOUCH_BEGAN, kOnSecondBarX, kOnSecondBarY),
            CHARTVIEW_OK);
  other.join();

  EXPECT_EQ(fromOtherThread, std::vector<chartview_result>(6, CHARTVIEW_ERROR_INVALID_STATE));
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  EXPECT_FALSE(received.logged("rejected barChartSetData")) << "the refused event never ran";
  EXPECT_EQ(received.events.size(), eventsBefore + 1) << "the refused touch-up never ran";
  // The log callback is still the host's, and the zoom doubles from 1: the refused one never ran.
  ASSERT_EQ(chartview_view_call(view.get(), "zoomIn", nullptr), CHARTVIEW_OK);
  ASSERT_FALSE(received.log.empty());
  EXPECT_EQ(received.log.back(), "2");
}

// Two threads calling freely: every call either runs whole or is refused, and the view stays
// sound. The sanitizer builds are where a race in the claim would show.
TEST(CapiThreads, TwoThreadsHammeringOneViewGetOkOrInvalidStateOnly) {
  Host received;
  const View view = startedView(received);
  ASSERT_EQ(chartview_view_send_event(view.get(), "barChartSetData", kChart), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  // The host's recorder is not itself thread-safe; the test's threads share no callback.
  ASSERT_EQ(chartview_view_set_host_event_callback(view.get(), nullptr, nullptr), CHARTVIEW_OK);
  ASSERT_EQ(chartview_view_set_log_callback(view.get(), nullptr, nullptr), CHARTVIEW_OK);

  std::atomic<int> unexpected{0}, ran{0};
  auto hammer = [&](int phase) {
    for (int i = 0; i < 2000; ++i) {
      const chartview_result result =
          i % 2 ? chartview_view_touch(view.get(), phase, kOnSecondBarX, kOnSecondBarY)
                : chartview_view_advance(view.get(), 1);
      if (result == CHARTVIEW_OK) {
        ++ran;
      } else if (result != CHARTVIEW_ERROR_INVALID_STATE) {
        ++unexpected;
      }
    }
  };
  std::thread a(hammer, CHARTVIEW_TOUCH_BEGAN), b(hammer, CHARTVIEW_TOUCH_ENDED);
  a.join();
  b.join();
  EXPECT_EQ(unexpected.load(), 0);
  EXPECT_GT(ran.load(), 0);
  EXPECT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
}

}  // namespace
