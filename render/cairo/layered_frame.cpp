// Here: when the kept layer may serve (an opaque stage on an image surface, the same key),
// composing it under the upper layer, and the copy into the host's byte order that reorders
// again only where the upper layer leaves ink.

#include "render/cairo/layered_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

bool LayeredFrame::keepLayer(cairo_t* cr, const Group& stage, double nowMs, std::uint64_t revision,
                             std::size_t layerEnd) {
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
    return false;
  }
  key.left = static_cast<int>(std::floor(x0));
  key.top = static_cast<int>(std::floor(y0));
  key.width = static_cast<int>(std::ceil(x1)) - key.left;
  key.height = static_cast<int>(std::ceil(y1)) - key.top;
  if (key.width <= 0 || key.height <= 0) {
    forget();
    return false;
  }

  if (layer_ && !moving_ && key == key_) {
    reused_ = true;
    return true;
  }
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
    return false;
  }
  return true;
}

void LayeredFrame::draw(cairo_t* cr, const Group& stage, double nowMs, std::uint64_t revision,
                        std::size_t layerEnd) {
  reused_ = false;
  layerEnd = std::min(layerEnd, stage.size());
  if (!keepLayer(cr, stage, nowMs, revision, layerEnd)) {
    renderer_.draw(cr, stage, nowMs);
    return;
  }
  composeOnto(cr, stage, nowMs, layerEnd);
}

void LayeredFrame::composeOnto(cairo_t* cr, const Group& stage, double nowMs,
                               std::size_t layerEnd) const {
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, layer_.get(), key_.left, key_.top);
  cairo_paint(cr);
  cairo_restore(cr);
  renderer_.drawRange(cr, stage, layerEnd, stage.size(), nowMs);
}

void LayeredFrame::drawAsBytes(cairo_t* cr, const Group& stage, double nowMs,
                               std::uint64_t revision, std::size_t layerEnd, PixelBytes order) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (argbWordsAreBytesOf(order)) {
    draw(cr, stage, nowMs, revision, layerEnd);
    return;
  }
  const auto reorderTarget = [&](PixelBox box) {
    cairo_surface_flush(target);
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(target));
    argbWordsToBytes(cairo_image_surface_get_data(target) + box.top * stride + box.left * 4,
                     box.width, box.height, stride, order);
    cairo_surface_mark_dirty(target);
  };
  const std::optional<PixelBox> whole = wholeArgbImage(cr);
  if (!whole) {
    draw(cr, stage, nowMs, revision, layerEnd);
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
      reorderTarget(
          {0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)});
    }
    return;
  }
  reused_ = false;
  layerEnd = std::min(layerEnd, stage.size());
  if (!keepLayer(cr, stage, nowMs, revision, layerEnd)) {
    renderer_.draw(cr, stage, nowMs);
    reorderTarget(*whole);
    return;
  }
  if (key_.left != whole->left || key_.top != whole->top || key_.width != whole->width ||
      key_.height != whole->height) {
    composeOnto(cr, stage, nowMs, layerEnd);
    reorderTarget(*whole);
    return;
  }
  // The kept layer is the target's size, so every pixel is written by the one copy that
  // reorders it.
  const PixelBox over = inkOver(cr, stage, nowMs, layerEnd, *whole);
  cairo_surface_flush(target);
  cairo_surface_flush(layer_.get());
  unsigned char* to = cairo_image_surface_get_data(target);
  const std::size_t toStride = static_cast<std::size_t>(cairo_image_surface_get_stride(target));
  const unsigned char* from = cairo_image_surface_get_data(layer_.get());
  const std::size_t fromStride =
      static_cast<std::size_t>(cairo_image_surface_get_stride(layer_.get()));
  copyArgbWordsAsBytes(from, fromStride, to, toStride, whole->width, whole->height, order);
  cairo_surface_mark_dirty(target);
  if (over.width <= 0 || over.height <= 0) return;
  // Where the upper layer draws, Cairo blends over the kept words themselves, and the
  // result is reordered after.
  for (int row = over.top; row < over.top + over.height; ++row) {
    std::memcpy(to + row * toStride + over.left * 4, from + row * fromStride + over.left * 4,
                static_cast<std::size_t>(over.width) * 4);
  }
  cairo_surface_mark_dirty(target);
  renderer_.drawRange(cr, stage, layerEnd, stage.size(), nowMs);
  reorderTarget(over);
}

std::optional<LayeredFrame::PixelBox> LayeredFrame::wholeArgbImage(cairo_t* cr) {
  cairo_surface_t* target = cairo_get_group_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    return std::nullopt;
  }
  double dx = 0, dy = 0;
  cairo_surface_get_device_offset(target, &dx, &dy);
  const PixelBox whole{0, 0, cairo_image_surface_get_width(target),
                       cairo_image_surface_get_height(target)};
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
  cairo_restore(cr);
  const bool clipIsWhole = clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1 &&
                           clip->rectangles[0].x == 0 && clip->rectangles[0].y == 0 &&
                           clip->rectangles[0].width == whole.width &&
                           clip->rectangles[0].height == whole.height;
  cairo_rectangle_list_destroy(clip);
  if (dx != 0 || dy != 0 || !clipIsWhole) return std::nullopt;
  return whole;
}

LayeredFrame::PixelBox LayeredFrame::inkOver(cairo_t* cr, const Group& stage, double nowMs,
                                             std::size_t layerEnd, PixelBox whole) const {
  if (layerEnd >= stage.size()) return {};
  // The upper layer drawn once more, onto a surface that only keeps the calls, tells where
  // it leaves ink: Cairo's box for each call is rounded out to whole pixels, and a pixel more
  // on each side is taken for what antialiasing might reach.
  const cairo_rectangle_t bounds{0, 0, static_cast<double>(whole.width),
                                 static_cast<double>(whole.height)};
  const SurfaceHandle calls(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &bounds));
  {
    const ContextHandle callsCr(cairo_create(calls.get()));
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_set_matrix(callsCr.get(), &matrix);
    renderer_.drawRange(callsCr.get(), stage, layerEnd, stage.size(), nowMs);
    if (cairo_status(callsCr.get()) != CAIRO_STATUS_SUCCESS) return whole;
  }
  double x = 0, y = 0, width = 0, height = 0;
  cairo_recording_surface_ink_extents(calls.get(), &x, &y, &width, &height);
  if (cairo_surface_status(calls.get()) != CAIRO_STATUS_SUCCESS) return whole;
  if (!(width > 0 && height > 0)) return {};
  const double left = std::clamp(std::floor(x) - 1, 0.0, double(whole.width));
  const double top = std::clamp(std::floor(y) - 1, 0.0, double(whole.height));
  const double right = std::clamp(std::ceil(x + width) + 1, 0.0, double(whole.width));
  const double bottom = std::clamp(std::ceil(y + height) + 1, 0.0, double(whole.height));
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

}  // namespace chartview
