#pragma once

// What every fuzz target checks after each step: the display tree holds finite numbers
// only, the screen renders with Cairo's status at success, and a host's canvas is handed
// finite numbers and colours within 0..1 only. A failed check prints what
// it found and aborts, which libFuzzer reports as a crash with the input that caused it.

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "abi/host_canvas.h"
#include "platform/platform.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
#include "render/walk.h"
#include "testing/finite_tree.h"

namespace chartview::fuzz {

// Small enough to render on every step, large enough for bars, labels and a pointer.
inline Environment smallScreen(bool simulator = false) {
  Environment env;
  env.contentWidth = env.viewableContentWidth = 64;
  env.contentHeight = env.viewableContentHeight = 96;
  env.simulator = simulator;
  env.epochSeconds = 1700000000;
  return env;
}

[[noreturn]] inline void failure(const char* where, const std::string& what) {
  std::fprintf(stderr, "fuzz check failed (%s): %s\n", where, what.c_str());
  std::fflush(stderr);
  std::abort();
}

struct ScreenUnderTest {
  Platform& platform;
  const CairoRenderer& renderer;
};

inline void checkTree(const Platform& platform, const char* where) {
  if (const auto bad = chartview::firstNonFinite(platform.stage)) failure(where, *bad);
}

// A host's canvas that notes the first call given a number that is not finite, or a colour
// outside 0..1.
struct FiniteCalls {
  const char* bad = nullptr;

  static void note(void* user, const char* call, bool good) {
    auto& self = *static_cast<FiniteCalls*>(user);
    if (!good && !self.bad) self.bad = call;
  }
  static bool finite(std::initializer_list<double> values) {
    for (const double v : values) {
      if (!std::isfinite(v)) return false;
    }
    return true;
  }
  static bool colour(const float c[4]) {
    for (int i = 0; i < 4; ++i) {
      if (!(c[i] >= 0 && c[i] <= 1)) return false;
    }
    return true;
  }
  static chartview_canvas canvas() {
    chartview_canvas c{};
    c.clip_rect = [](void* u, double x, double y, double w, double h) {
      note(u, "clip_rect", finite({x, y, w, h}) && w >= 0 && h >= 0);
    };
    c.fill_rect = [](void* u, double x, double y, double w, double h, const float rgba[4]) {
      note(u, "fill_rect", finite({x, y, w, h}) && w >= 0 && h >= 0 && colour(rgba));
    };
    c.fill_rect_gradient = [](void* u, double x, double y, double w, double h, const float top[4],
                              const float bottom[4]) {
      note(u, "fill_rect_gradient",
           finite({x, y, w, h}) && w >= 0 && h >= 0 && colour(top) && colour(bottom));
    };
    c.stroke_line = [](void* u, double x1, double y1, double x2, double y2, double width,
                       const float rgba[4]) {
      note(u, "stroke_line", finite({x1, y1, x2, y2, width}) && width > 0 && colour(rgba));
    };
    c.stroke_polyline = [](void* u, const double* xy, size_t points, double width,
                           const float rgba[4]) {
      bool good = finite({width}) && width > 0 && points >= 2 && colour(rgba);
      for (size_t i = 0; i < 2 * points && good; ++i) good = std::isfinite(xy[i]);
      note(u, "stroke_polyline", good);
    };
    c.draw_text = [](void* u, const char*, size_t, double x, double y, double ax, double ay,
                     double size, int, const float rgba[4]) {
      note(u, "draw_text", finite({x, y, ax, ay, size}) && size > 0 && colour(rgba));
    };
    c.draw_image = [](void* u, const unsigned char*, int w, int h, size_t, double x, double y,
                      double width, double height) {
      note(u, "draw_image", w > 0 && h > 0 && finite({x, y, width, height}));
    };
    return c;
  }
};

inline void checkHostCanvas(const Platform& platform, const char* where) {
  FiniteCalls calls;
  const chartview_canvas canvas = FiniteCalls::canvas();
  const Environment& env = platform.env;
  HostCanvas host(canvas, &calls, 1, 0, 0, static_cast<int>(env.contentWidth),
                  static_cast<int>(env.contentHeight), nullptr);
  DrawingWalk().draw(host, platform.stage, 0, platform.stage.size(), platform.timers.now());
  if (calls.bad)
    failure(where, std::string("the host's canvas was given ") + calls.bad + " out of range");
}

inline void checkScreen(const ScreenUnderTest& screen, const char* where) {
  checkTree(screen.platform, where);
  checkHostCanvas(screen.platform, where);
  const Environment& env = screen.platform.env;
  try {
    const SurfaceHandle image =
        renderToImage(screen.renderer, screen.platform.stage, screen.platform.timers.now(),
                      static_cast<int>(env.contentWidth), static_cast<int>(env.contentHeight));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
      failure(where, cairo_status_to_string(cairo_surface_status(image.get())));
    }
  } catch (const std::exception& e) {
    failure(where, std::string("rendering failed: ") + e.what());
  }
}

}  // namespace chartview::fuzz
