// Shaping as a person reads the text: kerning, joined Arabic, right-to-left order,
// combining marks, and characters the system font lacks taken from the fallback faces; the
// built-in faces against the files they were built from; faces from the host's files.

#include "fonts/font_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace chartview {
namespace {

constexpr const char* kCjkFace = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
constexpr const char* kArabicFace = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
constexpr const char* kOtherArabicFace = "/usr/share/fonts/truetype/kacst/KacstBook.ttf";
constexpr const char* kHebrewFace = "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf";

// The files the build made the built-in faces from.
const char* builtInFontPath(FontKind kind) {
  return kind == FontKind::Bold ? CHARTVIEW_BUILT_IN_BOLD_FONT : CHARTVIEW_BUILT_IN_REGULAR_FONT;
}

// A font set with the system font only, so that nothing depends on the machine's fonts.
class OwnFaces {
 public:
  OwnFaces() { fonts_.useSystemFonts(false); }
  FontSet* operator->() { return &fonts_; }

 private:
  FontSet fonts_;
};

std::vector<unsigned> glyphIds(const ShapedText& shaped) {
  std::vector<unsigned> ids;
  for (const ShapedGlyph& g : shaped.glyphs) ids.push_back(g.index);
  return ids;
}

TEST(FontSetTest, LatinWidthsAreShapedWithKerning) {
  OwnFaces own;
  FontSet& fonts = *own.operator->();
  // The system font's digits are 1151/2048 em wide, "624" at 35 about the 59 units the
  // value grid leaves a three-digit label.
  EXPECT_NEAR(fonts.measure("624", FontKind::Regular, 35).width, 59.01, 0.01);
  const double a = fonts.shape("A", FontKind::Regular).width;
  const double v = fonts.shape("V", FontKind::Regular).width;
  EXPECT_LT(fonts.shape("AV", FontKind::Regular).width, a + v - 0.01);
  for (const FontKind kind : {FontKind::Regular, FontKind::Bold}) {
    for (const char* text : {"10:24pm", "Wave", "caf\xc3\xa9", "bad \xff\xc3 bytes", ""}) {
      SCOPED_TRACE(text);
      const ShapedText& shaped = fonts.shape(text, kind);
      const double width = shaped.width;
      const double ascent = fonts.ascent(kind);
      // Every glyph is the system font's own and the size only scales the shaped advance.
      for (const ShapedGlyph& g : shaped.glyphs)
        EXPECT_EQ(g.face, kind == FontKind::Bold ? 1u : 0u);
      const TextSize size = fonts.measure(text, kind, 11);
      EXPECT_DOUBLE_EQ(size.width, width * 11);
      EXPECT_GT(size.height, ascent * 11);
    }
  }
}

TEST(FontSetTest, TabsAndControlsShowAsSpacesAndMarksAddNoAdvance) {
  OwnFaces own;
  FontSet& fonts = *own.operator->();
  const double spaced = fonts.shape("a b", FontKind::Regular).width;
  EXPECT_DOUBLE_EQ(fonts.shape("a\tb", FontKind::Regular).width, spaced);
  EXPECT_DOUBLE_EQ(fonts.shape(std::string("a\0b", 3), FontKind::Regular).width, spaced);
  // e and a combining acute accent: the accent sits on the e.
  EXPECT_DOUBLE_EQ(fonts.shape("e\xcc\x81", FontKind::Regular).width,
                   fonts.shape("e", FontKind::Regular).width);
  for (const ShapedGlyph& g : fonts.shape("e\xcc\x81", FontKind::Regular).glyphs) {
    EXPECT_NE(g.index, 0u);
  }
}

TEST(FontSetTest, MissingCharactersComeFromTheFallbacksInTheOrderAdded) {
  OwnFaces own;
  FontSet& fonts = *own.operator->();
  const std::string cjk = "\xe4\xb8\xad\xe6\x96\x87";  // 中文
  for (const unsigned id : glyphIds(fonts.shape(cjk, FontKind::Regular))) EXPECT_EQ(id, 0u);
  const double boxes = fonts.measure(cjk, FontKind::Regular, 20).width;

  fonts.addFallback(kArabicFace);
  fonts.addFallback(kCjkFace);
  const ShapedText& shaped = fonts.shape("a" + cjk, FontKind::Regular);
  ASSERT_EQ(shaped.glyphs.size(), 3u);
  EXPECT_EQ(shaped.glyphs[0].face, 0u);
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(shaped.glyphs[i].face, 3u);  // the second face added: the first lacks them
    EXPECT_NE(shaped.glyphs[i].index, 0u);
  }
  EXPECT_NE(fonts.measure(cjk, FontKind::Regular, 20).width, boxes);

  // Two faces that both have Arabic: the first added wins, in either order.
  for (const bool notoFirst : {true, false}) {
    OwnFaces ownTwo;
    FontSet& two = *ownTwo.operator->();
    two.addFallback(notoFirst ? kArabicFace : kOtherArabicFace);
    two.addFallback(notoFirst ? kOtherArabicFace : kArabicFace);
    for (const ShapedGlyph& g : two.shape("\xd8\xb3", FontKind::Bold).glyphs) {
      EXPECT_EQ(g.face, 2u);
      EXPECT_EQ(two.face(g.face).source().describe(), notoFirst ? kArabicFace : kOtherArabicFace);
    }
  }
}

TEST(FontSetTest, AFileThatIsNoFontIsRefusedAndChangesNothing) {
  OwnFaces own;
  FontSet& fonts = *own.operator->();
  const std::size_t faces = fonts.faceCount();
  for (const std::string& path :
       {std::string("/nonexistent/font.ttf"), std::string(CHARTVIEW_SOURCE_DIR "/README.md"),
        std::string(CHARTVIEW_SOURCE_DIR "/assets/LoadingCircle.png"), std::string("")}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(fonts.addFallback(path), FontError);
    EXPECT_EQ(fonts.faceCount(), faces);
  }
}

TEST(FontSetTest, ArabicIsJoinedAndLaidOutRightToLeft) {
  OwnFaces own;
  FontSet& fonts = *own.operator->();
  fonts.addFallback(kArabicFace);
  // سلام: four letters that join, so each takes another form than it has alone.
  const std::vector<std::string> letters = {"\xd8\xb3", "\xd9\x84", "\xd8\xa7", "\xd9\x85"};
  std::string word;
  std::vector<unsigned> isolated;
  for (const std::string& l : letters) {
    word += l;
    isolated.push_back(glyphIds(fonts.shape(l, FontKind::Regular)).at(0));
  }
  const ShapedText& shaped = fonts.shape(word, FontKind::Regular);
  std::vector<unsigned> ids = glyphIds(shaped);
  ASSERT_GE(ids.size(), 3u);
  for (const unsigned id : ids) EXPECT_NE(id, 0u);
  // Drawn right to left: the first letter (seen, joined to what follows) is the rightmost.
  EXPECT_NE(ids.back(), isolated[0]);
  std::reverse(ids.begin(), ids.end());
  EXPECT_NE(ids, isolated);
  const std::vector<unsigned> alone = glyphIds(fonts.shape("\xd8\xb3 ", FontKind::Regular));
  EXPECT_EQ(alone.back(), isolated[0]);  // a space after it breaks the join
}

TEST(FontSetTest, HebrewRunsRightToLeftInsideLatin) {
  OwnFaces own;
  FontSet& fonts = *own.operator->();
  fonts.addFallback(kHebrewFace);
  // "ab שלום": the Latin on the left, then the Hebrew word with its first letter (shin)
  // rightmost and its last (final mem) leftmost.
  const std::vector<std::string> letters = {"\xd7\xa9", "\xd7\x9c", "\xd7\x95", "\xd7\x9d"};
  std::string text = "ab ";
  std::vector<unsigned> alone;
  for (const std::string& l : letters) {
    text += l;
    alone.push_back(glyphIds(fonts.shape(l, FontKind::Regular)).at(0));
  }
  const ShapedText& shaped = fonts.shape(text, FontKind::Regular);
  ASSERT_EQ(shaped.glyphs.size(), 7u);
  std::vector<unsigned> ids = glyphIds(shaped);
  const std::vector<unsigned> hebrew(ids.begin() + 3, ids.end());
  EXPECT_EQ(hebrew, std::vector<unsigned>(alone.rbegin(), alone.rend()));
  for (std::size_t i = 1; i < shaped.glyphs.size(); ++i) {
    EXPECT_GT(shaped.glyphs[i].x, shaped.glyphs[i - 1].x);
  }
  EXPECT_EQ(shaped.glyphs[0].face, 0u);
  EXPECT_EQ(shaped.glyphs[6].face, 2u);
}

TEST(FontSetTest, TheDesktopFontsCoverWhatTheSetLacks) {
  FontSet fonts;
  const ShapedText& shaped = fonts.shape("\xe4\xb8\xad", FontKind::Regular);  // 中
  ASSERT_EQ(shaped.glyphs.size(), 1u);
#if CHARTVIEW_HAS_FONTCONFIG
  EXPECT_GE(shaped.glyphs[0].face, 2u);
  EXPECT_NE(shaped.glyphs[0].index, 0u);
  EXPECT_TRUE(fonts.face(shaped.glyphs[0].face).covers(U'\u4e2d'));
#else
  // Built without fontconfig no installed face is asked: the system font's missing glyph.
  EXPECT_EQ(shaped.glyphs[0].face, 0u);
  EXPECT_EQ(shaped.glyphs[0].index, 0u);
#endif
}

std::vector<unsigned char> fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FontSetTest, TheBuiltInFacesAreTheBytesOfTheFilesTheyWereBuiltFrom) {
  const FontSet fonts;
  for (const FontKind kind : {FontKind::Regular, FontKind::Bold}) {
    const std::span<const unsigned char> bytes = fonts.file(kind)->bytes();
    const std::vector<unsigned char> expected = fileBytes(builtInFontPath(kind));
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin(), expected.end()));
  }
}

namespace fs = std::filesystem;

// Files that are not usable fonts, made afresh for each test.
class FontFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testing::freshTestFolder("chartview-fonts");
    fs::create_directories(dir / "a-folder.ttf");
    write("garbage.ttf", std::string(4096, 'x'));
    write("empty.ttf", "");
    // A font FreeType reads, but of bitmaps only: it has no font units to measure in.
    write("bitmap.bdf",
          "STARTFONT 2.1\nFONT -chartview-test-medium-r-normal--8-80-75-75-c-80-iso10646-1\n"
          "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\n"
          "FONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\n"
          "DWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\nFF\n81\n81\n81\n81\n81\n81\nFF\nENDCHAR\n"
          "ENDFONT\n");
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
};

TEST_F(FontFiles, ReplacedFacesMeasureAsTheirFiles) {
  FontSet fonts;
  const FontSet reference;
  const std::shared_ptr<const FontFile> builtInBold = fonts.file(FontKind::Bold);
  // The regular face from the bold file: regular texts now measure as bold ones did.
  fonts.replace(CHARTVIEW_BUILT_IN_BOLD_FONT, nullptr);
  EXPECT_EQ(fonts.file(FontKind::Regular)->name(), CHARTVIEW_BUILT_IN_BOLD_FONT);
  EXPECT_EQ(fonts.file(FontKind::Bold), builtInBold) << "a null path keeps the face";
  for (const char* text : {"10:24pm", "Hg", "caf\xc3\xa9"}) {
    const TextSize asBold = reference.measure(text, FontKind::Bold, 35);
    const TextSize measured = fonts.measure(text, FontKind::Regular, 35);
    EXPECT_EQ(measured.width, asBold.width) << text;
    EXPECT_EQ(measured.height, asBold.height) << text;
    EXPECT_NE(measured.width, reference.measure(text, FontKind::Regular, 35).width) << text;
  }
  EXPECT_EQ(fonts.shape("g", FontKind::Regular).glyphs.at(0).index,
            reference.shape("g", FontKind::Bold).glyphs.at(0).index);
  EXPECT_EQ(fonts.ascent(FontKind::Regular), reference.ascent(FontKind::Bold));
}

TEST_F(FontFiles, AFileThatIsNotAUsableFontChangesNeitherFace) {
  struct Case {
    std::string regular, bold;  // "" for NULL
    std::string named;          // the file the error names
    std::string reason;
  };
  const std::string good = CHARTVIEW_BUILT_IN_BOLD_FONT;
  const std::string unreadable = "not a file that can be read", notAFont = "not a font file";
  const Case cases[] = {
      {path("garbage.ttf"), "", path("garbage.ttf"), notAFont},
      {"", path("empty.ttf"), path("empty.ttf"), notAFont},
      {path("missing.ttf"), "", path("missing.ttf"), unreadable},
      {path("a-folder.ttf"), "", path("a-folder.ttf"), unreadable},
      {"", path("bitmap.bdf"), path("bitmap.bdf"), "not a scalable font"},
      {good, path("garbage.ttf"), path("garbage.ttf"), notAFont},
      {path("garbage.ttf"), good, path("garbage.ttf"), notAFont},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regular + " | " + c.bold);
    FontSet fonts;
    const std::shared_ptr<const FontFile> regular = fonts.file(FontKind::Regular);
    const std::shared_ptr<const FontFile> bold = fonts.file(FontKind::Bold);
    try {
      fonts.replace(c.regular.empty() ? nullptr : c.regular.c_str(),
                    c.bold.empty() ? nullptr : c.bold.c_str());
      ADD_FAILURE() << "taken as a font";
    } catch (const FontError& e) {
      EXPECT_EQ(std::string(e.what()), "cannot use font " + c.named + ": " + c.reason);
    }
    EXPECT_EQ(fonts.file(FontKind::Regular), regular);
    EXPECT_EQ(fonts.file(FontKind::Bold), bold);
    EXPECT_TRUE(std::isfinite(fonts.measure("Hg", FontKind::Bold, 35).width));
  }
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// What lies past the shaped characters adds nothing, and the cut falls between characters
// however many bytes they take.
TEST(FontSetTest, ATextIsShapedUpToItsFirstCharactersOnly) {
  OwnFaces own;
  FontSet& fonts = *own.operator->();
  const std::size_t cut = FontSet::kMaxShapedCharacters;
  for (const std::string character : {"a", "\xc3\xa9", "\xe2\x82\xac"}) {
    SCOPED_TRACE(character);
    const std::string kept = repeated(character, cut);
    const double keptWidth = fonts.shape(kept, FontKind::Regular).width;
    EXPECT_DOUBLE_EQ(fonts.shape(kept + "WWWW", FontKind::Regular).width, keptWidth);
    // One character short of the cut, the next one still counts.
    const std::string shorter = repeated(character, cut - 1);
    const double shorterWidth = fonts.shape(shorter, FontKind::Regular).width;
    EXPECT_GT(fonts.shape(shorter + "W", FontKind::Regular).width, shorterWidth + 0.5);
  }
}

TEST(FontSetTest, MarksPastTheLimitOnOneBaseAreNotShaped) {
  OwnFaces own;
  FontSet& fonts = *own.operator->();
  const std::size_t limit = FontSet::kMaxMarksOnOneBase;
  for (const std::string mark : {"\xcc\x81", "\xcc\x88", "\xe2\x83\x9d"}) {
    SCOPED_TRACE(mark);
    const std::string second = "b" + repeated(mark, 5);
    const std::vector<unsigned> atLimit =
        glyphIds(fonts.shape("a" + repeated(mark, limit) + second, FontKind::Regular));
    EXPECT_EQ(glyphIds(fonts.shape("a" + repeated(mark, limit + 40) + second, FontKind::Regular)),
              atLimit);
    // The next base carries its own marks.
    EXPECT_GT(atLimit.size(),
              glyphIds(fonts.shape("a" + repeated(mark, limit) + "b", FontKind::Regular)).size());
  }
}

TEST(FontSetTest, KeptShapedTextsStayWithinTheirBudget) {
  OwnFaces own;
  FontSet& fonts = *own.operator->();
  const ShapedText* label = &fonts.shape("10:40pm", FontKind::Regular);
  EXPECT_EQ(&fonts.shape("10:40pm", FontKind::Regular), label);  // kept, not shaped again
  constexpr std::size_t kLong = 50000;
  for (int i = 0; i < 40; ++i) {
    const std::string text = std::to_string(i) + std::string(kLong, 'x');
    const ShapedText& shaped = fonts.shape(text, FontKind::Bold);
    ASSERT_GE(shaped.glyphs.size(), kLong);
    EXPECT_GE(fonts.keptBytes(), kLong * sizeof(ShapedGlyph));
    EXPECT_LE(fonts.keptBytes(), FontSet::kShapedTextBudget + 2 * kLong * sizeof(ShapedGlyph));
  }
}

}  // namespace
}  // namespace chartview
