// The font set's metrics against FreeType read straight from the font files: every character,
// whether the quick table or the map answers it, and whether or not it was asked before.

#include "fonts/font_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/utf8.h"

namespace chartview {
namespace {

class FontSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const FontKind kind : {FontKind::Regular, FontKind::Bold}) {
      ASSERT_EQ(FT_New_Face(library, FontSet::fontPath(kind).c_str(), 0, &file(kind)), 0);
    }
  }
  void TearDown() override {
    for (const FontKind kind : {FontKind::Regular, FontKind::Bold}) {
      if (file(kind)) FT_Done_Face(file(kind));
    }
    FT_Done_FreeType(library);
  }

  FT_Face& file(FontKind kind) { return kind == FontKind::Bold ? bold : regular; }
  double advanceInFile(FontKind kind, char32_t cp) {
    EXPECT_EQ(FT_Load_Char(file(kind), cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    return static_cast<double>(file(kind)->glyph->advance.x);
  }

  FT_Library library = nullptr;
  FT_Face regular = nullptr, bold = nullptr;
  FontSet fonts;
};

TEST_F(FontSetTest, GlyphsAndAdvancesAreTheFontFilesOwn) {
  std::vector<char32_t> codepoints;
  for (char32_t cp = 0; cp < 300; ++cp) codepoints.push_back(cp);
  for (const char32_t cp : {0x20ACu, 0x2192u, 0xFFFDu, 0x1F600u, 0x10FFFFu}) {
    codepoints.push_back(cp);
  }
  for (const FontKind kind : {FontKind::Regular, FontKind::Bold}) {
    EXPECT_EQ(fonts.unitsPerEm(kind), file(kind)->units_per_EM);
    for (int pass = 0; pass < 2; ++pass) {
      for (const char32_t cp : codepoints) {
        SCOPED_TRACE(::testing::Message() << "U+" << std::hex << static_cast<unsigned>(cp));
        const FontGlyph glyph = fonts.glyph(cp, kind);
        EXPECT_EQ(glyph.index, FT_Get_Char_Index(file(kind), cp));
        EXPECT_EQ(glyph.advanceUnits, advanceInFile(kind, cp));
      }
    }
  }
}

TEST_F(FontSetTest, MeasuresTheSumOfTheAdvancesAtTheSize) {
  const std::vector<std::string> texts = {"10:24pm",
                                          "Hg",
                                          "caf\xc3\xa9 \xc2\xb5\xc3\x97\xc3\xbf",
                                          "\t\xe2\x82\xac\xe2\x86\x92",
                                          "\xf0\x9f\x98\x80 smile",
                                          "bad \xff\xc3 bytes",
                                          "",
                                          std::string("nul\0in", 6)};
  for (const FontKind kind : {FontKind::Regular, FontKind::Bold}) {
    const double unitsPerEm = file(kind)->units_per_EM;
    for (const double size : {11.0, 35.0, 0.75}) {
      for (const std::string& text : texts) {
        SCOPED_TRACE(::testing::Message() << '"' << text << "\" at " << size);
        double units = 0;
        for (std::size_t i = 0; i < text.size();)
          units += advanceInFile(kind, nextCodepoint(text, i));
        const double scale = size / unitsPerEm;
        // Asked twice: once as the characters are first met, once from what was kept.
        for (int pass = 0; pass < 2; ++pass) {
          const TextSize measured = fonts.measure(text, kind, size);
          EXPECT_EQ(measured.width, units * scale);
          EXPECT_EQ(measured.height, (file(kind)->ascender - file(kind)->descender) * scale);
        }
      }
    }
  }
}

}  // namespace
}  // namespace chartview
