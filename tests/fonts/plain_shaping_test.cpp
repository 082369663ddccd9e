// Numbers laid out by their advances: glyph for glyph and bit for bit what HarfBuzz gives,
// on every face whose tables allow it, and left to HarfBuzz on the faces that do not.

#include "fonts/plain_shaping.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <hb.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "fonts/font_set.h"
#include "fonts/text_shaper.h"
#include "fonts/utf8.h"

namespace chartview {
namespace {

class Faces : public ::testing::Test {
 protected:
  Faces() { FT_Init_FreeType(&library_); }
  ~Faces() override {
    faces_.clear();
    FT_Done_FreeType(library_);
  }
  // The face of the file, or none when this machine lacks it.
  const FontFace* open(const std::string& path) {
    if (!std::filesystem::exists(path)) return nullptr;
    FontSource source;
    source.path = path;
    faces_.emplace_back();
    faces_.back().push_back(std::make_unique<FontFace>(library_, std::move(source)));
    return faces_.back().front().get();
  }
  // What HarfBuzz makes of the text in the face alone, as the font set would ask for it.
  ShapedText harfBuzz(const FontFace& face, std::string_view text) {
    std::u32string chars;
    for (std::size_t i = 0; i < text.size();) chars.push_back(nextCodepoint(text, i));
    const std::vector<std::uint32_t> faceOf(chars.size(), 0);
    const std::vector<std::uint8_t> levels(chars.size(), 0);
    for (const auto& alone : faces_) {
      if (alone.front().get() != &face) continue;
      hb_buffer_t* buffer = hb_buffer_create();
      ShapedText shaped = shapeText(chars, faceOf, levels, alone, buffer);
      hb_buffer_destroy(buffer);
      return shaped;
    }
    ADD_FAILURE() << "not a face of the fixture";
    return {};
  }

  FT_Library library_ = nullptr;
  std::vector<std::vector<std::unique_ptr<FontFace>>> faces_;  // each alone, as face 0
};

void expectSame(const ShapedText& plain, const ShapedText& shaped) {
  ASSERT_EQ(plain.glyphs.size(), shaped.glyphs.size());
  for (std::size_t g = 0; g < plain.glyphs.size(); ++g) {
    EXPECT_EQ(plain.glyphs[g].index, shaped.glyphs[g].index) << "glyph " << g;
    EXPECT_EQ(plain.glyphs[g].face, shaped.glyphs[g].face);
    EXPECT_EQ(plain.glyphs[g].x, shaped.glyphs[g].x) << "glyph " << g;
    EXPECT_EQ(plain.glyphs[g].y, shaped.glyphs[g].y) << "glyph " << g;
  }
  EXPECT_EQ(plain.width, shaped.width);
}

// What the advances alone would give: each character's glyph as HarfBuzz gives it alone.
ShapedText byAdvances(const std::vector<ShapedText>& alone, std::string_view text) {
  ShapedText sum;
  for (const char c : text) {
    const ShapedText& one = alone[static_cast<unsigned char>(c)];
    sum.glyphs.push_back({one.glyphs.at(0).index, 0, sum.width, 0});
    sum.width += one.width;
  }
  return sum;
}

bool same(const ShapedText& a, const ShapedText& b) {
  if (a.glyphs.size() != b.glyphs.size() || a.width != b.width) return false;
  for (std::size_t g = 0; g < a.glyphs.size(); ++g) {
    if (a.glyphs[g].index != b.glyphs[g].index || a.glyphs[g].x != b.glyphs[g].x ||
        a.glyphs[g].y != b.glyphs[g].y) {
      return false;
    }
  }
  return true;
}

TEST_F(Faces, PlainTextsComeOutAsHarfBuzzShapesThem) {
  const std::string roboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";
  std::size_t laidOut = 0, kerned = 0;
  for (const std::string& path :
       {std::string(CHARTVIEW_BUILT_IN_REGULAR_FONT), std::string(CHARTVIEW_BUILT_IN_BOLD_FONT),
        roboto + "Roboto-Thin.ttf", roboto + "Roboto-BlackItalic.ttf",
        std::string("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf")}) {
    SCOPED_TRACE(path);
    const FontFace* face = open(path);
    if (!face) continue;
    const PlainShaping& plain = face->plainShaping();
    std::string alphabet;
    std::vector<ShapedText> alone(128);
    for (char c = 0x20; c < 0x7F; ++c) {
      if (!plain.isPlain(c)) continue;
      alphabet += c;
      alone[static_cast<unsigned char>(c)] = harfBuzz(*face, std::string(1, c));
    }
    // Every pair: laid out by advances exactly when HarfBuzz leaves it so.
    for (const char a : alphabet) {
      for (const char b : alphabet) {
        const std::string text{a, b};
        SCOPED_TRACE(text);
        ShapedText laid;
        const ShapedText shaped = harfBuzz(*face, text);
        const bool plainPair = plain.shape(text, 0, laid);
        EXPECT_EQ(plainPair, same(byAdvances(alone, text), shaped));
        if (plainPair) expectSame(laid, shaped);
        ++(plainPair ? laidOut : kerned);
      }
    }
    // Longer texts, numbers among them: whatever is laid out is what HarfBuzz gives.
    std::mt19937 random(7);
    for (int i = 0; i < 600 && !alphabet.empty(); ++i) {
      const std::string letters = i % 2 ? alphabet : std::string("0123456789.-");
      std::string text;
      const std::size_t length = 3 + random() % 14;
      for (std::size_t k = 0; k < length; ++k) text += letters[random() % letters.size()];
      SCOPED_TRACE(text);
      ShapedText laid;
      if (plain.shape(text, 0, laid)) expectSame(laid, harfBuzz(*face, text));
    }
  }
  // The built-in faces are on every machine that builds, and they kern some pairs of their
  // punctuation (a quote before a point, say).
  EXPECT_GT(laidOut, 0u);
  EXPECT_GT(kerned, 0u);
}

TEST_F(Faces, TheBuiltInFacesLayOutEveryNumberByItsAdvances) {
  for (const char* path : {CHARTVIEW_BUILT_IN_REGULAR_FONT, CHARTVIEW_BUILT_IN_BOLD_FONT}) {
    SCOPED_TRACE(path);
    const FontFace* face = open(path);
    ASSERT_TRUE(face);
    ShapedText laid;
    for (const char* number : {"0123456789", "9876543210", "-1.5", "+2.25", "100000", "77.7"}) {
      EXPECT_TRUE(face->plainShaping().shape(number, 0, laid)) << number;
    }
  }
}

TEST_F(Faces, OnlyCharactersNoRuleReadsArePlain) {
  const FontFace* builtIn = open(CHARTVIEW_BUILT_IN_REGULAR_FONT);
  ASSERT_TRUE(builtIn);
  const PlainShaping& plain = builtIn->plainShaping();
  for (const char c : std::string("0123456789.-+")) EXPECT_TRUE(plain.isPlain(c)) << c;
  // Letters belong to a script, so a text with one is shaped with that script's rules; a
  // text with any character not plain goes to HarfBuzz whole.
  EXPECT_FALSE(plain.isPlain('e'));
  EXPECT_FALSE(plain.isPlain('\t'));
  ShapedText laid;
  ASSERT_TRUE(plain.shape("12", 0, laid));
  EXPECT_FALSE(plain.shape("12e5", 0, laid));
  EXPECT_FALSE(plain.shape("12\xc2\xb0", 0, laid));
  EXPECT_EQ(laid.glyphs.size(), 2u);  // left as it was
  EXPECT_TRUE(plain.shape("", 0, laid));
  EXPECT_TRUE(laid.glyphs.empty());
  EXPECT_EQ(laid.width, 0);
  // A face with a legacy kerning table shapes by it: nothing of it is plain.
  if (const FontFace* kerned = open("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) {
    EXPECT_FALSE(kerned->plainShaping().isPlain('1'));
  }
}

TEST(PlainShapingInFontSet, NumbersMeasureAsBeforeAndOtherTextsAsHarfBuzzShapesThem) {
  FontSet fonts;
  fonts.useSystemFonts(false);
  // "624" at 35: the system font's digits, 1151/2048 em each.
  EXPECT_DOUBLE_EQ(fonts.measure("624", FontKind::Regular, 35).width, 3 * 1151.0 / 2048 * 35);
  // A text with a letter keeps its kerning.
  const double a = fonts.shape("A", FontKind::Regular).width;
  const double v = fonts.shape("V", FontKind::Regular).width;
  EXPECT_LT(fonts.shape("AV", FontKind::Regular).width, a + v - 0.01);
}

}  // namespace
}  // namespace chartview
