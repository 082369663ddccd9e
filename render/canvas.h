#pragma once

// The seam between the walk over a display tree and whatever puts the drawing on a target:
// Cairo's pixels and SVG, a host's own canvas through the C interface, a recording in tests.
//
// The walk works out everything that depends on the display tree and the target's pixel grid
// (what can show, which bars merge per pixel column, which packed labels are left out); a
// canvas only carries out the calls. Coordinates are in the canvas's current user space,
// which starts as the frame's content coordinates and moves with translate(); calls named
// "device" take the target's pixels instead, whatever the current user space.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/box.h"
#include "platform/color.h"
#include "platform/display.h"
#include "render/device_mapping.h"

namespace chartview {

// How a fill paints. A gradient runs vertically over `gradientBox` (its top edge in
// paint.top, its bottom edge in paint.bottom), whatever part of it is filled; `origin` is
// the corner that a raster canvas places the pattern from, so that its offsets stay small
// however far the box reaches.
struct Fill {
  const Paint* paint;  // never null; Solid or Gradient with finite colours
  double opacity;      // 0..1, times each colour's own alpha
  Box gradientBox;
  Box origin;
};

// A colour as a target takes it: straight components 0..1.
struct Rgba {
  double red = 0, green = 0, blue = 0, alpha = 0;
};

// Premultiplied pixels in the machine's 32-bit ARGB words (alpha in the top byte), valid
// during the call only, laid out at whole device pixels.
struct DeviceImage {
  const std::uint32_t* pixels;
  int width, height;
  std::size_t stride;  // in pixels
  double left, top;    // device pixels
};

// An image sheet's pixels as DeviceImage holds them, for canvases that take sprites' frames
// as images.
struct SheetPixels {
  const std::uint32_t* pixels;
  int width, height;
  std::size_t stride;  // in pixels
};

// A stretch of a polyline: `count` points from `first`, joined; stretches are not joined to
// each other.
struct PolylinePiece {
  std::size_t first, count;
};

// A text to draw where it was laid out: `box` is its measured box in user space.
struct PlacedText {
  const Text* text;
  Box box;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void translate(double x, double y) = 0;
  virtual void clipRect(const Box& box) = 0;
  // What can show, in user space: the box of the device pixels that the clip touches.
  virtual Box visibleBox() const = 0;
  // How user space lies on the pixels; none when rotated, skewed or flattened against them.
  virtual std::optional<DeviceMapping> deviceMapping() const = 0;
  // Whether the target keeps pixels, so that the walk may work out shared pixel columns
  // itself; a vector target leaves that to its viewer.
  virtual bool holdsPixels() const = 0;
  // Whether the boxes of one fillBoxes call are filled as one shape, their coverage added up
  // where they share a pixel; where not, the walk works out every pixel column that two
  // rectangles share itself (on a canvas that holds pixels).
  virtual bool fillsBoxesAsOneShape() const { return true; }
  // For a canvas that may take pixels the walk works out itself as Cairo's image target blends
  // them (walk_column_lines.cpp): whether its clip is one box on whole device pixels (true) or
  // one box with an edge within a pixel (false). None for every other canvas.
  virtual std::optional<bool> clipOnWholePixels() const { return std::nullopt; }
  // Whether the canvas shapes and draws texts with fonts of its own, so that which pixels a
  // text covers is its own to say and no order of texts among other shapes can be kept pixel
  // for pixel: the walk then draws shapes it merges under the texts among them.
  virtual bool drawsTextsWithItsOwnFonts() const { return false; }

  // Everything drawn until the matching endFade shows at `opacity` (below 1) as one layer.
  virtual void beginFade(double opacity) = 0;
  virtual void endFade() = 0;

  // The boxes filled as one shape: where two of them share a pixel their coverage adds up.
  virtual void fillBoxes(std::span<const Box> boxes, const Fill& fill) = 0;
  virtual void fillDeviceBoxes(std::span<const Box> boxes, const Rgba& colour) = 0;
  virtual void drawDeviceImage(const DeviceImage& image) = 0;
  // A rectangle's outline, centred on its edges, with mitred corners.
  virtual void strokeBox(const Box& box, double width, const Color& colour, double opacity) = 0;
  // Butt ends, mitred joins.
  virtual void strokePolyline(std::span<const Point> points, std::span<const PolylinePiece> pieces,
                              double width, const Color& colour, double opacity) = 0;
  // Texts of one font, size, colour and opacity, drawn as one: where their glyphs overlap,
  // a raster canvas covers the overlap once.
  virtual void drawTexts(std::span<const PlacedText> texts) = 0;
  // Frame `frame` (from 1) of the named sheet of frames of frameWidth x frameHeight laid in
  // one row, into `box`; a frame the sheet does not hold is left out.
  virtual void drawSpriteFrame(std::string_view sheet, int frame, double frameWidth,
                               double frameHeight, const Box& box, double opacity) = 0;

  // Around what changes together: a canvas that records may keep a layer while its
  // revision is unchanged.
  virtual void beginLayer(int /*layer*/, std::uint64_t /*revision*/) {}
  virtual void endLayer(int /*layer*/) {}
};

}  // namespace chartview
