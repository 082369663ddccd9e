#pragma once

// Labels are mostly numbers: digits, signs and a point. When a face's layout tables have no
// rule that reads any of those characters, HarfBuzz can do nothing to them but map each to
// its glyph and advance by the glyph's width, so such a text is laid out here that way, at
// a small part of what shaping costs (a chart of a million bars has a quarter of a million
// such labels).

#include <array>
#include <cstdint>
#include <string_view>

#include "fonts/font_face.h"
#include "fonts/text_shaper.h"

typedef struct hb_font_t hb_font_t;
typedef struct hb_set_t hb_set_t;

namespace chartview {

class PlainShaping {
 public:
  // Works out which characters the face leaves alone. A character counts only when it is
  // printable ASCII of no script (so that it never starts a run of another script), the
  // face maps it, and no substitution or positioning the face applies to such text reads
  // its glyph before, in or after its input. A face with tables that shape some other way
  // (legacy kerning, Apple's layout) has none; so has one whose tables could not be read
  // whole.
  explicit PlainShaping(const FontFace& face);

  // Lays the text out by its advances into `out`, as shapeText lays it out (as face number
  // `face`), and says so; false, with `out` untouched, when some character is not plain.
  bool shape(std::string_view text, std::uint32_t face, ShapedText& out) const;
  bool isPlain(char c) const;

 private:
  struct Glyph {
    bool plain = false;
    unsigned index = 0;
    std::int32_t advance = 0;  // in font units
  };
  void leavePairsAlone(hb_font_t* font, const hb_set_t* paired);

  std::array<Glyph, 128> ascii_{};
  double unitsPerEm_;
};

}  // namespace chartview
