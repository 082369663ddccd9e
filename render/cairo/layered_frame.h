#pragma once

// Frames drawn as two layers: the lower one, the chart, kept as pixels from frame to frame
// while nothing in it changes, and the upper one, the pointer line that follows the finger,
// drawn afresh over it. A finger sliding over a chart of a million bars then costs a copy
// of the kept pixels and one line a frame, not the chart.
//
// The caller passes a revision number of the lower layer that changes whenever anything in
// it changed (the stage's change tracking gives one: see app/chart_layer.h). Changes of the
// target's pixel grid are seen here.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/display.h"
#include "platform/pixel_order.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/renderer.h"

namespace chartview {

class LayeredFrame {
 public:
  // `renderer` must outlive the frame.
  explicit LayeredFrame(const CairoRenderer& renderer) : renderer_(renderer) {}

  // Draws the stage into the context as CairoRenderer::draw does, to the same pixels. The
  // stage's first `layerEnd` top-level children make the lower layer; it is drawn again
  // only when `revision` or `layerEnd` differ from the last frame's, when the target's
  // size, transform or clip box differ, or when it shows something that moves by itself (a
  // playing sprite). Targets other than image surfaces are drawn whole every time.
  void draw(cairo_t* cr, const Group& stage, double nowMs, std::uint64_t revision,
            std::size_t layerEnd);
  // As draw, and the target's pixels left as bytes in `order`. Where the target is a whole
  // ARGB image surface, the kept layer is reordered as it is copied in and only the pixels
  // the upper layer reaches are reordered again after it; elsewhere the frame drawn is
  // reordered in place.
  void drawAsBytes(cairo_t* cr, const Group& stage, double nowMs, std::uint64_t revision,
                   std::size_t layerEnd, PixelBytes order);
  // Drops the kept layer: the next frame draws it again.
  void forget();
  // Whether the last frame took the lower layer as it was kept.
  bool reusedLayer() const { return reused_; }

 private:
  struct Key {
    std::uint64_t revision = 0;
    std::size_t layerEnd = 0;
    const Group* stage = nullptr;
    cairo_matrix_t matrix{};
    int left = 0, top = 0, width = 0, height = 0;  // the clip's box in device pixels
    bool operator==(const Key& other) const;
  };

  struct PixelBox {
    int left = 0, top = 0, width = 0, height = 0;
  };

  // Brings the kept layer up to date for the target, drawing it again where it cannot serve.
  // False where the frame cannot be split into layers: the layer is then dropped.
  bool keepLayer(cairo_t* cr, const Group& stage, double nowMs, std::uint64_t revision,
                 std::size_t layerEnd);
  // Copies the kept layer into the target and draws the children from `layerEnd` on over it.
  void composeOnto(cairo_t* cr, const Group& stage, double nowMs, std::size_t layerEnd) const;
  // The target's pixels when it is an ARGB image with nothing but its own bounds for a
  // clip and no device offset: the frame then covers every pixel of it.
  static std::optional<PixelBox> wholeArgbImage(cairo_t* cr);
  // The pixels the stage's children from `layerEnd` on can reach, within `whole`.
  PixelBox inkOver(cairo_t* cr, const Group& stage, double nowMs, std::size_t layerEnd,
                   PixelBox whole) const;

  const CairoRenderer& renderer_;
  SurfaceHandle layer_;
  Key key_;
  bool moving_ = false;  // the kept layer shows a playing sprite
  bool reused_ = false;
};

}  // namespace chartview
