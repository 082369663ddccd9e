#include "view/view_runtime.h"

#include <algorithm>

#include "render/walk.h"

namespace chartview {

ViewRuntime::ViewRuntime(Environment env)
    : app_(std::move(env)), renderer_(app_.fonts()), layer_(app_), frame_(renderer_) {}

void ViewRuntime::drawFrame(cairo_t* cr) {
  const Stage& stage = app_.platform().stage;
  frame_.draw(cr, stage, app_.platform().timers.now(), layer_.revision(), layer_.end());
  shown_ = stage.revision();
}

void ViewRuntime::drawFrame(Canvas& canvas) {
  const Stage& stage = app_.platform().stage;
  const double now = app_.platform().timers.now();
  const std::size_t layerEnd = std::min(layer_.end(), stage.size());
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
