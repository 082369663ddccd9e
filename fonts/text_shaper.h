#pragma once

// Shaping one line of text that may mix faces, scripts and directions into glyphs placed
// for a font size of 1. The font set chooses the faces; this file only shapes.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "fonts/font_face.h"

typedef struct hb_buffer_t hb_buffer_t;

namespace chartview {

// A glyph placed by shaping, for a font size of 1: `x` from the text's left edge, `y` below
// its baseline.
struct ShapedGlyph {
  unsigned index = 0;      // the glyph within its face
  std::uint32_t face = 0;  // which face of the font set
  double x = 0, y = 0;
};

// A one-line text as it is drawn: its glyphs from left to right and its advance.
struct ShapedText {
  std::vector<ShapedGlyph> glyphs;
  double width = 0;
};

// Shapes `text` with HarfBuzz: each stretch of characters of one embedding level, one face
// and one script is shaped on its own (with the text around it as context, so Arabic joins
// across a change of face), and the stretches are laid out in their visual order.
// `faceOf[i]` is the face of character i, `levels[i]` its bidirectional level; `buffer` is
// scratch space.
ShapedText shapeText(std::u32string_view text, std::span<const std::uint32_t> faceOf,
                     std::span<const std::uint8_t> levels,
                     std::span<const std::unique_ptr<FontFace>> faces, hb_buffer_t* buffer);

}  // namespace chartview
