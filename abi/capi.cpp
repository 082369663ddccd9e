// The C entry points: a shim that checks the host's arguments, runs the same App as the
// headless runner, and turns every C++ failure into a result code. What lives here is the
// host's side of it: the busy guard and the queue of calls made from callbacks, the pixels'
// order and letterbox, the chart layer kept between frames.

#if CHARTVIEW_HAS_RENDERER
#include <cairo.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "abi/host_canvas.h"
#include "app/accessible_screen.h"
#include "app/app.h"
#include "app/component_calls.h"
#include "app/reader/host_records.h"
#include "chartview/chartview.h"
#include "platform/environment_limits.h"
#include "platform/letterbox.h"
#include "platform/pixel_order.h"
#if CHARTVIEW_HAS_RENDERER
#include "render/cairo/cairo_handles.h"
#endif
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

namespace {

using chartview::Point;
using chartview::TouchPhase;

constexpr int kMaxPixelSize = 32767;  // Cairo's limit for an image surface
// Up to 2^53 ms every whole millisecond is exact, and frame numbers stay far from overflow.
constexpr double kMaxClockMs = chartview::kLatestClockMs;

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
bool insideCallback(const chartview_view& view) {
  return view.runningOn.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

// Claims the view for this thread; false while a call on it runs, on this thread or another.
// Acquire and release pair one thread's call with the next thread's: the host's hand-over
// between threads need not order the view's memory itself.
bool claim(chartview_view& view) {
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

bool contentSizeFits(double width, double height) {
  return chartview::isContentSize(width) && chartview::isContentSize(height);
}

std::optional<TouchPhase> touchPhaseOf(int phase) {
  switch (phase) {
    case CHARTVIEW_TOUCH_BEGAN:
      return TouchPhase::Began;
    case CHARTVIEW_TOUCH_MOVED:
      return TouchPhase::Moved;
    case CHARTVIEW_TOUCH_ENDED:
      return TouchPhase::Ended;
    case CHARTVIEW_TOUCH_CANCELED:
      return TouchPhase::Canceled;
    default:
      return std::nullopt;
  }
}

// A call's outcome as chartview_view_select_bar and chartview_view_clear_selection give it.
chartview_result fromCall(chartview::CallOutcome outcome) {
  switch (outcome) {
    case chartview::CallOutcome::Done:
      return CHARTVIEW_OK;
    case chartview::CallOutcome::NoSelection:
      return CHARTVIEW_ERROR_INVALID_STATE;
    case chartview::CallOutcome::UnknownOperation:
    case chartview::CallOutcome::BadArguments:
    case chartview::CallOutcome::NoSuchBar:
      break;
  }
  return CHARTVIEW_ERROR_INVALID_ARGUMENT;
}

// The callbacks get NUL-terminated text; the app's views into its strings are not.
template <class Callback>
void deliver(Callback callback, void* user, std::string_view text) {
  const std::string copy(text);
  callback(copy.c_str(), copy.size(), user);
}

#if CHARTVIEW_HAS_RENDERER
chartview_result fromCairo(cairo_status_t status) {
  if (status == CAIRO_STATUS_SUCCESS) return CHARTVIEW_OK;
  return status == CAIRO_STATUS_NO_MEMORY ? CHARTVIEW_ERROR_OUT_OF_MEMORY
                                          : CHARTVIEW_ERROR_INTERNAL;
}
#endif

}  // namespace

extern "C" {

const char* chartview_result_text(int result) {
  switch (result) {
    case CHARTVIEW_OK:
      return "ok";
    case CHARTVIEW_ERROR_NULL_ARGUMENT:
      return "a required pointer argument is NULL";
    case CHARTVIEW_ERROR_INVALID_ARGUMENT:
      return "an argument is out of range";
    case CHARTVIEW_ERROR_INVALID_STATE:
      return "the view cannot take this call now";
    case CHARTVIEW_ERROR_OUT_OF_MEMORY:
      return "out of memory";
    case CHARTVIEW_ERROR_INTERNAL:
      return "internal error";
    case CHARTVIEW_ERROR_UNSUPPORTED:
      return "this build of the library cannot do this";
    default:
      return "unknown result code";
  }
}

// From the CMake project's version, the one place it is written.
const char* chartview_version() {
  return CHARTVIEW_VERSION;
}

chartview_result chartview_view_create(double content_width, double content_height, int environment,
                                       double density_dpi, double epoch_seconds,
                                       chartview_view** out_view) {
  if (!out_view) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  *out_view = nullptr;
  if (!chartview::isContentSize(content_width) || !chartview::isContentSize(content_height) ||
      !chartview::isDensityDpi(density_dpi) || !chartview::isEpochSeconds(epoch_seconds) ||
      (environment != CHARTVIEW_ENVIRONMENT_DEVICE &&
       environment != CHARTVIEW_ENVIRONMENT_SIMULATOR)) {
    return CHARTVIEW_ERROR_INVALID_ARGUMENT;
  }
  try {
    // TZ is read here and never again: a host thread that changes it later races with no
    // build, and the view keeps its zone until the host sets another.
    *out_view = new chartview_view(chartview::frontendEnvironment(
        content_width, content_height, environment == CHARTVIEW_ENVIRONMENT_SIMULATOR, density_dpi,
        epoch_seconds));
    return CHARTVIEW_OK;
  } catch (const std::bad_alloc&) {
    return CHARTVIEW_ERROR_OUT_OF_MEMORY;
  } catch (...) {
    return CHARTVIEW_ERROR_INTERNAL;
  }
}

chartview_result chartview_view_destroy(chartview_view* view) {
  if (!view) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  if (!claim(*view)) return CHARTVIEW_ERROR_INVALID_STATE;
  delete view;
  return CHARTVIEW_OK;
}

chartview_result chartview_view_set_host_event_callback(chartview_view* view,
                                                        chartview_host_event_callback callback,
                                                        void* user) {
  return onView(view, [&](chartview_view& v) {
    v.hostCallback = callback;
    v.hostUser = user;
    if (!callback) {
      v.app.platform().host.setSink(nullptr);
    } else {
      v.app.platform().host.setSink(
          [&v](std::string_view event) { deliver(v.hostCallback, v.hostUser, event); });
    }
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_set_log_callback(chartview_view* view,
                                                 chartview_log_callback callback, void* user) {
  return onView(view, [&](chartview_view& v) {
    v.logCallback = callback;
    v.logUser = user;
    if (!callback) {
      v.app.platform().log.setSink(nullptr);
    } else {
      v.app.platform().log.setSink(
          [&v](std::string_view text) { deliver(v.logCallback, v.logUser, text); });
    }
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_add_fallback_font(chartview_view* view, const char* path) {
  if (!path) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onView(view, [&](chartview_view& v) {
    // Texts are measured when they are made: the faces change only before any is made.
    if (v.started) return CHARTVIEW_ERROR_INVALID_STATE;
#if CHARTVIEW_HAS_RENDERER
    try {
      v.app.fonts().addFallback(path);
    } catch (const chartview::FontError&) {
      return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    }
    return CHARTVIEW_OK;
#else
    return CHARTVIEW_ERROR_UNSUPPORTED;
#endif
  });
}

chartview_result chartview_view_set_text_measurer(chartview_view* view,
                                                  chartview_measure_callback measure, void* user) {
  return onView(view, [&](chartview_view& v) {
    // Texts are measured when they are made: the measuring changes only before any is made.
    if (v.started) return CHARTVIEW_ERROR_INVALID_STATE;
    v.measureCallback = measure;
    v.measureUser = user;
    if (!measure) {
      v.app.setHostTextMeasure(nullptr);
      return CHARTVIEW_OK;
    }
    v.app.setHostTextMeasure([&v](std::string_view text, chartview::FontKind font,
                                  double size) -> std::optional<chartview::HostTextMetrics> {
      const std::string copy(text);
      chartview::HostTextMetrics metrics;
      if (v.measureCallback(copy.c_str(), copy.size(), size, font == chartview::FontKind::Bold,
                            &metrics.width, &metrics.ascent, &metrics.descent,
                            v.measureUser) != 0) {
        return std::nullopt;
      }
      return metrics;
    });
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_start(chartview_view* view) {
  return onView(view, [](chartview_view& v) {
    if (v.started) return CHARTVIEW_ERROR_INVALID_STATE;
    v.started = true;
    v.app.start();
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_send_event(chartview_view* view, const char* name,
                                           const char* fields_json) {
  if (!name || !fields_json) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  try {
    // Copied once, with the parser's room, whether it runs now or waits.
    auto fields = chartview::makePayload(fields_json);
    return onViewOrQueued(view, [event = std::string(name), fields](chartview_view& v) {
      v.app.platform().events.dispatch({event, fields});
      return CHARTVIEW_OK;
    });
  } catch (const std::bad_alloc&) {
    return CHARTVIEW_ERROR_OUT_OF_MEMORY;
  }
}

chartview_result chartview_view_touch(chartview_view* view, int phase, double x, double y) {
  return chartview_view_touch_pointer(view, 0, phase, x, y);
}

chartview_result chartview_view_touch_pointer(chartview_view* view, chartview_long_long pointer_id,
                                              int phase, double x, double y) {
  const std::optional<TouchPhase> touchPhase = touchPhaseOf(phase);
  if (view && (!touchPhase || !std::isfinite(x) || !std::isfinite(y))) {
    return CHARTVIEW_ERROR_INVALID_ARGUMENT;
  }
  const auto pointer = static_cast<chartview::TouchInput::PointerId>(pointer_id);
  return onViewOrQueued(view, [pointer, touchPhase, x, y](chartview_view& v) {
    v.app.platform().touch(pointer, *touchPhase, Point{x, y});
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_advance(chartview_view* view, double milliseconds) {
  return onView(view, [&](chartview_view& v) {
    if (!std::isfinite(milliseconds) || milliseconds < 0) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    chartview::Platform& platform = v.app.platform();
    // Measured before the sum, which rounds back onto the clock near its end.
    if (milliseconds > kMaxClockMs - platform.timers.now()) {
      return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    }
    platform.advanceTo(platform.timers.now() + milliseconds);
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_render(chartview_view* view, void* pixels, int width, int height,
                                       size_t stride, int format) {
#if !CHARTVIEW_HAS_RENDERER
  // Built without the renderer: nothing draws.
  static_cast<void>(pixels), static_cast<void>(width), static_cast<void>(height);
  static_cast<void>(stride), static_cast<void>(format);
  return view ? CHARTVIEW_ERROR_UNSUPPORTED : CHARTVIEW_ERROR_NULL_ARGUMENT;
#else
  if (!pixels) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onView(view, [&](chartview_view& v) {
    const bool knownFormat =
        format == CHARTVIEW_PIXEL_RGBA8888 || format == CHARTVIEW_PIXEL_BGRA8888;
    if (!knownFormat || width < 1 || height < 1 || width > kMaxPixelSize ||
        height > kMaxPixelSize || stride < static_cast<size_t>(width) * 4 || stride % 4 != 0 ||
        stride > static_cast<size_t>(INT_MAX) ||
        reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0) {
      return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    }
    auto* bytes = static_cast<unsigned char*>(pixels);
    const chartview::SurfaceHandle surface(cairo_image_surface_create_for_data(
        bytes, CAIRO_FORMAT_ARGB32, width, height, static_cast<int>(stride)));
    if (const chartview_result r = fromCairo(cairo_surface_status(surface.get()));
        r != CHARTVIEW_OK) {
      return r;
    }
    {
      const chartview::ContextHandle cr(cairo_create(surface.get()));
      if (const chartview_result r = fromCairo(cairo_status(cr.get())); r != CHARTVIEW_OK) {
        return r;
      }
      // The view's "letterBox" scale mode, as the window shows it.
      const chartview::Environment& env = v.app.platform().env;
      const chartview::Letterbox fit =
          chartview::fitLetterbox(env.contentWidth, env.contentHeight, width, height);
      cairo_translate(cr.get(), fit.offsetX, fit.offsetY);
      cairo_scale(cr.get(), fit.scale, fit.scale);
      v.runtime.drawFrame(cr.get());
      if (const chartview_result r = fromCairo(cairo_status(cr.get())); r != CHARTVIEW_OK) {
        v.runtime.forgetFrame();
        return r;
      }
    }
    cairo_surface_flush(surface.get());
    chartview::argbWordsToBytes(bytes, width, height, stride,
                                format == CHARTVIEW_PIXEL_BGRA8888 ? chartview::PixelBytes::Bgra
                                                                   : chartview::PixelBytes::Rgba);
    return CHARTVIEW_OK;
  });
#endif
}

chartview_result chartview_view_draw(chartview_view* view, int width, int height,
                                     const chartview_canvas* canvas, void* user) {
  if (!canvas) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onView(view, [&](chartview_view& v) {
    if (width < 1 || height < 1 || width > kMaxPixelSize || height > kMaxPixelSize) {
      return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    }
    chartview::Platform& platform = v.app.platform();
    // The view's "letterBox" scale mode, as chartview_view_render fits it.
    const chartview::Letterbox fit = chartview::fitLetterbox(
        platform.env.contentWidth, platform.env.contentHeight, width, height);
    chartview::HostCanvas host(*canvas, user, fit.scale, fit.offsetX, fit.offsetY, width, height,
                               v.runtime.sheetPixels());
    struct Drawing {
      bool& flag;
      explicit Drawing(bool& f) : flag(f) { flag = true; }
      ~Drawing() { flag = false; }
      Drawing(const Drawing&) = delete;
      Drawing& operator=(const Drawing&) = delete;
    } drawing(v.drawing);
    v.runtime.drawFrame(host);
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_set_time_zone(chartview_view* view, const char* iana_name) {
  if (!iana_name) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onView(view, [&](chartview_view& v) {
    std::optional<chartview::TimeZone> zone = chartview::TimeZone::named(iana_name);
    if (!zone) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    // The chart on screen keeps its labels; the next build reads the zone.
    v.namedZone = std::move(*zone);
    if (!v.hostOffsets) v.app.platform().env.timeZone = v.namedZone;
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_set_time_zone_offsets(chartview_view* view,
                                                      chartview_zone_offset_callback offset,
                                                      void* user) {
  return onView(view, [&](chartview_view& v) {
    chartview::TimeZone& zone = v.app.platform().env.timeZone;
    v.hostOffsets = offset != nullptr;
    if (!offset) {
      zone = v.namedZone;
      return CHARTVIEW_OK;
    }
    // Each zone keeps the callback it was made with: a chart built with it reads its clock
    // texts (for the screen reader) from it until the next build.
    const chartview::Log& log = v.app.platform().log;
    zone = chartview::TimeZone::fromOffsets(
        [offset, user](double utcMs) -> std::optional<double> {
          double seconds = 0;
          if (offset(utcMs, &seconds, user) != 0) return std::nullopt;
          return seconds;
        },
        [&log](const std::string& line) { log.writeText(line); });
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_set_reader_threads(chartview_view* view, int threads) {
  return onView(view, [&](chartview_view& v) {
    if (threads < 0) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    v.app.setReaderThreads(static_cast<unsigned>(threads));
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_set_fonts(chartview_view* view, const char* regular_path,
                                          const char* bold_path) {
  return onView(view, [&](chartview_view& v) {
    // Texts are measured when they are made: the faces change only before any is made.
    if (v.started) return CHARTVIEW_ERROR_INVALID_STATE;
#if CHARTVIEW_HAS_RENDERER
    return v.app.setFonts(regular_path, bold_path) ? CHARTVIEW_OK
                                                   : CHARTVIEW_ERROR_INVALID_ARGUMENT;
#else
    static_cast<void>(regular_path), static_cast<void>(bold_path);
    return CHARTVIEW_ERROR_UNSUPPORTED;
#endif
  });
}

chartview_result chartview_view_next_deadline(chartview_view* view, double* out_ms) {
  if (!out_ms) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onView(view, [&](chartview_view& v) {
    *out_ms = v.app.platform().nextDeadline().value_or(-1);
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_needs_render(chartview_view* view, int* out_needs) {
  if (!out_needs) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onView(view, [&](chartview_view& v) {
    *out_needs = v.runtime.frameDue() ? 1 : 0;
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_call(chartview_view* view, const char* operation,
                                     const char* args_json) {
  if (!view || !operation) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  try {
    std::optional<std::vector<double>> arguments =
        chartview::callArgumentsFromJson(args_json ? std::string_view(args_json) : "");
    // The host's view shows the start-up screen, then the bar chart the data builds.
    if (!arguments ||
        chartview::ComponentCalls::barChart(view->app.barChart(), true)
                .check(operation, arguments->size()) != chartview::CallOutcome::Done) {
      return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    }
    return onViewOrQueued(
        view, [name = std::string(operation), numbers = std::move(*arguments)](chartview_view& v) {
          return fromCall(
              chartview::ComponentCalls::barChart(v.app.barChart(), true).run(name, numbers));
        });
  } catch (const std::bad_alloc&) {
    return CHARTVIEW_ERROR_OUT_OF_MEMORY;
  }
}

chartview_result chartview_view_set_rejection_callback(chartview_view* view,
                                                       chartview_log_callback callback,
                                                       void* user) {
  return onView(view, [&](chartview_view& v) {
    v.rejectionCallback = callback;
    v.rejectionUser = user;
    if (!callback) {
      v.app.setRejectionListener(nullptr);
    } else {
      v.app.setRejectionListener([&v](const std::string& reason) {
        deliver(v.rejectionCallback, v.rejectionUser, reason);
      });
    }
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_set_build_callback(chartview_view* view,
                                                   chartview_build_callback built, void* user) {
  return onView(view, [&](chartview_view& v) {
    v.buildCallback = built;
    v.buildUser = user;
    if (!built) {
      v.app.setBuildListener(nullptr);
    } else {
      v.app.setBuildListener([&v] {
        deliver(v.buildCallback, v.buildUser,
                chartview::AccessibleScreen::of(v.app.barChart()).summaryJson());
      });
    }
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_resize(chartview_view* view, double content_width,
                                       double content_height) {
  return onView(view, [&](chartview_view& v) {
    if (!contentSizeFits(content_width, content_height)) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    if (v.app.resize(content_width, content_height)) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_accessible_summary(chartview_view* view,
                                                   chartview_log_callback callback, void* user) {
  if (!callback) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    deliver(callback, user, chartview::AccessibleScreen::of(v.app.barChart()).summaryJson());
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_accessible_count(chartview_view* view, size_t* out_count) {
  if (!out_count) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    *out_count = chartview::AccessibleScreen::of(v.app.barChart()).count();
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_accessible_node(chartview_view* view, size_t index,
                                                chartview_log_callback callback, void* user) {
  if (!callback) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    const std::optional<std::string> node =
        chartview::AccessibleScreen::of(v.app.barChart()).nodeJson(index);
    if (!node) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    deliver(callback, user, *node);
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_accessible_at(chartview_view* view, double x, double y,
                                              size_t* out_index) {
  if (!out_index) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    const std::optional<std::size_t> index =
        chartview::AccessibleScreen::of(v.app.barChart()).nodeAt(Point{x, y});
    if (!index) return CHARTVIEW_ERROR_INVALID_ARGUMENT;
    *out_index = *index;
    return CHARTVIEW_OK;
  });
}

namespace {

chartview_result fromSelection(chartview::BarChart::SelectionResult result) {
  switch (result) {
    case chartview::BarChart::SelectionResult::Done:
      return CHARTVIEW_OK;
    case chartview::BarChart::SelectionResult::NoSelection:
      return CHARTVIEW_ERROR_INVALID_STATE;
    case chartview::BarChart::SelectionResult::NoSuchBar:
      break;
  }
  return CHARTVIEW_ERROR_INVALID_ARGUMENT;
}

}  // namespace

chartview_result chartview_view_select_bar(chartview_view* view, size_t index) {
  return onView(
      view, [&](chartview_view& v) { return fromSelection(v.app.barChart().selectBar(index)); });
}

chartview_result chartview_view_clear_selection(chartview_view* view) {
  return onView(
      view, [&](chartview_view& v) { return fromSelection(v.app.barChart().clearSelection()); });
}

chartview_result chartview_view_selected_bar(chartview_view* view, long long* out_index) {
  if (!out_index) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onViewReading(view, [&](chartview_view& v) {
    const std::optional<std::size_t> selected = v.app.barChart().selectedBar();
    *out_index = selected ? static_cast<long long>(*selected) : -1;
    return CHARTVIEW_OK;
  });
}

chartview_result chartview_view_set_style(chartview_view* view, const char* style_json) {
  if (!style_json) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onView(view, [&](chartview_view& v) {
    return v.app.setStyle(style_json) ? CHARTVIEW_ERROR_INVALID_ARGUMENT : CHARTVIEW_OK;
  });
}

}  // extern "C"
