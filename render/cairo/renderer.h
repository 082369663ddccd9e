#pragma once

// Draws a display tree with Cairo. The tree knows nothing of Cairo; this is the only place
// where display objects become pixels (or SVG).

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/image_sheets.h"
#include "render/cairo/text_painter.h"

namespace chartview {

struct RenderOptions {
  // Runs of rectangles thinner than a device pixel are drawn merged per pixel column (see
  // column_merge.h); off, each is drawn on its own.
  bool mergeThinRects = true;
};

// What drawing a part of the stage depended on besides the tree.
struct LayerDependence {
  bool time = false;  // a playing sprite was drawn: the picture changes with the clock
};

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
  struct Frame;
  void drawObject(cairo_t* cr, const DisplayObject& object, const Frame& frame) const;
  using Children = std::span<const std::unique_ptr<DisplayObject>>;
  void drawGroup(cairo_t* cr, const Group& group, Children children, const Frame& frame) const;
  void drawChildren(cairo_t* cr, Children children, const Frame& frame) const;
  void drawStage(cairo_t* cr, const Group& stage, std::size_t first, std::size_t last,
                 const Frame& frame) const;
  void drawRect(cairo_t* cr, const RectShape& rect, const Frame& frame) const;
  void drawStrip(cairo_t* cr, const RectStrip& strip, const Frame& frame) const;
  void drawLine(cairo_t* cr, const Line& line, const Frame& frame) const;
  void drawSprite(cairo_t* cr, const Sprite& sprite, const Frame& frame) const;

  RenderOptions options_;
  TextPainter text_;
  FontOptionsHandle fontOptions_;
  ImageSheets sheets_;
};

}  // namespace chartview
