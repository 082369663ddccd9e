#include "fonts/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <sys/stat.h>

#include <cstdio>
#include <new>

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
  // HarfBuzz out of memory hands back its empty objects, which shape every text to nothing:
  // that is a failed allocation, not a font without glyphs.
  hb_face_t* hbFace = nullptr;
  if (source_.file) {
    // Straight from the bytes in memory: HarfBuzz reads the tables where they lie.
    const std::span<const unsigned char> bytes = source_.file->bytes();
    hb_blob_t* blob = hb_blob_create_or_fail(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<unsigned>(bytes.size()),
                                             HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    if (blob) {
      hbFace = hb_face_create(blob, static_cast<unsigned>(source_.index));
      hb_blob_destroy(blob);
    }
  } else {
    hbFace = hb_ft_face_create_referenced(face_);
  }
  if (!hbFace || hbFace == hb_face_get_empty()) {
    FT_Done_Face(face_);
    throw std::bad_alloc();
  }
  shaper_ = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  if (shaper_ == hb_font_get_empty()) {
    FT_Done_Face(face_);
    throw std::bad_alloc();
  }
  hb_font_make_immutable(shaper_);
}

FontFace::~FontFace() {
  hb_font_destroy(shaper_);
  FT_Done_Face(face_);
}

bool FontFace::covers(char32_t codepoint) const {
  return FT_Get_Char_Index(face_, codepoint) != 0;
}

}  // namespace chartview
