#pragma once

// What every fuzz target checks after each step: the display tree holds finite numbers
// only, and the screen renders with Cairo's status at success. A failed check prints what
// it found and aborts, which libFuzzer reports as a crash with the input that caused it.

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/platform.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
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

inline void checkScreen(const ScreenUnderTest& screen, const char* where) {
  checkTree(screen.platform, where);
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
