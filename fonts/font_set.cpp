#include "fonts/font_set.h"

#include <ft2build.h>

#include "fonts/utf8.h"
#include FT_FREETYPE_H

#include <array>
#include <cstdlib>
#include <stdexcept>

namespace chartview {

struct FontSet::Face {
  FT_Face face = nullptr;
  double unitsPerEm = 1;
  double ascender = 0, descender = 0;
  // Characters looked up once each. Labels are nearly all Latin-1, which a table answers
  // without hashing; an entry with a negative advance is one not looked up yet.
  static constexpr char32_t kTableSize = 256;
  mutable std::array<FontGlyph, kTableSize> table;
  mutable std::unordered_map<char32_t, FontGlyph> others;

  Face() { table.fill({0, -1}); }

  FontGlyph load(char32_t cp) const {
    FontGlyph g{FT_Get_Char_Index(face, cp), 0};
    if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
      g.advanceUnits = static_cast<double>(face->glyph->advance.x);
    }
    return g;
  }

  const FontGlyph& glyphOf(char32_t cp) const {
    if (cp < kTableSize) {
      FontGlyph& g = table[cp];
      if (g.advanceUnits < 0) g = load(cp);
      return g;
    }
    const auto it = others.find(cp);
    if (it != others.end()) return it->second;
    return others.emplace(cp, load(cp)).first->second;
  }
};

std::string FontSet::fontPath(FontKind font) {
  std::string dir = "/usr/share/fonts/truetype/dejavu";
  if (const char* custom = std::getenv("CHARTVIEW_FONT_DIR")) dir = custom;
  return dir + (font == FontKind::Bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
}

FontSet::FontSet() {
  if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType failed to start");
  const auto load = [this](FontKind kind) {
    auto f = std::make_unique<Face>();
    const std::string path = fontPath(kind);
    if (FT_New_Face(library_, path.c_str(), 0, &f->face) != 0) {
      throw std::runtime_error("cannot load font " + path + " (install fonts-dejavu-core)");
    }
    f->unitsPerEm = f->face->units_per_EM;
    f->ascender = f->face->ascender;
    f->descender = f->face->descender;
    return f;
  };
  try {
    regular_ = load(FontKind::Regular);
    bold_ = load(FontKind::Bold);
  } catch (...) {
    if (regular_) FT_Done_Face(regular_->face);
    FT_Done_FreeType(library_);
    throw;
  }
}

FontSet::~FontSet() {
  FT_Done_Face(regular_->face);
  FT_Done_Face(bold_->face);
  FT_Done_FreeType(library_);
}

const FontSet::Face& FontSet::faceOf(FontKind font) const {
  return font == FontKind::Bold ? *bold_ : *regular_;
}

FT_Face FontSet::face(FontKind font) const {
  return faceOf(font).face;
}

double FontSet::ascent(FontKind font) const {
  const Face& f = faceOf(font);
  return f.ascender / f.unitsPerEm;
}

FontGlyph FontSet::glyph(char32_t codepoint, FontKind font) const {
  return faceOf(font).glyphOf(codepoint);
}

double FontSet::unitsPerEm(FontKind font) const {
  return faceOf(font).unitsPerEm;
}

TextSize FontSet::measure(std::string_view text, FontKind font, double size) const {
  const Face& f = faceOf(font);
  double units = 0;
  for (std::size_t i = 0; i < text.size();) {
    // ASCII decodes to itself: no call into the decoder for the usual label.
    const auto byte = static_cast<unsigned char>(text[i]);
    char32_t cp = byte;
    if (byte < 0x80) {
      ++i;
    } else {
      cp = nextCodepoint(text, i);
    }
    units += f.glyphOf(cp).advanceUnits;
  }
  const double scale = size / f.unitsPerEm;
  return {units * scale, (f.ascender - f.descender) * scale};
}

}  // namespace chartview
