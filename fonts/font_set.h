#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/display.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace chartview {

// A character as the fonts draw it: its glyph in the font file and its advance in font units.
struct FontGlyph {
  unsigned index = 0;
  double advanceUnits = 0;
};

// The system font (DejaVu Sans) and the bold system font (DejaVu Sans Bold), loaded with
// FreeType. Text is measured unhinted, from the fonts' own advances and line metrics, so
// the sizes match what the renderer draws with the same faces.
class FontSet final : public TextMeasurer {
 public:
  // Throws std::runtime_error naming the file when a font cannot be loaded.
  FontSet();
  ~FontSet() override;
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  TextSize measure(std::string_view text, FontKind font, double size) const override;
  // A text's width is the sum of its characters' advances times `size / unitsPerEm`.
  FontGlyph glyph(char32_t codepoint, FontKind font) const;
  double unitsPerEm(FontKind font) const;

  FT_Face face(FontKind font) const;
  // Distance from a text's top edge to its baseline, for a font size of 1.
  double ascent(FontKind font) const;

  static std::string fontPath(FontKind font);

 private:
  struct Face;
  FT_Library library_ = nullptr;
  std::unique_ptr<Face> regular_, bold_;
  const Face& faceOf(FontKind font) const;
};

}  // namespace chartview
