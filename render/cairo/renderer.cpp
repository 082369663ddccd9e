#include "render/cairo/renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>
#include <vector>

#include "render/cairo/abutting_bars.h"
#include "render/cairo/column_merge.h"
#include "render/cairo/draw_checks.h"

namespace chartview {

using namespace drawing;

namespace {

void addStop(cairo_pattern_t* pattern, double offset, const Color& c, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b,
                                    std::clamp(static_cast<double>(c.a), 0.0, 1.0) * alpha);
}

// What Cairo may show in user space: the device-pixel box of the current clip, so that
// shapes cut down to it still cover every pixel they touch.
Box clipExtents(cairo_t* cr) {
  Box b;
  cairo_clip_extents(cr, &b.xMin, &b.yMin, &b.xMax, &b.yMax);
  return b;
}

}  // namespace

struct CairoRenderer::Frame {
  Box visible;  // in the current user space; objects wholly outside it are not drawn
  double nowMs;
  LayerDependence* dependence;
  TextPainter::Frame* text;
};

CairoRenderer::CairoRenderer(const FontSet& fonts, RenderOptions options)
    : options_(options), text_(fonts) {
  // Unhinted metrics keep the drawn advances equal to the measured ones.
  fontOptions_.reset(cairo_font_options_create());
  cairo_font_options_set_hint_metrics(fontOptions_.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fontOptions_.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(fontOptions_.get(), CAIRO_ANTIALIAS_GRAY);
}

CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::draw(cairo_t* cr, const Group& stage, double nowMs) const {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_paint(cr);
  cairo_restore(cr);
  drawRange(cr, stage, 0, stage.size(), nowMs);
}

LayerDependence CairoRenderer::drawRange(cairo_t* cr, const Group& stage, std::size_t first,
                                         std::size_t last, double nowMs) const {
  LayerDependence dependence;
  const TextPainter::FrameHandle text = text_.startFrame();
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_font_options(cr, fontOptions_.get());
  drawStage(cr, stage, first, last, Frame{clipExtents(cr), nowMs, &dependence, text.get()});
  cairo_restore(cr);
  assert(cairo_status(cr) == CAIRO_STATUS_SUCCESS && "a frame left Cairo in an error state");
  return dependence;
}

void CairoRenderer::drawStage(cairo_t* cr, const Group& stage, std::size_t first, std::size_t last,
                              const Frame& frame) const {
  last = std::min(last, stage.size());
  if (first >= last) return;
  if (!allFinite(stage.x, stage.y, stage.anchorX, stage.anchorY, stage.alpha)) return;
  if (!(stage.alpha > 0)) return;
  drawGroup(cr, stage, stage.children().subspan(first, last - first), frame);
}

void CairoRenderer::drawObject(cairo_t* cr, const DisplayObject& object, const Frame& frame) const {
  if (!allFinite(object.x, object.y, object.anchorX, object.anchorY, object.alpha)) return;
  if (!(object.alpha > 0)) return;
  switch (object.kind()) {
    case ObjectKind::Group:
    case ObjectKind::Container: {
      const auto& group = static_cast<const Group&>(object);
      drawGroup(cr, group, group.children(), frame);
      break;
    }
    case ObjectKind::Rect:
      drawRect(cr, static_cast<const Rect&>(object).shape(), frame);
      break;
    case ObjectKind::RectStrip:
      drawStrip(cr, static_cast<const RectStrip&>(object), frame);
      break;
    case ObjectKind::Line:
      drawLine(cr, static_cast<const Line&>(object), frame);
      break;
    case ObjectKind::Text:
      text_.draw(cr, static_cast<const Text&>(object), frame.visible, *frame.text);
      break;
    case ObjectKind::Sprite:
      drawSprite(cr, static_cast<const Sprite&>(object), frame);
      break;
  }
}

void CairoRenderer::drawGroup(cairo_t* cr, const Group& group, Children children,
                              const Frame& frame) const {
  if (children.empty()) return;
  const Point origin = group.childOrigin();
  if (!allFinite(origin.x, origin.y)) return;
  cairo_save(cr);
  Box visible = frame.visible;
  if (group.kind() == ObjectKind::Container) {
    const Box box = group.localBox();
    if (!isFinite(box) || box.width() <= 0 || box.height() <= 0 || !overlaps(box, visible)) {
      cairo_restore(cr);
      return;
    }
    cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
    cairo_clip(cr);
    visible = clipExtents(cr);
  }
  const double alpha = opacity(group.alpha);
  const bool layered = alpha < 1;
  if (layered) cairo_push_group(cr);
  cairo_translate(cr, origin.x, origin.y);
  const Frame inner{visible.offset(-origin.x, -origin.y), frame.nowMs, frame.dependence,
                    frame.text};
  drawChildren(cr, children, inner);
  if (layered) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

namespace {

// A rectangle that the column merge can take: one drawRect would draw, or skip for its
// alpha, with finite values throughout.
bool mergeable(const RectShape& rect, const ColumnMerge& merge) {
  return allFinite(rect.x, rect.y, rect.anchorX, rect.anchorY, rect.alpha, rect.width, rect.height,
                   rect.strokeWidth) &&
         merge.thin(rect);
}

const Rect* mergeCandidate(const DisplayObject& object, const ColumnMerge& merge) {
  if (object.kind() != ObjectKind::Rect) return nullptr;
  const auto& rect = static_cast<const Rect&>(object);
  return mergeable(rect.shape(), merge) ? &rect : nullptr;
}

}  // namespace

void CairoRenderer::drawChildren(cairo_t* cr, Children children, const Frame& frame) const {
  // The merge needs the device mapping, worked out only once a group holds two rectangles.
  std::optional<ColumnMerge> merge;
  std::optional<AbuttingBars> abutting;
  bool mappingTried = false;
  const std::size_t count = children.size();
  bool inTexts = false;  // within a stretch of sibling texts
  const auto abuttingCandidate = [&](std::size_t i) -> const Rect* {
    if (!abutting || children[i]->kind() != ObjectKind::Rect) return nullptr;
    const auto& rect = static_cast<const Rect&>(*children[i]);
    const RectShape shape = rect.shape();
    return allFinite(shape.x, shape.y, shape.anchorX, shape.anchorY, shape.alpha, shape.width,
                     shape.height, shape.strokeWidth) &&
                   abutting->takes(shape)
               ? &rect
               : nullptr;
  };
  for (std::size_t i = 0; i < count;) {
    const DisplayObject& child = *children[i];
    if (child.kind() == ObjectKind::Text) {
      if (!inTexts) TextPainter::startStretch(*frame.text);
      inTexts = true;
      i = text_.drawRun(cr, children, i, frame.visible, *frame.text);
      continue;
    }
    inTexts = false;
    if (!mappingTried && i + 1 < count && child.kind() == ObjectKind::Rect &&
        children[i + 1]->kind() == ObjectKind::Rect) {
      if (options_.mergeThinRects) merge = ColumnMerge::under(cr);
      abutting = AbuttingBars::under(cr, frame.visible);
      mappingTried = true;
    }
    // Neighbours of a pixel or wider are drawn together, so that their edges meet.
    if (i + 1 < count && abuttingCandidate(i) && abuttingCandidate(i + 1)) {
      for (; i < count; ++i) {
        const Rect* rect = abuttingCandidate(i);
        if (!rect) break;
        if (rect->alpha > 0) abutting->add(rect->shape(), opacity(rect->alpha));
      }
      abutting->draw(cr);
      continue;
    }
    // A single thin rectangle is drawn as it is; from two on they are merged.
    if (!merge || i + 1 == count || !mergeCandidate(child, *merge) ||
        !mergeCandidate(*children[i + 1], *merge)) {
      drawObject(cr, child, frame);
      ++i;
      continue;
    }
    // One pass over the run, with the rectangles ahead on their way from memory.
    for (; i < count; ++i) {
      prefetchAhead(children, i);
      const Rect* rect = mergeCandidate(*children[i], *merge);
      if (!rect) break;
      if (rect->alpha > 0) merge->add(rect->shape(), opacity(rect->alpha));
    }
    merge->draw(cr);
  }
}

// As drawChildren does for sibling rectangles: a run of two or more thin ones is merged,
// a run of two or more of a pixel or wider is drawn with their edges meeting, and the others
// are drawn one by one.
void CairoRenderer::drawStrip(cairo_t* cr, const RectStrip& strip, const Frame& frame) const {
  const std::size_t count = strip.size();
  std::optional<ColumnMerge> merge;
  std::optional<AbuttingBars> abutting;
  if (count > 1) {
    if (options_.mergeThinRects) merge = ColumnMerge::under(cr);
    abutting = AbuttingBars::under(cr, frame.visible);
  }
  // drawObject found the strip's own numbers finite: a rectangle's own are what is left.
  const auto finiteAt = [&](std::size_t i) {
    const RectShape r = strip.at(i);
    return allFinite(r.x, r.width, r.height);
  };
  const auto thinAt = [&](std::size_t i) {
    return merge && finiteAt(i) && merge->thin(strip.at(i));
  };
  const auto wideAt = [&](std::size_t i) {
    return abutting && finiteAt(i) && abutting->takes(strip.at(i));
  };
  const double alpha = opacity(strip.alpha);
  for (std::size_t i = 0; i < count;) {
    if (i + 1 < count && wideAt(i) && wideAt(i + 1)) {
      for (; i < count && wideAt(i); ++i) abutting->add(strip.at(i), alpha);
      abutting->draw(cr);
      continue;
    }
    if (i + 1 == count || !thinAt(i) || !thinAt(i + 1)) {
      drawRect(cr, strip.at(i), frame);
      ++i;
      continue;
    }
    i = merge->addThinRun(strip, i, alpha);
    merge->draw(cr);
  }
}

void CairoRenderer::drawRect(cairo_t* cr, const RectShape& rect, const Frame& frame) const {
  if (!allFinite(rect.width, rect.height, rect.strokeWidth)) return;
  const Box box = rect.box();
  if (!isFinite(box)) return;
  const double halfStroke = rect.strokeWidth > 0 ? rect.strokeWidth / 2.0 : 0.0;
  if (!overlaps(grown(box, halfStroke + 1), frame.visible)) return;
  const double alpha = opacity(rect.alpha);
  const Paint& fill = *rect.fill;

  if (fill.kind != Paint::Kind::None && box.width() > 0 && box.height() > 0 && isFinite(fill.top) &&
      isFinite(fill.bottom)) {
    // Only the part that can show goes to Cairo: a bar may reach far beyond its container.
    const Box shown = intersection(box, frame.visible);
    cairo_rectangle(cr, shown.xMin, shown.yMin, shown.width(), shown.height());
    if (fill.kind == Paint::Kind::Solid) {
      setColor(cr, fill.top, alpha);
      cairo_fill(cr);
    } else {
      // Top and bottom are the edges on screen, whichever way a negative height spans.
      // Pixman takes a gradient's whole transformation with an offset that must fit an int,
      // so the pattern is placed from the shown corner: a container set ten billion units
      // off (and its bars as far back) would otherwise leave Cairo out of memory.
      const PatternHandle gradient(
          cairo_pattern_create_linear(0, box.yMin - shown.yMin, 0, box.yMax - shown.yMin));
      cairo_matrix_t fromUser;
      cairo_matrix_init_translate(&fromUser, -shown.xMin, -shown.yMin);
      cairo_pattern_set_matrix(gradient.get(), &fromUser);
      addStop(gradient.get(), 0, fill.top, alpha);
      addStop(gradient.get(), 1, fill.bottom, alpha);
      cairo_set_source(cr, gradient.get());
      cairo_fill(cr);
    }
  }

  if (rect.strokeWidth > 0 && isFinite(rect.strokeColor)) {
    cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
    cairo_set_line_width(cr, rect.strokeWidth);
    setColor(cr, rect.strokeColor, alpha);
    cairo_stroke(cr);
  }
}

void CairoRenderer::drawLine(cairo_t* cr, const Line& line, const Frame& frame) const {
  const auto points = line.points();
  if (points.size() < 2 || !allFinite(line.strokeWidth) || !(line.strokeWidth > 0) ||
      !isFinite(line.strokeColor)) {
    return;
  }
  for (const Point p : points) {
    if (!allFinite(p.x, p.y)) return;
  }
  // A miter reaches at most five widths beyond its corner (Cairo's miter limit is 10).
  const double margin = 5.0 * line.strokeWidth + 1;
  if (!overlaps(grown(line.localBox(), margin), frame.visible)) return;
  // Each segment is cut to the visible box grown by that margin: what lies beyond it cannot
  // show, and a point far out (a line graph zoomed or extended a long way) would leave the
  // range of Cairo's fixed-point coordinates and be drawn wrong.
  const Box reach = grown(frame.visible, margin);
  bool open = false;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const std::optional<Segment> piece = clipSegment({points[i - 1], points[i]}, reach);
    if (!piece) {
      open = false;
      continue;
    }
    const bool joined =
        open && piece->from.x == points[i - 1].x && piece->from.y == points[i - 1].y;
    if (!joined) cairo_move_to(cr, piece->from.x, piece->from.y);
    cairo_line_to(cr, piece->to.x, piece->to.y);
    // The next segment joins this one only where this one was not cut at its end.
    open = piece->to.x == points[i].x && piece->to.y == points[i].y;
  }
  cairo_set_line_width(cr, line.strokeWidth);
  setColor(cr, line.strokeColor, opacity(line.alpha));
  cairo_stroke(cr);
}

void CairoRenderer::drawSprite(cairo_t* cr, const Sprite& sprite, const Frame& frame) const {
  cairo_surface_t* sheet = sheets_.find(sprite.sheet());
  const double width = sprite.frameWidth(), height = sprite.frameHeight();
  if (!sheet || !allFinite(width, height, frame.nowMs) || !(width > 0) || !(height > 0)) return;
  const Box box = sprite.localBox();
  if (!isFinite(box) || !overlaps(box, frame.visible)) return;
  if (sprite.playing()) frame.dependence->time = true;
  const int index = sprite.frameAt(frame.nowMs);
  const double left = (index - 1) * width;
  if (index < 1 || left + width > cairo_image_surface_get_width(sheet) ||
      height > cairo_image_surface_get_height(sheet)) {
    return;
  }
  // Cut the frame out of the sheet, so that smoothing at its edges never picks up pixels of
  // the neighbouring frames.
  const SurfaceHandle piece(cairo_surface_create_for_rectangle(sheet, left, 0, width, height));
  if (cairo_surface_status(piece.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_save(cr);
  cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, piece.get(), box.xMin, box.yMin);
  cairo_paint_with_alpha(cr, opacity(sprite.alpha));
  cairo_restore(cr);
}

}  // namespace chartview
