#pragma once

// What the C interface's tests share: a host that records what its view tells it, and a
// view that is destroyed, and checked to be, when the test is done.

#include <chartview/chartview.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace abi_test {

// Host-bound events, log lines and rejection reasons, each as the view passed it.
struct Host {
  std::vector<std::string> events, log, rejections;
  std::function<void(const std::string&)> onEvent;  // runs inside the host callback

  static void event(const char* json, size_t length, void* user) {
    auto& self = *static_cast<Host*>(user);
    EXPECT_EQ(std::strlen(json), length);
    self.events.emplace_back(json, length);
    if (self.onEvent) self.onEvent(self.events.back());
  }
  static void line(const char* text, size_t length, void* user) {
    static_cast<Host*>(user)->log.emplace_back(text, length);
  }
  static void rejected(const char* text, size_t length, void* user) {
    EXPECT_EQ(std::strlen(text), length);
    static_cast<Host*>(user)->rejections.emplace_back(text, length);
  }
  long count(const std::string& line) const { return std::count(log.begin(), log.end(), line); }
  bool logged(const std::string& start) const {
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }
};

struct ViewDeleter {
  void operator()(chartview_view* view) const {
    EXPECT_EQ(chartview_view_destroy(view), CHARTVIEW_OK);
  }
};
using View = std::unique_ptr<chartview_view, ViewDeleter>;

// A device view of that content size with the host's event and log callbacks set, not
// started: the test may still add to the host first.
inline View viewFor(Host& host, double width = 300, double height = 200) {
  chartview_view* view = nullptr;
  EXPECT_EQ(chartview_view_create(width, height, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 0, &view),
            CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_set_host_event_callback(view, &Host::event, &host), CHARTVIEW_OK);
  EXPECT_EQ(chartview_view_set_log_callback(view, &Host::line, &host), CHARTVIEW_OK);
  return View(view);
}

inline View startedView(Host& host, double width = 300, double height = 200) {
  View view = viewFor(host, width, height);
  EXPECT_EQ(chartview_view_start(view.get()), CHARTVIEW_OK);
  return view;
}

}  // namespace abi_test
