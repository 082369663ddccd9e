// Pixel checks of the Cairo renderer where drawing can go wrong: clipping and the centre
// placement of containers, gradient ends, alpha, text placement against the measured box,
// sprite frames, and the files written. Images are ARGB32 with premultiplied alpha.

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
#include "tests/support/pixels.h"

namespace chartview {
namespace {

using testing::heightOf;
using testing::Pixel;
using testing::pixelAt;
using testing::samePixels;
using testing::widthOf;

// The pixels with any ink, as a box of pixel edges (xMax and yMax exclusive); empty if none.
Box inkBox(cairo_surface_t* image) {
  Box box;
  for (int y = 0; y < heightOf(image); ++y) {
    for (int x = 0; x < widthOf(image); ++x) {
      if (pixelAt(image, x, y).a > 0) box.unite({1.0 * x, 1.0 * y, x + 1.0, y + 1.0});
    }
  }
  return box;
}

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kBlack{0, 0, 0, 1};

std::unique_ptr<Rect> solidRect(double width, double height, Color color = kRed) {
  auto rect = std::make_unique<Rect>(width, height);
  rect->setFill(Paint::solid(color));
  return rect;
}

FrameSequence loadingSequence() {
  return {"loading", 1, 8, 400, 0};
}

class CairoRendererTest : public ::testing::Test {
 protected:
  SurfaceHandle render(const Group& stage, int width, int height, double nowMs = 0) const {
    return renderToImage(renderer, stage, nowMs, width, height);
  }

  FontSet fonts;
  CairoRenderer renderer{fonts};
};

TEST_F(CairoRendererTest, ContainerShowsNothingOutsideItsBox) {
  Group stage;
  auto& container = stage.insert(std::make_unique<Container>(40, 30));
  container.setAnchorX(0);
  container.setAnchorY(0);
  container.setX(10);
  container.setY(20);
  container.insert(solidRect(200, 200));

  const SurfaceHandle image = render(stage, 80, 80);
  // The box's edges are whole pixels, so every pixel is either fully inside or fully out.
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      const bool inside = x >= 10 && x < 50 && y >= 20 && y < 50;
      ASSERT_EQ(pixelAt(image.get(), x, y).a, inside ? 255 : 0) << "at " << x << "," << y;
    }
  }
}

TEST_F(CairoRendererTest, ContainerPlacesChildrenAroundItsCentreWhateverItsAnchor) {
  struct Case {
    float anchorX, anchorY;
  };
  for (const Case c : {Case{0, 0}, Case{0.5f, 0.5f}, Case{1, 1}, Case{0, 1}}) {
    SCOPED_TRACE(::testing::Message() << "container anchor " << c.anchorX << "," << c.anchorY);
    Group stage;
    auto& container = stage.insert(std::make_unique<Container>(40, 30));
    container.setAnchorX(c.anchorX);
    container.setAnchorY(c.anchorY);
    container.setX(50);
    container.setY(40);
    auto& child = container.insert(solidRect(4, 4));
    child.setX(6);
    child.setY(-4);

    const SurfaceHandle image = render(stage, 100, 80);
    const double centreX = 50 - c.anchorX * 40 + 20, centreY = 40 - c.anchorY * 30 + 15;
    const Box ink = inkBox(image.get());
    EXPECT_EQ(ink.xMin, centreX + 6 - 2);
    EXPECT_EQ(ink.xMax, centreX + 6 + 2);
    EXPECT_EQ(ink.yMin, centreY - 4 - 2);
    EXPECT_EQ(ink.yMax, centreY - 4 + 2);
  }
}

TEST_F(CairoRendererTest, GradientRunsFromTopColourAtTopEdgeToBottomColourAtBottomEdge) {
  // A negative height spans upward from the anchor; the top colour stays at the top on
  // screen. Each rectangle covers y 0..100 of a group placed 10 down.
  struct Case {
    const char* name;
    double height, y;
  };
  for (const Case c : {Case{"downward", 100, 0}, Case{"upward", -100, 100}}) {
    SCOPED_TRACE(c.name);
    Group stage;
    auto& group = stage.insert(std::make_unique<Group>());
    group.setY(10);
    auto& rect = group.insert(std::make_unique<Rect>(10, c.height));
    rect.setAnchorX(0);
    rect.setAnchorY(0);
    rect.setY(c.y);
    rect.setFill(Paint::gradient(kRed, kBlue));

    const SurfaceHandle image = render(stage, 10, 120);
    // Pixel centres lie half a pixel inside the ends: within 2 of 255 there, plus rounding.
    const Pixel top = pixelAt(image.get(), 5, 10), bottom = pixelAt(image.get(), 5, 109);
    const Pixel middle = pixelAt(image.get(), 5, 59);  // centre at 49.5% of the way down
    EXPECT_NEAR(top.r, 255, 3);
    EXPECT_NEAR(top.b, 0, 3);
    EXPECT_NEAR(bottom.r, 0, 3);
    EXPECT_NEAR(bottom.b, 255, 3);
    EXPECT_NEAR(middle.r, 255 * 0.505, 3);
    EXPECT_NEAR(middle.b, 255 * 0.495, 3);
    EXPECT_EQ(pixelAt(image.get(), 5, 9).a, 0);
    EXPECT_EQ(pixelAt(image.get(), 5, 110).a, 0);
  }
}

TEST_F(CairoRendererTest, GradientOfABarPlacedFarOffStillDraws) {
  // A group ten billion units to the right holding a bar as far to the left: the bar shows
  // at 0..10 and its gradient runs as for one placed there, whatever the offsets.
  for (const double far : {0.0, 1e10, -1e10}) {
    SCOPED_TRACE(far);
    Group stage;
    auto& group = stage.insert(std::make_unique<Group>());
    group.setX(far);
    auto& rect = group.insert(std::make_unique<Rect>(10, 100));
    rect.setAnchorX(0);
    rect.setAnchorY(0);
    rect.setX(-far);
    rect.setFill(Paint::gradient(kRed, kBlue));

    const SurfaceHandle image = render(stage, 20, 100);
    EXPECT_NEAR(pixelAt(image.get(), 5, 0).r, 255, 3);
    EXPECT_NEAR(pixelAt(image.get(), 5, 99).b, 255, 3);
    EXPECT_NEAR(pixelAt(image.get(), 5, 49).r, 255 * 0.505, 3);
    EXPECT_EQ(pixelAt(image.get(), 15, 50).a, 0);
  }
}

TEST_F(CairoRendererTest, ObjectsAtAlphaZeroDrawNothing) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<DisplayObject>()> make;
  };
  const std::vector<Case> cases = {
      {"rect", [] { return solidRect(20, 20); }},
      {"stroked rect",
       [] {
         auto r = std::make_unique<Rect>(20, 20);
         r->setStrokeWidth(3);
         r->setStrokeColor(kBlack);
         return r;
       }},
      {"line",
       [] {
         auto l = std::make_unique<Line>(Point{0, 0}, Point{30, 30});
         l->setStrokeWidth(3);
         return l;
       }},
      {"text",
       [this] {
         auto t = std::make_unique<Text>(fonts, "Hg", FontKind::Bold, 20);
         t->setFill(kBlack);
         return t;
       }},
      {"sprite",
       [] {
         auto s = std::make_unique<Sprite>("LoadingCircle.png", 102, 102, loadingSequence());
         s->play(0);
         return s;
       }},
      {"group",
       [] {
         auto g = std::make_unique<Group>();
         g->insert(solidRect(20, 20));
         return g;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Group stage;
    auto& object = stage.insert(c.make());
    object.setX(30);
    object.setY(30);
    EXPECT_FALSE(inkBox(render(stage, 60, 60).get()).empty()) << "draws nothing even when opaque";
    object.setAlpha(0);
    EXPECT_TRUE(inkBox(render(stage, 60, 60).get()).empty());
  }
}

TEST_F(CairoRendererTest, GroupAlphaFadesTheGroupAsOneLayer) {
  // Two overlapping opaque rectangles in a half-transparent group: the overlap is as
  // transparent as the rest, not darker. A half-transparent rectangle on its own likewise.
  Group stage;
  auto& group = stage.insert(std::make_unique<Group>());
  group.setAlpha(0.5f);
  auto& first = group.insert(solidRect(20, 20, kBlack));
  first.setX(10);
  first.setY(10);
  auto& second = group.insert(solidRect(20, 20, kBlack));
  second.setX(20);
  second.setY(20);
  auto& faded = stage.insert(solidRect(10, 10, kBlack));
  faded.setAlpha(0.5f);
  faded.setX(45);
  faded.setY(45);

  const SurfaceHandle image = render(stage, 60, 60);
  EXPECT_NEAR(pixelAt(image.get(), 5, 5).a, 128, 1);    // first only
  EXPECT_NEAR(pixelAt(image.get(), 15, 15).a, 128, 1);  // overlap
  EXPECT_NEAR(pixelAt(image.get(), 45, 45).a, 128, 1);  // the faded rectangle
}

TEST_F(CairoRendererTest, TextInkSitsInTheMeasuredBoxOnTheBaseline) {
  // "HH" has flat ink edges whose places follow from the glyph's metrics: its left side
  // bearing inside the box's left edge, its right side bearing inside the right edge, its
  // foot on the baseline. Cairo places each glyph on a whole pixel (up to half a pixel off)
  // and antialiasing adds up to a pixel of fringe: 1.5 pixels either way.
  struct Case {
    FontKind font;
    float anchorX, anchorY;
  };
  for (const Case c : {Case{FontKind::Regular, 0, 0}, Case{FontKind::Regular, 0.5f, 0.5f},
                       Case{FontKind::Bold, 1, 1}, Case{FontKind::Bold, 0.5f, 0}}) {
    SCOPED_TRACE(::testing::Message() << (c.font == FontKind::Bold ? "bold" : "regular")
                                      << " anchor " << c.anchorX << "," << c.anchorY);
    constexpr double kSize = 40;
    Group stage;
    auto& text = stage.insert(std::make_unique<Text>(fonts, "HH", c.font, kSize));
    text.setFill(kBlack);
    text.setAnchorX(c.anchorX);
    text.setAnchorY(c.anchorY);
    text.setX(120.3);
    text.setY(70.6);
    const Box box = contentBounds(text);

    const FT_Face face = fonts.face(c.font == FontKind::Bold ? 1 : 0).freetype();
    ASSERT_EQ(FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const double scale = kSize / face->units_per_EM;
    const FT_Glyph_Metrics& m = face->glyph->metrics;
    const double leftBearing = m.horiBearingX * scale;
    const double rightBearing = (m.horiAdvance - m.horiBearingX - m.width) * scale;
    const double baseline = box.yMin + fonts.ascent(c.font) * kSize;

    const SurfaceHandle image = render(stage, 240, 140);
    const Box ink = inkBox(image.get());
    ASSERT_FALSE(ink.empty());
    constexpr double kTolerance = 1.5;
    EXPECT_NEAR(ink.xMin, box.xMin + leftBearing, kTolerance);
    EXPECT_NEAR(ink.xMax, box.xMax - rightBearing, kTolerance);
    EXPECT_NEAR(ink.yMin, baseline - m.horiBearingY * scale, kTolerance);
    EXPECT_NEAR(ink.yMax, baseline, kTolerance);
  }
}

TEST_F(CairoRendererTest, SpriteShowsTheSheetFrameForTheTimeInsideItsBox) {
  cairo_surface_t* sheet = renderer.sheets().find("LoadingCircle.png");
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(widthOf(sheet), 816);
  ASSERT_EQ(heightOf(sheet), 102);
  constexpr int kLeft = 20, kTop = 10;
  // The sheet frame copied to where the sprite's box lies, in an image of the test's size.
  const auto expected = [&](int frame) {
    SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 140, 120));
    const ContextHandle cr(cairo_create(image.get()));
    cairo_set_source_surface(cr.get(), sheet, kLeft - (frame - 1) * 102, kTop);
    cairo_rectangle(cr.get(), kLeft, kTop, 102, 102);
    cairo_fill(cr.get());
    cairo_surface_flush(image.get());
    return image;
  };
  ASSERT_FALSE(samePixels(expected(2).get(), expected(3).get())) << "frames must differ";

  struct Case {
    double nowMs;
    int frame;
  };
  for (const Case c : {Case{1000, 1}, Case{1125, 3}, Case{1399, 8}, Case{1400, 1}}) {
    SCOPED_TRACE(::testing::Message() << "at " << c.nowMs << " ms");
    Group stage;
    auto& sprite =
        stage.insert(std::make_unique<Sprite>("LoadingCircle.png", 102, 102, loadingSequence()));
    sprite.setX(kLeft + 51);
    sprite.setY(kTop + 51);
    sprite.play(1000);
    ASSERT_EQ(sprite.frameAt(c.nowMs), c.frame);
    EXPECT_TRUE(samePixels(render(stage, 140, 120, c.nowMs).get(), expected(c.frame).get()));
  }
}

TEST_F(CairoRendererTest, SpriteOfAnUnknownSheetDrawsNothing) {
  Group stage;
  auto& sprite = stage.insert(std::make_unique<Sprite>("Missing.png", 20, 20, loadingSequence()));
  sprite.setX(20);
  sprite.setY(20);
  EXPECT_TRUE(inkBox(render(stage, 40, 40).get()).empty());
}

TEST_F(CairoRendererTest, LineIsStrokedThroughItsPointsWhateverItsAnchor) {
  Group stage;
  auto& group = stage.insert(std::make_unique<Group>());
  group.setX(5);
  group.setY(5);
  auto& line = group.insert(std::make_unique<Line>(Point{10, 20}, Point{30, 20}));
  line.setStrokeWidth(4);
  line.setStrokeColor(kBlack);
  line.setAnchorX(0);
  line.setAnchorY(0);

  // Butt caps end the stroke at the end points; the width is centred on the line.
  const Box ink = inkBox(render(stage, 50, 50).get());
  EXPECT_EQ(ink.xMin, 15);
  EXPECT_EQ(ink.xMax, 35);
  EXPECT_EQ(ink.yMin, 23);
  EXPECT_EQ(ink.yMax, 27);
}

TEST_F(CairoRendererTest, LinesReachingFarBeyondTheScreenDrawWhatShows) {
  // Beyond about 2^23 device units Cairo's fixed-point coordinates wrap; what shows must be
  // the same as for the line cut at the edge of the screen.
  const auto picture = [&](std::vector<Point> points) {
    Group stage;
    auto& line = stage.insert(std::make_unique<Line>(points[0], points[1]));
    for (std::size_t i = 2; i < points.size(); ++i) line.append(points[i]);
    line.setStrokeWidth(4);
    line.setStrokeColor(kBlack);
    return render(stage, 60, 60);
  };
  const double far = 1e12;
  const auto pairs = {
      std::pair{picture({{10, 30}, {far, 30}}), picture({{10, 30}, {80, 30}})},
      std::pair{picture({{-far, -far}, {30, 30}, {far, 30}}),
                picture({{-30, -30}, {30, 30}, {80, 30}})},
      std::pair{picture({{30, -far}, {30, far}}), picture({{30, -20}, {30, 80}})},
  };
  for (const auto& [reaching, cut] : pairs) EXPECT_TRUE(samePixels(reaching.get(), cut.get()));
}

TEST_F(CairoRendererTest, ObjectsWithNonFiniteValuesAreSkippedAndTheRestDrawn) {
  const double nan = std::nan(""), inf = INFINITY;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<DisplayObject>()> make;
  };
  const std::vector<Case> cases = {
      {"rect width", [&] { return solidRect(nan, 10); }},
      {"rect x",
       [&] {
         auto r = solidRect(10, 10);
         r->setX(inf);
         return r;
       }},
      {"stroke width",
       [&] {
         auto r = std::make_unique<Rect>(10, 10);
         r->setStrokeWidth(static_cast<float>(inf));
         return r;
       }},
      {"gradient colour",
       [&] {
         auto r = std::make_unique<Rect>(10, 10);
         r->setFill(Paint::gradient(kRed, Color{0, static_cast<float>(nan), 0, 1}));
         return r;
       }},
      {"line point",
       [&] {
         auto l = std::make_unique<Line>(Point{0, 0}, Point{10, 10});
         l->append({nan, 5});
         return l;
       }},
      {"text size", [&] { return std::make_unique<Text>(fonts, "H", FontKind::Regular, inf); }},
      {"group y",
       [&] {
         auto g = std::make_unique<Group>();
         g->setY(nan);
         g->insert(solidRect(10, 10));
         return g;
       }},
  };
  Group reference;
  reference.insert(solidRect(10, 10, kBlue)).setX(30);
  const SurfaceHandle expected = render(reference, 40, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Group stage;
    stage.insert(c.make());
    stage.insert(solidRect(10, 10, kBlue)).setX(30);
    // renderToImage throws if Cairo ended the frame in an error state.
    EXPECT_TRUE(samePixels(render(stage, 40, 40).get(), expected.get()));
  }
}

// A tree with every kind of object, for the file and repeatability checks.
std::unique_ptr<Group> mixedScene(const FontSet& fonts) {
  auto stage = std::make_unique<Group>();
  auto& container = stage->insert(std::make_unique<Container>(64, 48));
  container.setAnchorX(0);
  container.setAnchorY(0);
  container.insert(solidRect(64, 48, Color{1, 1, 1, 1}));
  container.insert(solidRect(20, 30, kRed)).setX(-15);
  container.insert(std::make_unique<Rect>(10, -20)).setFill(Paint::gradient(kRed, kBlue));
  auto& line = container.insert(std::make_unique<Line>(Point{-30, 20}, Point{30, -20}));
  line.append({30, 20});
  line.setStrokeWidth(2);
  auto& text = container.insert(std::make_unique<Text>(fonts, "12d.", FontKind::Regular, 11));
  text.setFill(kBlack);
  text.setY(15);
  auto& sprite =
      container.insert(std::make_unique<Sprite>("LoadingCircle.png", 102, 102, loadingSequence()));
  sprite.setAlpha(0.5f);
  sprite.play(0);
  return stage;
}

TEST_F(CairoRendererTest, SameTreeGivesTheSamePictureAcrossRenderers) {
  const auto stage = mixedScene(fonts);
  const SurfaceHandle first = render(*stage, 64, 48, 130);
  // A second font set and renderer, made after the first are gone, must draw alike.
  SurfaceHandle second;
  {
    const FontSet otherFonts;
    const CairoRenderer other(otherFonts);
    second = renderToImage(other, *mixedScene(otherFonts), 130, 64, 48);
  }
  EXPECT_TRUE(samePixels(first.get(), second.get()));
  EXPECT_TRUE(samePixels(first.get(), render(*stage, 64, 48, 130).get()));
}

class ImageFileTest : public CairoRendererTest {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "chartview-render-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  static std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path dir;
};

TEST_F(ImageFileTest, WritesPngOrSvgByTheFileName) {
  const auto stage = mixedScene(fonts);
  const std::string png = dir / "frame.png", svg = dir / "frame.SVG", other = dir / "frame.out";
  writeImage(renderer, *stage, 0, 64, 48, png);
  writeImage(renderer, *stage, 0, 64, 48, svg);
  writeImage(renderer, *stage, 0, 64, 48, other);

  const SurfaceHandle read(cairo_image_surface_create_from_png(png.c_str()));
  ASSERT_EQ(cairo_surface_status(read.get()), CAIRO_STATUS_SUCCESS);
  EXPECT_TRUE(samePixels(read.get(), render(*stage, 64, 48).get()));
  EXPECT_EQ(contents(other).substr(1, 3), "PNG");

  const std::string text = contents(svg);
  EXPECT_EQ(text.rfind("<?xml", 0), 0u);
  EXPECT_NE(text.find("<svg"), std::string::npos);
  EXPECT_NE(text.find("width=\"64pt\" height=\"48pt\""), std::string::npos);
  EXPECT_NE(text.find("rgb(100%,0%,0%)"), std::string::npos) << "the red rectangle is missing";
  EXPECT_NE(text.find("</svg>"), std::string::npos);
}

TEST_F(ImageFileTest, FailuresThrowNamingTheFile) {
  Group stage;
  const std::string missing = (dir / "no-such-dir" / "frame").string();
  for (const std::string& path : {missing + ".png", missing + ".svg"}) {
    SCOPED_TRACE(path);
    try {
      writeImage(renderer, stage, 0, 10, 10, path);
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(renderToImage(renderer, stage, 0, 0, 10), std::invalid_argument);
  EXPECT_THROW(writePng(renderer, stage, 0, 10, -1, (dir / "x.png").string()),
               std::invalid_argument);
}

}  // namespace
}  // namespace chartview
