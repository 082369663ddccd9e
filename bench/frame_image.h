#pragma once

// A phone-sized image (1080 x 1920) that a benchmark draws frames of a stage into, each
// flushed as a host would read it.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include "platform/display.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/renderer.h"

namespace chartview::bench {

struct FrameImage {
  static constexpr int kWidth = 1080, kHeight = 1920;

  void draw(const CairoRenderer& renderer, const Group& stage, double nowMs = 0) {
    renderer.draw(cr.get(), stage, nowMs);
    cairo_surface_flush(image.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(image.get()));
  }

  SurfaceHandle image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)};
  ContextHandle cr{cairo_create(image.get())};
};

}  // namespace chartview::bench
