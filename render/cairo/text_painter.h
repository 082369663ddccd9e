#pragma once

// Draws display texts with Cairo, glyph for glyph as the font set shaped and measured them.

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "render/cairo/cairo_handles.h"
#include "render/canvas.h"

namespace chartview {

class TextPainter {
 public:
  // What drawing texts keeps through one frame.
  class Frame;
  struct FrameRelease {
    void operator()(Frame* frame) const;
  };
  using FrameHandle = std::unique_ptr<Frame, FrameRelease>;

  // `fonts` must outlive the painter.
  explicit TextPainter(const FontSet& fonts);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  FrameHandle startFrame() const;
  // Draws texts of one font, size and colour with one glyph call per face: where their
  // glyphs overlap, the overlap is covered once.
  void drawRun(cairo_t* cr, std::span<const PlacedText> texts, Frame& frame) const;

 private:
  struct Faces;
  void addGlyphs(const PlacedText& placed, Frame& frame) const;
  void showGlyphs(cairo_t* cr, const Text& style, Frame& frame) const;

  const FontSet& fonts_;
  std::unique_ptr<Faces> faces_;
};

}  // namespace chartview
