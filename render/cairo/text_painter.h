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

namespace chartview {

class TextPainter {
 public:
  // What drawing texts keeps through one frame.
  class Frame;
  struct FrameRelease {
    void operator()(Frame* frame) const;
  };
  using FrameHandle = std::unique_ptr<Frame, FrameRelease>;
  using Children = std::span<const std::unique_ptr<DisplayObject>>;

  // `fonts` must outlive the painter.
  explicit TextPainter(const FontSet& fonts);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  FrameHandle startFrame() const;
  // A stretch of sibling texts begins. Within it, a text that would start less than a device
  // pixel across and down from the last one drawn in the same font, size and colour is left
  // out: labels packed denser than the pixels only redraw the band they blur into. The first
  // of a stretch, and texts a pixel or more apart, are all drawn.
  static void startStretch(Frame& frame);
  // Draws the run of texts among `children` that starts at `first` with one glyph call per
  // face; returns where the run ends. `visible` is the part of user space Cairo may show.
  std::size_t drawRun(cairo_t* cr, Children children, std::size_t first, const Box& visible,
                      Frame& frame) const;
  // A text on its own, always drawn.
  void draw(cairo_t* cr, const Text& text, const Box& visible, Frame& frame) const;

 private:
  struct Faces;
  void addGlyphs(cairo_t* cr, const Text& text, const Box& visible, Frame& frame) const;
  void showGlyphs(cairo_t* cr, const Text& style, Frame& frame) const;

  const FontSet& fonts_;
  std::unique_ptr<Faces> faces_;
};

}  // namespace chartview
