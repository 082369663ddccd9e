// The two ways a frame is drawn, through the layered frame onto Cairo or as calls on a
// canvas, and where a canvas finds the sheets' pixels: the renderer's decoded sheets, or,
// without a renderer, the built-in ones.

#include "view/view_runtime.h"

#include <algorithm>

#include "render/walk.h"

namespace chartview {

#if CHARTVIEW_HAS_RENDERER
ViewRuntime::ViewRuntime(Environment env)
    : app_(std::move(env)), renderer_(app_.fonts()), layer_(app_), frame_(renderer_) {}

void ViewRuntime::drawFrame(cairo_t* cr, std::optional<PixelBytes> asBytes) {
  const Stage& stage = app_.platform().stage;
  const double now = app_.platform().timers.now();
  if (asBytes) {
    frame_.drawAsBytes(cr, stage, now, layer_.revision(), layer_.childCount(), *asBytes);
  } else {
    frame_.draw(cr, stage, now, layer_.revision(), layer_.childCount());
  }
  shown_ = stage.revision();
}

std::function<std::optional<SheetPixels>(std::string_view)> ViewRuntime::sheetPixels() const {
  return [&sheets = renderer_.sheets()](std::string_view name) -> std::optional<SheetPixels> {
    cairo_surface_t* sheet = sheets.find(name);
    if (!sheet) return std::nullopt;
    cairo_surface_flush(sheet);
    return SheetPixels{reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(sheet)),
                       cairo_image_surface_get_width(sheet), cairo_image_surface_get_height(sheet),
                       static_cast<std::size_t>(cairo_image_surface_get_stride(sheet)) / 4};
  };
}
#else
ViewRuntime::ViewRuntime(Environment env) : app_(std::move(env)), layer_(app_) {}

std::function<std::optional<SheetPixels>(std::string_view)> ViewRuntime::sheetPixels() const {
  return [&sheets = sheets_](std::string_view name) { return sheets.find(name); };
}
#endif

void ViewRuntime::drawFrame(Canvas& canvas) {
  const Stage& stage = app_.platform().stage;
  const double now = app_.platform().timers.now();
  const std::size_t layerEnd = std::min(layer_.childCount(), stage.size());
  const DrawingWalk walk;
  canvas.beginLayer(0, layer_.revision());
  walk.draw(canvas, stage, 0, layerEnd, now);
  canvas.endLayer(0);
  canvas.beginLayer(1, stage.revision());
  walk.draw(canvas, stage, layerEnd, stage.size(), now);
  canvas.endLayer(1);
  shown_ = stage.revision();
}

}  // namespace chartview
