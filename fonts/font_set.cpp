#include "fonts/font_set.h"

#include <ft2build.h>
#include <sys/stat.h>

#include "fonts/embedded_fonts.h"
#include "fonts/utf8.h"
#include FT_FREETYPE_H

#include <array>
#include <cstdio>
#include <new>

namespace chartview {

namespace {

// FreeType out of memory is the one way a built-in face can fail to open: it is reported as
// such, not as a font that cannot be loaded.
void throwIfOutOfMemory(FT_Error error) {
  if (error == FT_Err_Out_Of_Memory) throw std::bad_alloc();
}

}  // namespace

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

std::shared_ptr<const FontFile> builtInFont(FontKind font) {
  // The bytes live in the library; each font set gets its own handle on them.
  if (font == FontKind::Bold) {
    return std::make_shared<const FontFile>(embedded::boldFont(), "the built-in bold font");
  }
  return std::make_shared<const FontFile>(embedded::regularFont(), "the built-in regular font");
}

struct FontSet::Face {
  std::shared_ptr<const FontFile> file;  // FreeType reads the bytes for as long as the face lives
  FT_Face face = nullptr;
  double unitsPerEm = 1;
  double ascender = 0, descender = 0;
  // Characters looked up once each. Labels are nearly all Latin-1, which a table answers
  // without hashing; an entry with a negative advance is one not looked up yet.
  static constexpr char32_t kTableSize = 256;
  mutable std::array<FontGlyph, kTableSize> table;
  mutable std::unordered_map<char32_t, FontGlyph> others;

  Face() { table.fill({0, -1}); }
  ~Face() {
    if (face) FT_Done_Face(face);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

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

std::unique_ptr<FontSet::Face> FontSet::open(std::shared_ptr<const FontFile> file) const {
  auto f = std::make_unique<Face>();
  f->file = std::move(file);
  const std::span<const unsigned char> bytes = f->file->bytes();
  const FT_Error error =
      FT_New_Memory_Face(library_, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &f->face);
  throwIfOutOfMemory(error);
  const std::string& name = f->file->name();
  if (error != 0) {
    f->face = nullptr;
    throw FontError("cannot use font " + name + ": not a font file");
  }
  // Sizes are worked out from font units, and characters found by their code point.
  if (!FT_IS_SCALABLE(f->face) || f->face->units_per_EM == 0) {
    throw FontError("cannot use font " + name + ": not a scalable font");
  }
  if (FT_Select_Charmap(f->face, FT_ENCODING_UNICODE) != 0) {
    throw FontError("cannot use font " + name + ": no Unicode character map");
  }
  f->unitsPerEm = f->face->units_per_EM;
  f->ascender = f->face->ascender;
  f->descender = f->face->descender;
  return f;
}

FontSet::FontSet() {
  const FT_Error error = FT_Init_FreeType(&library_);
  if (error != 0) {
    library_ = nullptr;
    throw std::bad_alloc();  // FreeType starts up unless it has no memory
  }
  try {
    regular_ = open(builtInFont(FontKind::Regular));
    bold_ = open(builtInFont(FontKind::Bold));
  } catch (...) {
    regular_.reset();
    FT_Done_FreeType(library_);
    throw;
  }
}

FontSet::~FontSet() {
  regular_.reset();
  bold_.reset();
  FT_Done_FreeType(library_);
}

void FontSet::replace(const char* regularPath, const char* boldPath) {
  std::unique_ptr<Face> regular = regularPath ? open(FontFile::read(regularPath)) : nullptr;
  std::unique_ptr<Face> bold = boldPath ? open(FontFile::read(boldPath)) : nullptr;
  if (regular) regular_ = std::move(regular);
  if (bold) bold_ = std::move(bold);
}

const FontSet::Face& FontSet::faceOf(FontKind font) const {
  return font == FontKind::Bold ? *bold_ : *regular_;
}

FT_Face FontSet::face(FontKind font) const {
  return faceOf(font).face;
}

const std::shared_ptr<const FontFile>& FontSet::file(FontKind font) const {
  return faceOf(font).file;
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
