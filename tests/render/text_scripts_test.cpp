// Texts in scripts the system font lacks are drawn from the fallback faces, joined and in
// reading order, inside the box the tree measured for them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fonts/font_set.h"
#include "render/cairo/output.h"
#include "render/cairo/png_file.h"
#include "render/cairo/renderer.h"
#include "support/pixels.h"

namespace chartview {
namespace {

using testing::heightOf;
using testing::pixelAt;
using testing::widthOf;

constexpr Color kBlack{0, 0, 0, 1};

// Ink as a box of pixel edges, and how many pixels hold some.
struct Ink {
  Box box;
  int pixels = 0;
};

Ink inkOf(cairo_surface_t* image, int fromX, int toX) {
  Ink ink;
  for (int y = 0; y < heightOf(image); ++y) {
    for (int x = fromX; x < toX; ++x) {
      if (pixelAt(image, x, y).a > 0) {
        ink.box.unite({1.0 * x, 1.0 * y, x + 1.0, y + 1.0});
        ++ink.pixels;
      }
    }
  }
  return ink;
}

struct Drawn {
  SurfaceHandle image;
  Box box;  // the text's measured box
};

Drawn draw(const FontSet& fonts, const std::string& text) {
  const CairoRenderer renderer(fonts);
  Group stage;
  auto& t = stage.insert(std::make_unique<Text>(fonts, text, FontKind::Regular, 40));
  t.setFill(kBlack);
  t.setAnchorX(0);
  t.setAnchorY(0);
  t.setX(20);
  t.setY(20);
  Drawn d{renderToImage(renderer, stage, 0, 360, 90), t.localBox()};
  if (const char* dir = std::getenv("CHARTVIEW_TEST_PICTURES")) {
    writePngFile(d.image.get(),
                 std::string(dir) + "/script-" + std::to_string(text.size()) + ".png");
  }
  return d;
}

TEST(TextScripts, FallbackFacesDrawInsideTheMeasuredBox) {
  struct Case {
    const char* what;
    std::string text;
    const char* face;
  };
  const Case cases[] = {
      {"CJK", "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97",
       "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
      {"Arabic", "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xd8\xb9\xd9\x84\xd9\x8a\xd9\x83\xd9\x85",
       "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
      {"Hebrew and Latin", "ab \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 12",
       "/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontSet fonts;
    fonts.useSystemFonts(false);
    const Drawn boxes = draw(fonts, c.text);  // the system font's missing-glyph boxes
    fonts.addFallback(c.face);
    const Drawn drawn = draw(fonts, c.text);
    const Ink ink = inkOf(drawn.image.get(), 0, 360);
    ASSERT_GT(ink.pixels, 200);
    // Glyphs may overhang their advances by a little: a tenth of the size.
    EXPECT_GE(ink.box.xMin, drawn.box.xMin - 4);
    EXPECT_LE(ink.box.xMax, drawn.box.xMax + 4);
    EXPECT_GT(ink.box.xMax, drawn.box.xMax - 12) << "ink ends where the shaped width does";
    EXPECT_FALSE(testing::samePixels(drawn.image.get(), boxes.image.get()));
  }
}

}  // namespace
}  // namespace chartview
