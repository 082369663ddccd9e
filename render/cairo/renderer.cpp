// Here: the state a frame starts from (operator, antialiasing, line caps and joins, unhinted
// font options) around one walk of the tree.

#include "render/cairo/renderer.h"

#include <cassert>
#include <new>

#include "render/cairo/allocation_faults.h"
#include "render/cairo/cairo_canvas.h"

namespace chartview {

CairoRenderer::CairoRenderer(const FontSet& fonts, RenderOptions options)
    : walk_(options), text_(fonts) {
  // Unhinted metrics keep the drawn advances equal to the measured ones.
  fontOptions_.reset(cairo_font_options_create());
  // Out of memory Cairo hands back its nil options, which every frame would then refuse.
  if (cairo_font_options_status(fontOptions_.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::bad_alloc();
  }
  cairo_font_options_set_hint_metrics(fontOptions_.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(fontOptions_.get(), CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(fontOptions_.get(), CAIRO_ANTIALIAS_GRAY);
  storeSpareCairoClips();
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
  const TextPainter::FrameHandle text = text_.startFrame();
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_font_options(cr, fontOptions_.get());
  CairoCanvas canvas(cr, text_, *text, sheets_);
  const LayerDependence dependence = walk_.draw(canvas, stage, first, last, nowMs);
  cairo_restore(cr);
  assert(cairo_status(cr) == CAIRO_STATUS_SUCCESS && "a frame left Cairo in an error state");
  return dependence;
}

}  // namespace chartview
