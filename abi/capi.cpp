// The C entry points: a shim that checks the host's arguments, runs the same App as the
// headless runner, and turns every C++ failure into a result code. Here: the view's life, its
// settings and callbacks, the events, touches and clock it is given. Drawing is in
// capi_drawing.cpp, the screen reader's reads and the selection in capi_reads.cpp; the guard
// every call runs under in view_handle.h.

#include <cmath>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "abi/view_handle.h"
#include "app/accessible_screen.h"
#include "app/app.h"
#include "app/component_calls.h"
#include "app/reader/host_records.h"
#include "chartview/chartview.h"
#include "platform/environment_limits.h"

using namespace chartview::abi;

namespace {

using chartview::Point;
using chartview::TouchPhase;

// Up to 2^53 ms every whole millisecond is exact, and frame numbers stay far from overflow.
constexpr double kMaxClockMs = chartview::kLatestClockMs;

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

chartview_result chartview_view_set_style(chartview_view* view, const char* style_json) {
  if (!style_json) return CHARTVIEW_ERROR_NULL_ARGUMENT;
  return onView(view, [&](chartview_view& v) {
    return v.app.setStyle(style_json) ? CHARTVIEW_ERROR_INVALID_ARGUMENT : CHARTVIEW_OK;
  });
}

}  // extern "C"
