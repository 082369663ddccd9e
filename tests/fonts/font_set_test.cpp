// The font set's metrics against FreeType read straight from the font files: every character,
// whether the quick table or the map answers it, and whether or not it was asked before; the
// built-in faces against the files they were built from; faces from the host's files.

#include "fonts/font_set.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fonts/utf8.h"

namespace chartview {
namespace {

// The files the build made the built-in faces from.
const char* builtInFontPath(FontKind kind) {
  return kind == FontKind::Bold ? CHARTVIEW_BUILT_IN_BOLD_FONT : CHARTVIEW_BUILT_IN_REGULAR_FONT;
}

class FontSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const FontKind kind : {FontKind::Regular, FontKind::Bold}) {
      ASSERT_EQ(FT_New_Face(library, builtInFontPath(kind), 0, &file(kind)), 0);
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

std::vector<unsigned char> fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(FontSetTest, TheBuiltInFacesAreTheBytesOfTheFilesTheyWereBuiltFrom) {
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
    dir = fs::temp_directory_path() /
          ("chartview-fonts-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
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
  EXPECT_EQ(fonts.glyph('g', FontKind::Regular).index, reference.glyph('g', FontKind::Bold).index);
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

}  // namespace
}  // namespace chartview
