#pragma once

// What every C entry point shares: the view handle a host holds, and the guard each call runs
// under (one call on a view at a time; calls made from its callbacks queued or answered; no
// exception past the interface). Private to the library's C interface.

#include <atomic>
#include <deque>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "chartview/chartview.h"
#include "platform/time_zone.h"
#include "view/view_runtime.h"

struct chartview_view {
  explicit chartview_view(const chartview::Environment& env)
      : runtime(env), app(runtime.app()), namedZone(env.timeZone) {}

  chartview::ViewRuntime runtime;
  chartview::App& app;
  // The zone of the last name set (or TZ's at creation): the host's offsets, while set, take
  // its place.
  chartview::TimeZone namedZone;
  bool hostOffsets = false;
  chartview_host_event_callback hostCallback = nullptr;
  void* hostUser = nullptr;
  chartview_log_callback logCallback = nullptr;
  void* logUser = nullptr;
  chartview_log_callback rejectionCallback = nullptr;
  void* rejectionUser = nullptr;
  chartview_build_callback buildCallback = nullptr;
  void* buildUser = nullptr;
  chartview_measure_callback measureCallback = nullptr;
  void* measureUser = nullptr;
  bool started = false;
  // The thread whose call on this view is running, its callbacks included; none between
  // calls. Atomic because a host may, against the rule, call from two threads at once: the
  // second is refused rather than taken for a callback re-entering the first.
  std::atomic<std::thread::id> runningOn{};
  bool drawing = false;  // chartview_view_draw is calling the host's canvas
  // Sends, touches and calls made from inside a callback, to run once the running call's own
  // work is done.
  std::deque<std::function<chartview_result(chartview_view&)>> queued;
};

namespace chartview::abi {

// Turns whatever `body` throws into a result code.
template <class Body>
chartview_result guarded(chartview_view& view, Body&& body) {
  try {
    return std::forward<Body>(body)(view);
  } catch (const std::bad_alloc&) {
    return CHARTVIEW_ERROR_OUT_OF_MEMORY;
  } catch (...) {
    return CHARTVIEW_ERROR_INTERNAL;
  }
}

// Whether a call on the view is running on this thread: the caller is one of its callbacks.
inline bool insideCallback(const chartview_view& view) {
  return view.runningOn.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// Claims the view for this thread; false while a call on it runs, on this thread or another.
// Acquire and release pair one thread's call with the next thread's: the host's hand-over
// between threads need not order the view's memory itself.
inline bool claim(chartview_view& view) {
  std::thread::id none{};
  return view.runningOn.compare_exchange_strong(
      none, std::this_thread::get_id(), std::memory_order_acquire, std::memory_order_relaxed);
}

// Runs `body` on the view unless the view is missing or already inside a call, then what its
// callbacks queued; no exception gets past it.
template <class Body>
chartview_result onView(chartview_view* view, Body&& body) {
  if (!view) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  if (!claim(*view)) return CHARTVIEW_ERROR_INVALID_STATE;
  chartview_result result = guarded(*view, std::forward<Body>(body));
  // In the order they were made; what they send in turn joins the end of the line.
  while (!view->queued.empty()) {
    const auto next = std::move(view->queued.front());
    view->queued.pop_front();
    const chartview_result queuedResult = guarded(*view, next);
    if (result == CHARTVIEW_OK) result = queuedResult;
  }
  view->runningOn.store(std::thread::id{}, std::memory_order_release);
  return result;
}

// As onView, but from inside one of the view's callbacks `body` waits in the queue. Its
// arguments are checked before: a queued call cannot fail on them. A call from another thread
// while one runs is refused by onView, never queued: the queue is the running thread's own.
template <class Body>
chartview_result onViewOrQueued(chartview_view* view, Body body) {
  if (!view) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  if (!insideCallback(*view)) return onView(view, std::move(body));
  // A canvas draws what the view shows: nothing it does may change that mid-frame.
  if (view->drawing) return CHARTVIEW_ERROR_INVALID_STATE;
  try {
    view->queued.emplace_back(std::move(body));
  } catch (const std::bad_alloc&) {
    return CHARTVIEW_ERROR_OUT_OF_MEMORY;
  }
  return CHARTVIEW_OK;
}

// A read changes nothing in the view: from inside one of its callbacks it answers at once,
// from what the view holds at that moment, instead of refusing or waiting in the queue.
template <class Body>
chartview_result onViewReading(chartview_view* view, Body&& body) {
  if (!view) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  if (!insideCallback(*view)) return onView(view, std::forward<Body>(body));
  return guarded(*view, std::forward<Body>(body));
}

// The callbacks get NUL-terminated text; the app's views into its strings are not.
template <class Callback>
void deliver(Callback callback, void* user, std::string_view text) {
  const std::string copy(text);
  callback(copy.c_str(), copy.size(), user);
}

}  // namespace chartview::abi
