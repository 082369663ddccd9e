#pragma once

// Text measured without any font library, for a library built without its renderer (no
// FreeType, HarfBuzz or FriBidi to shape with). The rule, per character of the UTF-8 text:
// - printable ASCII: the built-in system font's own advance width (Roboto Regular or Bold);
// - control characters: a space, as the shaped path draws them;
// - combining marks (U+0300-U+036F): nothing;
// - East Asian wide characters (Hangul Jamo, the CJK blocks and syllables, fullwidth forms)
//   and emoji: one em;
// - anything else: the mean advance of the font's digits and Latin letters.
// No kerning and no ligatures, so a text's width is within a few per cent of the shaped one
// for Latin text and numbers. The height is the built-in font's line height (ascent plus
// descent), as the shaped path gives it.

#include <string_view>

#include "platform/display.h"

namespace chartview {

class TextEstimate final : public TextMeasurer {
 public:
  TextSize measure(std::string_view text, FontKind font, double size) const override;
  // Distance from a text's top edge to its baseline, and from the baseline to its bottom
  // edge, for a font size of 1.
  static double ascent();
  static double descent();
  // The advance of one character, for a font size of 1.
  static double advance(char32_t c, FontKind font);
};

}  // namespace chartview
