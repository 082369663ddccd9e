// Here: reading a font file whole, opening a face from memory or from disk, and holding the
// tables HarfBuzz loads to what FreeType finds in the same file, since out of memory
// HarfBuzz keeps empty ones without a word.

#include "fonts/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>
#include <sys/stat.h>

#include <cstdio>
#include <new>

#include "fonts/plain_shaping.h"

namespace chartview {

FontFile::FontFile(std::vector<unsigned char> owned, std::string name)
    : owned_(std::move(owned)), bytes_(owned_), name_(std::move(name)) {}

std::shared_ptr<const FontFile> FontFile::read(const std::string& path) {
  // A regular file only: a device or a pipe could be read without end.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw FontError("cannot use font " + path + ": not a file that can be read");
  }
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) throw FontError("cannot use font " + path + ": not a file that can be read");
  std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), in);
  std::fclose(in);
  if (got != bytes.size()) throw FontError("cannot use font " + path + ": the file changed size");
  return std::shared_ptr<const FontFile>(new FontFile(std::move(bytes), path));
}

std::string FontSource::describe() const {
  if (file) return file->name();
  return index == 0 ? path : path + " (face " + std::to_string(index) + ")";
}

int openFace(FT_Library library, const FontSource& source, FT_Face* face) {
  if (source.file) {
    const std::span<const unsigned char> bytes = source.file->bytes();
    return FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()),
                              source.index, face);
  }
  return FT_New_Face(library, source.path.c_str(), source.index, face);
}

namespace {

// HarfBuzz builds its function tables once per process on first use and, out of memory,
// keeps empty ones for good: every font made after would find no glyph. They are built
// while the library loads, before any call of the host can fail an allocation.
const bool kHarfBuzzTablesBuilt = [] {
  hb_font_destroy(hb_font_create(hb_face_get_empty()));
  return hb_unicode_funcs_get_default() != hb_unicode_funcs_get_empty();
}();

// HarfBuzz out of memory hands back its empty objects, which shape every text to nothing:
// that is a failed allocation, not a font without glyphs. None when memory runs out.
hb_font_t* createShaper(FT_Face face, const FontSource& source) {
  hb_face_t* hbFace = nullptr;
  if (source.file) {
    // Straight from the bytes in memory: HarfBuzz reads the tables where they lie.
    const std::span<const unsigned char> bytes = source.file->bytes();
    hb_blob_t* blob = hb_blob_create_or_fail(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<unsigned>(bytes.size()),
                                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    if (blob) {
      hbFace = hb_face_create(blob, static_cast<unsigned>(source.index));
      hb_blob_destroy(blob);
    }
  } else {
    hbFace = hb_ft_face_create_referenced(face);
  }
  if (!hbFace || hbFace == hb_face_get_empty()) return nullptr;
  hb_font_t* font = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  if (font == hb_font_get_empty()) return nullptr;
  hb_font_make_immutable(font);
  return font;
}

bool fileHasTable(FT_Face face, hb_tag_t tag) {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

// HarfBuzz loads a face's tables on first use and, out of memory, keeps an empty table for
// good, so that the face shapes without its substitutions, positions or glyphs and says
// nothing. The tables shaping reads are loaded here, and each is held to what FreeType
// finds in the same file.
bool tablesAsInFile(FT_Face face, hb_font_t* font) {
  hb_face_t* hbFace = hb_font_get_face(font);
  const struct {
    hb_tag_t tag;
    bool loaded;
  } tables[] = {
      {HB_TAG('G', 'S', 'U', 'B'), static_cast<bool>(hb_ot_layout_has_substitution(hbFace))},
      {HB_TAG('G', 'P', 'O', 'S'), static_cast<bool>(hb_ot_layout_has_positioning(hbFace))},
      {HB_TAG('G', 'D', 'E', 'F'), static_cast<bool>(hb_ot_layout_has_glyph_classes(hbFace))},
  };
  for (const auto& table : tables) {
    if (!table.loaded && fileHasTable(face, table.tag)) return false;
  }
  // The character map and the advances, on the first characters the file maps: the first
  // few may be controls that advance nothing.
  FT_UInt index = 0;
  FT_ULong codepoint = FT_Get_First_Char(face, &index);
  for (int tried = 0; index != 0 && tried < 64; ++tried) {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(font, static_cast<hb_codepoint_t>(codepoint), &glyph)) {
      return false;
    }
    const hb_position_t shaped = hb_font_get_glyph_h_advance(font, glyph);
    FT_Fixed advance = 0;
    if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0 && advance > 0) {
      return shaped == advance;  // both in font units: HarfBuzz's scale is the em's units
    }
    codepoint = FT_Get_Next_Char(face, codepoint, &index);
  }
  return true;
}

}  // namespace

FontFace::FontFace(FT_Library library, FontSource source) : source_(std::move(source)) {
  const FT_Error error = openFace(library, source_, &face_);
  // FreeType out of memory is reported as such, not as a font that cannot be loaded.
  if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
  const std::string name = source_.describe();
  if (error != 0) {
    face_ = nullptr;
    throw FontError("cannot use font " + name + ": not a font file");
  }
  // Sizes are worked out from font units, and characters found by their code point.
  if (!FT_IS_SCALABLE(face_) || face_->units_per_EM == 0) {
    FT_Done_Face(face_);
    throw FontError("cannot use font " + name + ": not a scalable font");
  }
  if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) {
    FT_Done_Face(face_);
    throw FontError("cannot use font " + name + ": no Unicode character map");
  }
  unitsPerEm_ = face_->units_per_EM;
  ascender_ = face_->ascender;
  descender_ = face_->descender;
  // HarfBuzz reads the layout tables through FreeType and measures with its own unhinted
  // metrics; its default scale is the face's units per em.
  // A first build whose tables disagree with the file is built once more: out of memory
  // the second one comes out whole, and a font whose tables HarfBuzz refuses refuses them
  // again, which is the font's own and kept.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (shaper_) hb_font_destroy(shaper_);
    shaper_ = createShaper(face_, source_);
    if (!shaper_) {
      FT_Done_Face(face_);
      throw std::bad_alloc();
    }
    if (tablesAsInFile(face_, shaper_)) break;
  }
}

FontFace::~FontFace() {
  hb_font_destroy(shaper_);
  FT_Done_Face(face_);
}

const PlainShaping& FontFace::plainShaping() const {
  if (!plainShaping_) plainShaping_ = std::make_unique<PlainShaping>(*this);
  return *plainShaping_;
}

bool FontFace::covers(char32_t codepoint) const {
  return FT_Get_Char_Index(face_, codepoint) != 0;
}

}  // namespace chartview
