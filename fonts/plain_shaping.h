#pragma once

// Labels are mostly numbers: digits, signs and a point. Where a face's layout tables have
// no rule that reads those characters but kerning, and the face kerns none of the pairs a
// text has side by side, HarfBuzz can do nothing to the text but map each character to its
// glyph and advance by the glyph's width. Such a text is laid out here that way, at a small
// part of what shaping costs (a chart of a million bars has a quarter of a million such
// labels).

#include <array>
#include <cstdint>
#include <string_view>

#include "fonts/font_face.h"
#include "fonts/text_shaper.h"

typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;

namespace chartview {

class PlainShaping {
 public:
  // Works out which characters the face leaves alone. A character counts only when it is
  // printable ASCII of no script (so that it never starts a run of another script), the
  // face maps it to a base glyph, and no substitution or positioning the face applies to
  // such text reads its glyph, except pair adjustments (kerning), whose pairs are tried as
  // texts come. A face with tables that shape some other way (legacy kerning, Apple's
  // layout) has none; so has one whose tables could not be read whole.
  explicit PlainShaping(const FontFace& face);
  ~PlainShaping();
  PlainShaping(const PlainShaping&) = delete;
  PlainShaping& operator=(const PlainShaping&) = delete;

  // Lays the text out by its advances into `out`, as shapeText lays it out (as face number
  // `face`), and says so; false, with `out` untouched, when some character is not plain or
  // the face kerns two of them that stand side by side.
  bool shape(std::string_view text, std::uint32_t face, ShapedText& out) const;
  bool isPlain(char c) const;

 private:
  struct Glyph {
    bool plain = false;
    bool paired = false;  // some pair adjustment reads it
    unsigned index = 0;
    std::int32_t advance = 0;  // in font units
  };
  // Whether HarfBuzz leaves the two plain characters, side by side, where their advances
  // put them.
  bool apart(unsigned char a, unsigned char b) const;

  static constexpr unsigned kFirst = 0x20, kCount = 0x7F - kFirst;
  static constexpr std::uint8_t kUnknown = 0, kApart = 1, kMoved = 2;
  std::array<Glyph, 128> ascii_{};
  double unitsPerEm_;
  hb_font_t* font_ = nullptr;
  // What each pair of plain characters was found to do, and the scratch space to find it.
  mutable std::array<std::uint8_t, kCount * kCount> pairs_{};
  mutable hb_buffer_t* buffer_ = nullptr;
};

}  // namespace chartview
