// The C entry points that draw: pixels into the host's buffer, calls on the host's canvas,
// and when the host should ask for a frame.

#if CHARTVIEW_HAS_RENDERER
#include <cairo.h>
#endif

#include <climits>
#include <cstdint>
#include <optional>

#include "abi/host_canvas.h"
#include "abi/view_handle.h"
#include "chartview/chartview.h"
#include "platform/letterbox.h"
#include "platform/pixel_order.h"
#if CHARTVIEW_HAS_RENDERER
#include "render/cairo/cairo_handles.h"
#endif

using namespace chartview::abi;

namespace {

constexpr int kMaxPixelSize = 32767;  // Cairo's limit for an image surface

#if CHARTVIEW_HAS_RENDERER
chartview_result fromCairo(cairo_status_t status) {
  if (status == CAIRO_STATUS_SUCCESS) return CHARTVIEW_OK;
  return status == CAIRO_STATUS_NO_MEMORY ? CHARTVIEW_ERROR_OUT_OF_MEMORY
                                          : CHARTVIEW_ERROR_INTERNAL;
}
#endif

}  // namespace

extern "C" {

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
      v.runtime.drawFrame(cr.get(), format == CHARTVIEW_PIXEL_BGRA8888
                                        ? chartview::PixelBytes::Bgra
                                        : chartview::PixelBytes::Rgba);
      if (const chartview_result r = fromCairo(cairo_status(cr.get())); r != CHARTVIEW_OK) {
        v.runtime.forgetFrame();
        return r;
      }
    }
    cairo_surface_flush(surface.get());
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

}  // extern "C"
