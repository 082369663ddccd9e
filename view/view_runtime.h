#pragma once

// One view's runtime, whichever frontend drives it (the C interface, the window, the
// headless runner): the app, the renderer that draws its stage, and what is kept from frame
// to frame: the chart layer's pixels and the revision of the stage last drawn. A frontend
// asks it whether a frame is due and has it draw the frame, onto Cairo or onto a canvas of
// its own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "app/app.h"
#include "app/chart_layer.h"
#include "platform/platform.h"
#include "render/canvas.h"
#if CHARTVIEW_HAS_RENDERER
#include <cairo.h>

#include "platform/pixel_order.h"
#include "render/cairo/layered_frame.h"
#include "render/cairo/renderer.h"
#else
#include "view/built_in_sheets.h"
#endif

namespace chartview {

class ViewRuntime {
 public:
  explicit ViewRuntime(Environment env);
  ViewRuntime(const ViewRuntime&) = delete;
  ViewRuntime& operator=(const ViewRuntime&) = delete;

  App& app() { return app_; }
  Platform& platform() { return app_.platform(); }
#if CHARTVIEW_HAS_RENDERER
  const CairoRenderer& renderer() const {
    return renderer_;
  }
#endif

  // Whether the stage shows something else than the last frame drawn (always before the
  // first).
  bool frameDue() {
    return shown_ != app_.platform().stage.revision();
  }
  // Draws the frame at the view's time into the context, content coordinates under its
  // current transform, the chart layer taken from the last frame where nothing in it changed.
#if CHARTVIEW_HAS_RENDERER
  // With `asBytes`, the target's pixels are left as bytes in that order (see LayeredFrame).
  void drawFrame(cairo_t* cr, std::optional<PixelBytes> asBytes = std::nullopt);
#endif
  // Draws the frame as calls on the canvas: layer 0 the chart and what lies under it, layer
  // 1 what is drawn over it, each with the revision it shows.
  void drawFrame(Canvas& canvas);
  // The last frame did not reach its target whole: the next one is due.
  void forgetFrame() {
    shown_.reset();
  }
  // The pixels of the image sheets by name, for canvases that take a sprite's frame as an
  // image.
  std::function<std::optional<SheetPixels>(std::string_view name)> sheetPixels() const;

 private:
  App app_;
#if CHARTVIEW_HAS_RENDERER
  CairoRenderer renderer_;
#endif
  ChartLayer layer_;
#if CHARTVIEW_HAS_RENDERER
  LayeredFrame frame_;
#else
  BuiltInSheets sheets_;
#endif
  std::optional<std::uint64_t> shown_;  // the stage's revision at the last frame
};

}  // namespace chartview
