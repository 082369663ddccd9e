// Here: each drawing call made through the out-of-memory check, and gradient fills painted
// through their coverage on pixel targets, where Cairo 1.16's own fill could corrupt the heap.

#include "render/cairo/cairo_canvas.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "render/cairo/allocation_faults.h"
#include "render/cairo/cairo_handles.h"

namespace chartview {

namespace {

void setColor(cairo_t* cr, const Color& c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(static_cast<double>(c.a), 0.0, 1.0) * alpha);
}

void addStop(cairo_pattern_t* pattern, double offset, const Color& c, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b,
                                    std::clamp(static_cast<double>(c.a), 0.0, 1.0) * alpha);
}

}  // namespace

void CairoCanvas::save() {
  throwIfAllocationFailed([&] { cairo_save(cr_); });
}

void CairoCanvas::restore() {
  throwIfAllocationFailed([&] { cairo_restore(cr_); });
}

void CairoCanvas::translate(double x, double y) {
  cairo_translate(cr_, x, y);
}

void CairoCanvas::clipRect(const Box& box) {
  throwIfAllocationFailed([&] {
    cairo_rectangle(cr_, box.xMin, box.yMin, box.width(), box.height());
    cairo_clip(cr_);
  });
}

Box CairoCanvas::visibleBox() const {
  // Cairo gives the clip's box rounded out to whole device pixels, so that shapes cut down
  // to it still cover every pixel they touch.
  Box b;
  cairo_clip_extents(cr_, &b.xMin, &b.yMin, &b.xMax, &b.yMax);
  return b;
}

std::optional<DeviceMapping> CairoCanvas::deviceMapping() const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  if (m.xy != 0 || m.yx != 0 || m.xx == 0 || m.yy == 0) return std::nullopt;
  DeviceMapping mapping{m.xx, m.yy, m.x0, m.y0, {}};
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_clip_extents(cr_, &mapping.clip.xMin, &mapping.clip.yMin, &mapping.clip.xMax,
                     &mapping.clip.yMax);
  cairo_restore(cr_);
  return mapping;
}

bool CairoCanvas::holdsPixels() const {
  return cairo_surface_get_type(cairo_get_group_target(cr_)) == CAIRO_SURFACE_TYPE_IMAGE;
}

std::optional<bool> CairoCanvas::clipOnWholePixels() const {
  if (!holdsPixels()) return std::nullopt;
  // Cairo lists the clip as rectangles only when it lies on whole pixels; every clip here
  // is one box, cut from boxes by clipRect.
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr_);
  cairo_restore(cr_);
  std::optional<bool> onPixels;
  if (list->status == CAIRO_STATUS_NO_MEMORY) {
    cairo_rectangle_list_destroy(list);
    throw std::bad_alloc();
  }
  if (list->status == CAIRO_STATUS_SUCCESS && list->num_rectangles == 1) {
    onPixels = true;
  } else if (list->status == CAIRO_STATUS_CLIP_NOT_REPRESENTABLE) {
    onPixels = false;
  }
  cairo_rectangle_list_destroy(list);
  return onPixels;
}

void CairoCanvas::beginFade(double opacity) {
  throwIfAllocationFailed([&] {
    fades_.push_back(opacity);
    cairo_push_group(cr_);
  });
}

void CairoCanvas::endFade() {
  throwIfAllocationFailed([&] {
    cairo_pop_group_to_source(cr_);
    cairo_paint_with_alpha(cr_, fades_.back());
    fades_.pop_back();
  });
}

void CairoCanvas::fillBoxes(std::span<const Box> boxes, const Fill& fill) {
  throwIfAllocationFailed([&] {
    const Paint& paint = *fill.paint;
    if (paint.kind == Paint::Kind::Solid) {
      addBoxes(boxes);
      setColor(cr_, paint.top, fill.opacity);
      cairo_fill(cr_);
      return;
    }
    // Pixman takes a gradient's whole transformation with an offset that must fit an int, so
    // the pattern is placed from the fill's origin: a container set ten billion units off
    // (and its bars as far back) would otherwise leave Cairo out of memory.
    const Box& box = fill.gradientBox;
    const Box& origin = fill.origin;
    const PatternHandle gradient(
        cairo_pattern_create_linear(0, box.yMin - origin.yMin, 0, box.yMax - origin.yMin));
    cairo_matrix_t fromUser;
    cairo_matrix_init_translate(&fromUser, -origin.xMin, -origin.yMin);
    cairo_pattern_set_matrix(gradient.get(), &fromUser);
    addStop(gradient.get(), 0, paint.top, fill.opacity);
    addStop(gradient.get(), 1, paint.bottom, fill.opacity);
    if (holdsPixels() && fillThroughCoverage(boxes, gradient.get())) return;
    addBoxes(boxes);
    cairo_set_source(cr_, gradient.get());
    cairo_fill(cr_);
  });
}

void CairoCanvas::addBoxes(std::span<const Box> boxes) {
  for (const Box& b : boxes) cairo_rectangle(cr_, b.xMin, b.yMin, b.width(), b.height());
}

// The device box Cairo composites a fill of the boxes over: the boxes within the clip, rounded
// out to whole pixels.
Box CairoCanvas::fillsDeviceBox(std::span<const Box> boxes) {
  cairo_matrix_t user;
  cairo_get_matrix(cr_, &user);
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  Box clip, device;
  cairo_clip_extents(cr_, &clip.xMin, &clip.yMin, &clip.xMax, &clip.yMax);
  if (boxes.size() == 1) {
    // One box within the clip's whole pixels is the clip's box within its own.
    cairo_set_matrix(cr_, &user);
    addBoxes(boxes);
    cairo_identity_matrix(cr_);
    cairo_path_extents(cr_, &device.xMin, &device.yMin, &device.xMax, &device.yMax);
    device = {
        std::max(std::floor(device.xMin), clip.xMin), std::max(std::floor(device.yMin), clip.yMin),
        std::min(std::ceil(device.xMax), clip.xMax), std::min(std::ceil(device.yMax), clip.yMax)};
  } else {
    // Boxes are cut by the clip one by one, and Cairo's own clip of them gives their extent.
    // The clip's own pixels are clipped to first, which changes nothing drawn and leaves
    // Cairo a clip to intersect the boxes with: without one, it would allocate one in a step
    // that does not survive failing to.
    cairo_rectangle(cr_, clip.xMin, clip.yMin, clip.width(), clip.height());
    cairo_clip(cr_);
    cairo_set_matrix(cr_, &user);
    addBoxes(boxes);
    cairo_clip(cr_);
    cairo_identity_matrix(cr_);
    cairo_clip_extents(cr_, &device.xMin, &device.yMin, &device.xMax, &device.yMax);
  }
  cairo_restore(cr_);
  cairo_new_path(cr_);
  return device;
}

// Cairo 1.16 fills a shape with a pattern through a span renderer that, when it cannot
// allocate its row mask, releases the pattern twice and corrupts the heap. So the shape's
// coverage is filled first, in opaque white into an alpha group (which needs no row mask),
// and the pattern is painted through that coverage over whole pixels, a path that unwinds
// cleanly. The pixels are the same: the group holds the coverage the spans would carry, and
// the paint covers the device box the fill would, from whose centre Cairo places a pattern.
// Where the clip cuts that box within a pixel, Cairo's own fill composites through a mask of
// the clip instead of the span renderer, with other roundings: it is left to Cairo (false).
bool CairoCanvas::fillThroughCoverage(std::span<const Box> boxes, cairo_pattern_t* source) {
  cairo_matrix_t user;
  cairo_get_matrix(cr_, &user);
  const Box device = fillsDeviceBox(boxes);
  if (!(device.xMax > device.xMin && device.yMax > device.yMin)) return true;
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  cairo_rectangle(cr_, device.xMin, device.yMin, device.width(), device.height());
  cairo_clip(cr_);
  if (!clipOnWholePixels().value_or(false)) {
    cairo_restore(cr_);
    return false;
  }
  cairo_set_matrix(cr_, &user);
  cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
  addBoxes(boxes);
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_fill(cr_);
  const PatternHandle coverage(cairo_pop_group(cr_));
  cairo_set_source(cr_, source);
  cairo_mask(cr_, coverage.get());
  cairo_restore(cr_);
  return true;
}

void CairoCanvas::fillDeviceBoxes(std::span<const Box> boxes, const Rgba& colour) {
  throwIfAllocationFailed([&] {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    for (const Box& b : boxes) cairo_rectangle(cr_, b.xMin, b.yMin, b.width(), b.height());
    cairo_set_source_rgba(cr_, colour.red, colour.green, colour.blue, colour.alpha);
    cairo_fill(cr_);
    cairo_restore(cr_);
  });
}

void CairoCanvas::drawDeviceImage(const DeviceImage& image) {
  throwIfAllocationFailed([&] {
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // Cairo reads the pixels in place; they are not written through the surface.
    const SurfaceHandle surface(cairo_image_surface_create_for_data(
        const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(image.pixels)),
        CAIRO_FORMAT_ARGB32, image.width, image.height, static_cast<int>(image.stride * 4)));
    cairo_set_source_surface(cr_, surface.get(), image.left, image.top);
    cairo_rectangle(cr_, image.left, image.top, image.width, image.height);
    cairo_fill(cr_);
    // The pixels are the caller's again after the call: the context lets go of them first.
    cairo_set_source_rgba(cr_, 0, 0, 0, 0);
    cairo_restore(cr_);
  });
}

void CairoCanvas::strokeBox(const Box& box, double width, const Color& colour, double opacity) {
  throwIfAllocationFailed([&] {
    cairo_rectangle(cr_, box.xMin, box.yMin, box.width(), box.height());
    cairo_set_line_width(cr_, width);
    setColor(cr_, colour, opacity);
    cairo_stroke(cr_);
  });
}

void CairoCanvas::strokePolyline(std::span<const Point> points,
                                 std::span<const PolylinePiece> pieces, double width,
                                 const Color& colour, double opacity) {
  throwIfAllocationFailed([&] {
    for (const PolylinePiece& piece : pieces) {
      const Point& start = points[piece.first];
      cairo_move_to(cr_, start.x, start.y);
      for (std::size_t i = piece.first + 1; i < piece.first + piece.count; ++i) {
        cairo_line_to(cr_, points[i].x, points[i].y);
      }
    }
    cairo_set_line_width(cr_, width);
    setColor(cr_, colour, opacity);
    cairo_stroke(cr_);
  });
}

void CairoCanvas::drawTexts(std::span<const PlacedText> texts) {
  throwIfAllocationFailed([&] { text_.drawRun(cr_, texts, textFrame_); });
}

void CairoCanvas::drawSpriteFrame(std::string_view sheetName, int frame, double frameWidth,
                                  double frameHeight, const Box& box, double opacity) {
  throwIfAllocationFailed([&] {
    cairo_surface_t* sheet = sheets_.find(sheetName);
    if (!sheet) return;
    const double left = (frame - 1) * frameWidth;
    if (frame < 1 || left + frameWidth > cairo_image_surface_get_width(sheet) ||
        frameHeight > cairo_image_surface_get_height(sheet)) {
      return;
    }
    // Cut the frame out of the sheet, so that smoothing at its edges never picks up pixels of
    // the neighbouring frames.
    const SurfaceHandle piece(
        cairo_surface_create_for_rectangle(sheet, left, 0, frameWidth, frameHeight));
    if (cairo_surface_status(piece.get()) != CAIRO_STATUS_SUCCESS) return;
    cairo_save(cr_);
    cairo_rectangle(cr_, box.xMin, box.yMin, box.width(), box.height());
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, piece.get(), box.xMin, box.yMin);
    cairo_paint_with_alpha(cr_, opacity);
    cairo_restore(cr_);
  });
}

}  // namespace chartview
