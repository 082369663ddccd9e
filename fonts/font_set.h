#pragma once

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/display.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace chartview {

// A character as the fonts draw it: its glyph in the font file and its advance in font units.
struct FontGlyph {
  unsigned index = 0;
  double advanceUnits = 0;
};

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

// The system font and the bold system font, built into the library, or faces from files the
// host gives instead. Text is measured unhinted, from the fonts' own advances and line
// metrics, so the sizes match what the renderer draws with the same faces.
class FontSet final : public TextMeasurer {
 public:
  // The built-in faces. Throws std::bad_alloc when FreeType runs out of memory.
  FontSet();
  ~FontSet() override;
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Measures and draws with the fonts of these files from now on; a null path keeps that
  // face. Both faces are replaced, or neither: a file that is not a usable font (a scalable
  // face with a Unicode character map) throws FontError and changes nothing.
  void replace(const char* regularPath, const char* boldPath);

  TextSize measure(std::string_view text, FontKind font, double size) const override;
  // A text's width is the sum of its characters' advances times `size / unitsPerEm`.
  FontGlyph glyph(char32_t codepoint, FontKind font) const;
  double unitsPerEm(FontKind font) const;

  FT_Face face(FontKind font) const;
  // The bytes the face was opened on, for a renderer to open its own on.
  const std::shared_ptr<const FontFile>& file(FontKind font) const;
  // Distance from a text's top edge to its baseline, for a font size of 1.
  double ascent(FontKind font) const;

 private:
  struct Face;
  FT_Library library_ = nullptr;
  std::unique_ptr<Face> regular_, bold_;
  const Face& faceOf(FontKind font) const;
  std::unique_ptr<Face> open(std::shared_ptr<const FontFile> file) const;
};

// The faces built into the library.
std::shared_ptr<const FontFile> builtInFont(FontKind font);

}  // namespace chartview
