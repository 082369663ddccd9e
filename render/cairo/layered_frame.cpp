#include "render/cairo/layered_frame.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace chartview {

bool LayeredFrame::Key::operator==(const Key& other) const {
  const cairo_matrix_t& a = matrix;
  const cairo_matrix_t& b = other.matrix;
  return revision == other.revision && layerEnd == other.layerEnd && stage == other.stage &&
         a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 &&
         a.y0 == b.y0 && left == other.left && top == other.top && width == other.width &&
         height == other.height;
}

void LayeredFrame::forget() {
  layer_.reset();
  reused_ = false;
}

void LayeredFrame::draw(cairo_t* cr, const Group& stage, double nowMs, std::uint64_t revision,
                        std::size_t layerEnd) {
  reused_ = false;
  layerEnd = std::min(layerEnd, stage.size());
  // A stage drawn at partial opacity is faded as one; its children cannot be split.
  const bool splittable = stage.alpha >= 1 && cairo_surface_get_type(cairo_get_group_target(cr)) ==
                                                  CAIRO_SURFACE_TYPE_IMAGE;
  Key key{revision, layerEnd, &stage, {}, 0, 0, 0, 0};
  cairo_get_matrix(cr, &key.matrix);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  cairo_restore(cr);
  // An unbounded target (a recording surface) has infinite extents, which no pixel grid has.
  const auto onPixelGrid = [](double v) { return std::fabs(v) < 1 << 30; };
  if (!splittable || !onPixelGrid(x0) || !onPixelGrid(y0) || !onPixelGrid(x1) || !onPixelGrid(y1)) {
    forget();
    renderer_.draw(cr, stage, nowMs);
    return;
  }
  key.left = static_cast<int>(std::floor(x0));
  key.top = static_cast<int>(std::floor(y0));
  key.width = static_cast<int>(std::ceil(x1)) - key.left;
  key.height = static_cast<int>(std::ceil(y1)) - key.top;
  if (key.width <= 0 || key.height <= 0) {
    forget();
    renderer_.draw(cr, stage, nowMs);
    return;
  }

  if (layer_ && !moving_ && key == key_) {
    reused_ = true;
  } else {
    if (!layer_ || key.width != key_.width || key.height != key_.height) {
      layer_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, key.width, key.height));
    }
    key_ = key;
    // The layer's pixels lie on the target's pixel grid, shifted by whole pixels only, so
    // that they come out exactly as drawn straight into the target.
    const ContextHandle layerCr(cairo_create(layer_.get()));
    cairo_translate(layerCr.get(), -key.left, -key.top);
    cairo_transform(layerCr.get(), &key.matrix);
    cairo_set_operator(layerCr.get(), CAIRO_OPERATOR_CLEAR);  // a reused surface holds the old
    cairo_paint(layerCr.get());
    cairo_set_operator(layerCr.get(), CAIRO_OPERATOR_OVER);
    // A layer that ran out of memory is part-drawn, and its surface may stay in Cairo's error
    // state for good: it is dropped, and the frame is drawn straight into the target.
    bool drawn = false;
    try {
      moving_ = renderer_.drawRange(layerCr.get(), stage, 0, layerEnd, nowMs).changesWithClock;
      drawn = cairo_status(layerCr.get()) == CAIRO_STATUS_SUCCESS;
    } catch (const std::bad_alloc&) {
    }
    if (!drawn) {
      forget();
      renderer_.draw(cr, stage, nowMs);
      return;
    }
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, layer_.get(), key.left, key.top);
  cairo_paint(cr);
  cairo_restore(cr);
  renderer_.drawRange(cr, stage, layerEnd, stage.size(), nowMs);
}

}  // namespace chartview
