#pragma once

// Draws a display tree with Cairo: the walk over the tree (render/walk.h) onto a Cairo
// canvas. The tree knows nothing of Cairo.

#include <cairo.h>

#include <cstddef>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/image_sheets.h"
#include "render/cairo/text_painter.h"
#include "render/walk.h"

namespace chartview {

using RenderOptions = WalkOptions;

class CairoRenderer {
 public:
  // `fonts` measures the texts of the trees it draws and must outlive the renderer; the
  // renderer draws with the faces the set has at each frame. Throws std::bad_alloc when
  // FreeType or Cairo run out of memory, std::runtime_error when a built-in image sheet
  // cannot be loaded.
  explicit CairoRenderer(const FontSet& fonts, RenderOptions options = {});
  ~CairoRenderer();
  CairoRenderer(const CairoRenderer&) = delete;
  CairoRenderer& operator=(const CairoRenderer&) = delete;

  // Clears the target to transparent and draws the tree, antialiased, in content
  // coordinates under the context's current transform. The context's state is left as it
  // was. `nowMs` chooses the frames of the sprites.
  void draw(cairo_t* cr, const Group& stage, double nowMs) const;
  // Draws the stage's top-level children from `first` up to `last` over what the target
  // already holds, as `draw` would draw them: a frame drawn as layers, one range after the
  // other onto a cleared target, is the frame `draw` gives.
  LayerDependence drawRange(cairo_t* cr, const Group& stage, std::size_t first, std::size_t last,
                            double nowMs) const;

  const ImageSheets& sheets() const { return sheets_; }

 private:
  DrawingWalk walk_;
  TextPainter text_;
  FontOptionsHandle fontOptions_;
  ImageSheets sheets_;
};

}  // namespace chartview
