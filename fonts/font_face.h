#pragma once

// A font as a view uses it: the bytes of its file, where a face comes from, and one face
// opened with FreeType and HarfBuzz for measuring and shaping.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_font_t hb_font_t;

namespace chartview {

// The bytes of one font file in memory. The font set measures with a face opened on them and
// the renderer draws with its own face opened on the same bytes, so that what is drawn is
// what was measured.
class FontFile {
 public:
  // Bytes built into the library, which live as long as the program.
  FontFile(std::span<const unsigned char> bytes, std::string name)
      : bytes_(bytes), name_(std::move(name)) {}
  // Throws FontError naming the path when it is not a regular file that can be read.
  static std::shared_ptr<const FontFile> read(const std::string& path);

  std::span<const unsigned char> bytes() const { return bytes_; }
  // The path it was read from, or which built-in font it is.
  const std::string& name() const { return name_; }

 private:
  FontFile(std::vector<unsigned char> owned, std::string name);
  std::vector<unsigned char> owned_;
  std::span<const unsigned char> bytes_;
  std::string name_;
};

// A font that cannot be used; the text names the file and says why.
class FontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a face's font data comes from: bytes in memory (built in, or a file the host gave),
// or a file on disk that the desktop's font configuration found (those can be large, and
// FreeType reads only what it needs of them).
struct FontSource {
  std::shared_ptr<const FontFile> file;  // if null, `path` is opened
  std::string path;
  int index = 0;  // the face within a collection file

  // A short name for log lines and errors.
  std::string describe() const;
};

// Opens the source's face with FreeType, from memory or from its file.
int openFace(FT_Library library, const FontSource& source, FT_Face* face);

class PlainShaping;

// One font face opened for measuring and shaping: FreeType reads the file, HarfBuzz shapes
// with the face's own tables at a scale of one font unit, so shaped positions do not depend
// on the size a text is drawn at.
class FontFace {
 public:
  // Throws FontError naming the source when it is not a scalable font with a Unicode
  // character map, std::bad_alloc when FreeType runs out of memory.
  FontFace(FT_Library library, FontSource source);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FontSource& source() const { return source_; }
  bool covers(char32_t codepoint) const;
  hb_font_t* shaper() const { return shaper_; }
  FT_Face freetype() const { return face_; }
  double unitsPerEm() const { return unitsPerEm_; }
  // Above and below the baseline, for a font size of 1.
  double ascent() const { return ascender_ / unitsPerEm_; }
  double descent() const { return -descender_ / unitsPerEm_; }
  // Which characters the face lays out by their advances alone; worked out when first asked.
  const PlainShaping& plainShaping() const;

 private:
  FontSource source_;
  FT_Face face_ = nullptr;
  hb_font_t* shaper_ = nullptr;
  double unitsPerEm_ = 1, ascender_ = 0, descender_ = 0;
  mutable std::unique_ptr<PlainShaping> plainShaping_;
};

}  // namespace chartview
