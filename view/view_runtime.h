#pragma once

// One view's runtime, whichever frontend drives it (the C interface, the window, the
// headless runner): the app, the renderer that draws its stage, and what is kept from frame
// to frame: the chart layer's pixels and the revision of the stage last drawn. A frontend
// asks it whether a frame is due and has it draw the frame, onto Cairo or onto a canvas of
// its own.

#include <cairo.h>

#include <cstdint>
#include <optional>

#include "app/app.h"
#include "app/chart_layer.h"
#include "platform/platform.h"
#include "render/cairo/layered_frame.h"
#include "render/cairo/renderer.h"
#include "render/canvas.h"

namespace chartview {

class ViewRuntime {
 public:
  explicit ViewRuntime(Environment env);
  ViewRuntime(const ViewRuntime&) = delete;
  ViewRuntime& operator=(const ViewRuntime&) = delete;

  App& app() { return app_; }
  Platform& platform() { return app_.platform(); }
  const CairoRenderer& renderer() const { return renderer_; }

  // Whether the stage shows something else than the last frame drawn (always before the
  // first).
  bool frameDue() { return shown_ != app_.platform().stage.revision(); }
  // Draws the frame at the view's time into the context, content coordinates under its
  // current transform, the chart layer taken from the last frame where nothing in it changed.
  void drawFrame(cairo_t* cr);
  // Draws the frame as calls on the canvas: layer 0 the chart and what lies under it, layer
  // 1 what is drawn over it, each with the revision it shows.
  void drawFrame(Canvas& canvas);
  // The last frame did not reach its target whole: the next one is due.
  void forgetFrame() { shown_.reset(); }

 private:
  App app_;
  CairoRenderer renderer_;
  ChartLayer layer_;
  LayeredFrame frame_;
  std::optional<std::uint64_t> shown_;  // the stage's revision at the last frame
};

}  // namespace chartview
