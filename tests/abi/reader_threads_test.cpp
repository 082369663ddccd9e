// The threads a view's reader may start, as the host chooses them: counted from outside, in
// the process's task list, while a long list of bars is read inside chartview_view_advance.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "abi/host_fixture.h"

namespace {

using namespace abi_test;

std::size_t threadsNow() {
  std::size_t count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    (void)entry;
    ++count;
  }
  return count;
}

// Some 15 MB of bars: longer than two parts, so that the reader may cut it in three.
std::string longEvent() {
  std::string json = R"({"otherKey":{"chartType":"sleep","bars":[)";
  for (int i = 0; i < 300000; ++i) {
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(1417794600000LL + 60000LL * i) + R"(,"y":)" +
            std::to_string(i % 7) + R"(,"color1":[255,255,0]})";
  }
  return json + "]}}";
}

// The most threads the process had while the event was handled, beside the one counting.
std::size_t mostThreadsWhileHandled(int readerThreads, const std::string& event) {
  Host host;
  const View view = startedView(host);
  EXPECT_EQ(chartview_view_set_reader_threads(view.get(), readerThreads), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_send_event(view.get(), "barChartSetData", event.c_str()), CHARTVIEW_OK);
  std::atomic<bool> done{false};
  std::atomic<std::size_t> most{0};
  std::thread counter([&] {
    while (!done) most = std::max(most.load(), threadsNow());
  });
  while (most == 0) std::this_thread::yield();  // counting before the handling starts
  const std::size_t before = most;
  EXPECT_EQ(chartview_view_advance(view.get(), 250), CHARTVIEW_OK);
  done = true;
  counter.join();
  EXPECT_NE(std::find(host.log.begin(), host.log.end(), "first call to chart"), host.log.end());
  return most - before;
}

TEST(ReaderThreads, OneIsTheCallingThreadOnly) {
  const std::string event = longEvent();
  // Let four read, and the reader starts threads of its own, which the count sees.
  EXPECT_GT(mostThreadsWhileHandled(4, event), 0u);
  EXPECT_EQ(mostThreadsWhileHandled(1, event), 0u);
}

TEST(ReaderThreads, ANegativeCountIsRefused) {
  Host host;
  const View view = startedView(host);
  EXPECT_EQ(chartview_view_set_reader_threads(view.get(), -1), CHARTVIEW_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(chartview_view_set_reader_threads(view.get(), 0), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_set_reader_threads(nullptr, 1), CHARTVIEW_ERROR_NULL_ARGUMENT);
}

}  // namespace
