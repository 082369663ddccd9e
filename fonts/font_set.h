#pragma once

// The faces one view measures and draws its texts with, and which of them draws each
// character.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fonts/font_face.h"
#include "fonts/system_fonts.h"
#include "fonts/text_shaper.h"
#include "platform/display.h"

typedef struct hb_buffer_t hb_buffer_t;

namespace chartview {

// The faces a view draws its texts with: the system font and the bold system font (built
// into the library, or files the host gives instead), then the fallback faces the host added, tried
// in the order added, then faces the desktop's font configuration finds for characters none of
// those has. Texts are shaped (HarfBuzz) and put in bidirectional order (FriBidi); what the tree
// measures is what the renderer draws, glyph for glyph.
class FontSet final : public TextMeasurer {
 public:
  // The built-in faces. Throws std::bad_alloc when FreeType runs out of memory.
  FontSet();
  ~FontSet() override;
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The characters of a text that are measured, shaped and drawn; the text itself stays
  // whole. At the smallest font size a label is read at (one unit), the narrowest glyph of a
  // text face advances about a fifth of an em, so 2^18 characters reach past 50,000 units:
  // three times the widest content a view has. What lies past them no chart can show, and
  // shaping it would cost memory and time in proportion to whatever the host sent.
  static constexpr std::size_t kMaxShapedCharacters = std::size_t{1} << 18;
  // Marks stacked on one base character beyond this many are not shaped. Real text carries
  // a few (Unicode's stream-safe form allows 30 in a row); HarfBuzz's search for each mark's
  // base passes the marks before it, so a flood of them on one base costs the square of
  // its length.
  static constexpr std::size_t kMaxMarksOnOneBase = 32;
  // The bytes of shaped texts a set keeps for reuse; the text shaped last is kept on top of
  // them, whatever its size, for the reference shape() returns.
  static constexpr std::size_t kShapedTextBudget = std::size_t{8} << 20;

  // The shaped width, and the system font's line height (ascent plus descent).
  TextSize measure(std::string_view text, FontKind font, double size) const override;
  // The text's glyphs for a font size of 1. The reference holds until the next call.
  const ShapedText& shape(std::string_view text, FontKind font) const;

  // What the shaped texts kept for reuse take, by the set's own count.
  std::size_t keptBytes() const;

  // Measures and draws with the fonts of these files from now on; a null path keeps that
  // face. Both faces are replaced, or neither: a file that is not a usable font (a scalable
  // face with a Unicode character map) throws FontError and changes nothing.
  void replace(const char* regularPath, const char* boldPath);
  // Adds a face tried, after the system font and the fallbacks added before it, for the
  // characters they lack. Throws FontError when the file is not a usable font.
  void addFallback(const std::string& path);
  // Whether fontconfig is asked for faces when no face of the set covers a character.
  void useSystemFonts(bool use);

  // Face 0 is the system font, face 1 the bold one; the others in the order they were first
  // needed. Faces are never dropped, so a number names one face for the set's life.
  const FontFace& face(std::uint32_t number) const { return *faces_[number]; }
  std::size_t faceCount() const { return faces_.size(); }
  // The bytes the system face was opened on.
  const std::shared_ptr<const FontFile>& file(FontKind font) const;
  // Distance from a text's top edge to its baseline, for a font size of 1.
  double ascent(FontKind font) const;

 private:
  struct Cache;
  std::uint32_t faceFor(char32_t c, FontKind font, std::optional<std::uint32_t> previous) const;
  std::optional<std::uint32_t> systemFaceFor(char32_t c, FontKind font) const;
  ShapedText shapeWithHarfBuzz(std::string_view text, FontKind font) const;
  void releaseScratch() const;

  FT_Library library_ = nullptr;
  mutable hb_buffer_t* buffer_ = nullptr;
  // Grows with the faces fontconfig finds while texts are shaped.
  mutable std::vector<std::unique_ptr<FontFace>> faces_;
  std::vector<std::uint32_t> fallbacks_;
  bool useSystemFonts_ = true;
  std::unique_ptr<SystemFonts> systemFonts_ = std::make_unique<SystemFonts>();
  mutable std::unordered_map<std::uint64_t, std::optional<std::uint32_t>> systemChoice_;
  mutable std::map<std::pair<std::string, int>, std::uint32_t> systemFaces_;
  mutable std::vector<std::uint32_t> systemFound_[2];  // by regular and bold, in the order found
  std::unique_ptr<Cache> cache_;
};

// The faces built into the library.
std::shared_ptr<const FontFile> builtInFont(FontKind font);

}  // namespace chartview
