// Bars that share an edge: where two meet inside a pixel column, what each covers of it must
// add up, at any scale and offset of the pixel grid, so that no background shows through a
// row of gapless bars. Bars with gaps between them come out as each drawn on its own.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "platform/rect_strip.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/renderer.h"
#include "tests/render/bar_stage.h"
#include "tests/support/pixels.h"

namespace chartview {
namespace {

using testing::Pixel;
using testing::pixelAt;

constexpr double kContentWidth = 400, kContentHeight = 300, kBaseline = 280;

const Paint kPurple = Paint::solid(Color::rgb255(150, 60, 200));
const Paint kOrange = Paint::solid(Color::rgb255(255, 170, 60));
const Paint kBlue = Paint::solid(Color::rgb255(30, 30, 140));
const Paint kFade = Paint::gradient(Color::rgb255(200, 0, 120), Color::rgb255(60, 0, 180));

struct Bar {
  double x, width, height;
  Paint fill;
};

// A pixel grid `scale` times finer than content units, shifted by `offset` device pixels.
struct Grid {
  double scale, offset;
  double device(double content) const { return content * scale + offset; }
};

// The bars rising from the baseline of a container that fills the content, either as one
// strip, as sibling rectangles, or each in a group of its own (so that each is drawn alone).
enum class Held { Strip, Siblings, Alone };

std::unique_ptr<Group> stageOf(const std::vector<Bar>& bars, Held held) {
  auto stage = std::make_unique<Group>();
  Group& group = testing::barGroupOn(*stage, kContentWidth, kContentHeight, kBaseline);
  RectStrip* strip = nullptr;
  if (held == Held::Strip) {
    strip = &group.insert(std::make_unique<RectStrip>());
    strip->setAnchorX(0);
    strip->setAnchorY(1);
  }
  for (const Bar& bar : bars) {
    if (strip) {
      strip->append(bar.x, bar.width, bar.height, bar.fill);
      continue;
    }
    auto rect = std::make_unique<Rect>(bar.width, bar.height);
    rect->setAnchorX(0);
    rect->setAnchorY(1);
    rect->setX(bar.x);
    rect->setFill(bar.fill);
    if (held == Held::Alone) {
      group.insert(std::make_unique<Group>()).insert(std::move(rect));
    } else {
      group.insert(std::move(rect));
    }
  }
  return stage;
}

// Drawn onto a transparent image, so that the alpha of each pixel is the coverage it got.
SurfaceHandle render(const CairoRenderer& renderer, const Group& stage, const Grid& grid) {
  const int width = static_cast<int>(std::ceil(grid.device(kContentWidth)));
  const int height = static_cast<int>(std::ceil(grid.device(kContentHeight)));
  SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  const ContextHandle cr(cairo_create(image.get()));
  cairo_translate(cr.get(), grid.offset, grid.offset);
  cairo_scale(cr.get(), grid.scale, grid.scale);
  renderer.draw(cr.get(), stage, 0);
  cairo_surface_flush(image.get());
  return image;
}

// `count` gapless bars from x 20 to 380, at least 60 high, their heights and paints chosen
// by `pick` from their position.
std::vector<Bar> gapless(int count, const std::function<Paint(int)>& paint,
                         const std::function<double(int)>& height) {
  std::vector<Bar> bars;
  const double width = 360.0 / count;
  for (int i = 0; i < count; ++i) bars.push_back({20 + i * width, width, height(i), paint(i)});
  return bars;
}

struct GaplessCase {
  const char* what;
  std::vector<Bar> bars;
  bool oneColour;
};

std::vector<GaplessCase> gaplessCases() {
  const auto stages = [](int i) { return (i / 11) % 2 ? kBlue : kOrange; };
  const auto random = [](int i) {
    return Paint::gradient(Color::rgb255(50 + (i * 37) % 200, 0, 50 + (i * 53) % 130),
                           Color::rgb255(50 + (i * 71) % 200, 0, 50 + (i * 19) % 130));
  };
  const auto steps = [](int i) { return 60.0 + (i * 7 % 5) * 37.3; };
  const auto level = [](int) { return 150.0; };
  return {
      {"one colour, one height",
       gapless(
           144, [](int) { return kPurple; }, level),
       true},
      {"one colour, heights that vary",
       gapless(
           144, [](int) { return kPurple; }, steps),
       true},
      {"one colour, bars under two pixels",
       gapless(
           250, [](int) { return kPurple; }, steps),
       true},
      // The clip may lie between pixels: a fill that crosses it is worked out against it.
      {"one colour, some up to the container's top",
       gapless(
           144, [](int) { return kPurple; }, [](int i) { return i % 3 ? 120.0 : kBaseline; }),
       true},
      {"stretches of two colours", gapless(144, stages, steps), false},
      {"one gradient, heights that vary",
       gapless(
           144, [](int) { return kFade; }, steps),
       false},
      {"a gradient of its own each", gapless(97, random, steps), false},
  };
}

// The grids of phones and of hosts that draw into buffers of their own size: whole and
// fractional scales, and offsets that put the content between pixels.
const Grid kGrids[] = {{1, 0}, {2.7, 0}, {0.75, 0.5}, {1.5, 0.25}, {2.0 / 3, 0.3}, {3, 0.125}};

TEST(AbuttingBars, GaplessBarsCoverEveryColumnBetweenTheirEndsWhole) {
  FontSet fonts;
  const CairoRenderer renderer(fonts);
  const CairoRenderer unmerged(fonts, RenderOptions{.mergeThinRects = false});
  for (const GaplessCase& c : gaplessCases()) {
    for (const Held held : {Held::Strip, Held::Siblings}) {
      for (const Grid& grid : kGrids) {
        SCOPED_TRACE(std::string(c.what) + (held == Held::Strip ? ", strip" : ", siblings") +
                     ", scale " + std::to_string(grid.scale) + " offset " +
                     std::to_string(grid.offset));
        const auto stage = stageOf(c.bars, held);
        const SurfaceHandle image = render(renderer, *stage, grid);
        // A row inside every bar; the end columns are part covered by the outer bars alone.
        const int row = static_cast<int>(std::floor(grid.device(kBaseline))) - 2;
        const int first = static_cast<int>(std::ceil(grid.device(20)));
        const int last = static_cast<int>(std::floor(grid.device(380)));
        const Pixel colour = pixelAt(image.get(), first, row);
        int lighter = 0, otherColour = 0;
        for (int x = first; x < last; ++x) {
          const Pixel p = pixelAt(image.get(), x, row);
          lighter += p.a != 255;
          otherColour += p.r != colour.r || p.g != colour.g || p.b != colour.b;
        }
        EXPECT_EQ(lighter, 0) << "columns where the background shows between bars";
        if (c.oneColour) {
          EXPECT_EQ(otherColour, 0) << "columns not in the bars' one colour";
          EXPECT_EQ(colour.r, 150);
          EXPECT_EQ(colour.g, 60);
          EXPECT_EQ(colour.b, 200);
        }
        // Thin or not, bars of a pixel or wider are not merged: the same pixels without it.
        if (grid.device(c.bars[0].width) - grid.device(0) >= 1) {
          EXPECT_TRUE(testing::samePixels(image.get(), render(unmerged, *stage, grid).get()));
        }
      }
    }
  }
}

TEST(AbuttingBars, AColumnTwoColoursShareHoldsEachAsMuchAsItCovers) {
  // Orange covers 0.3 of column 10 up to row 100, blue the other 0.7 up to row 200.
  const std::vector<Bar> bars{{0, 10.3, kBaseline - 100, kOrange},
                              {10.3, 9.7, kBaseline - 200, kBlue}};
  FontSet fonts;
  const CairoRenderer renderer(fonts);
  const SurfaceHandle image = render(renderer, *stageOf(bars, Held::Strip), {1, 0});
  const auto blend = [](double orange, double blue) {
    const Color o = kOrange.top, b = kBlue.top;
    return Pixel{static_cast<int>(std::lround(255 * (o.r * orange + b.r * blue))),
                 static_cast<int>(std::lround(255 * (o.g * orange + b.g * blue))),
                 static_cast<int>(std::lround(255 * (o.b * orange + b.b * blue))),
                 static_cast<int>(std::lround(255 * (orange + blue)))};
  };
  const struct {
    int row;
    Pixel expected;
  } rows[] = {{150, blend(0.3, 0)}, {250, blend(0.3, 0.7)}, {99, blend(0, 0)}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    const Pixel p = pixelAt(image.get(), 10, r.row);
    EXPECT_NEAR(p.r, r.expected.r, 1);
    EXPECT_NEAR(p.g, r.expected.g, 1);
    EXPECT_NEAR(p.b, r.expected.b, 1);
    EXPECT_NEAR(p.a, r.expected.a, 1);
  }
  // Each bar's own columns are its colour alone.
  EXPECT_EQ(pixelAt(image.get(), 9, 250).r, 255);
  EXPECT_EQ(pixelAt(image.get(), 11, 250).b, 140);
}

TEST(AbuttingBars, BarsWithGapsLookAsEachDrawnAlone) {
  // Gaps of at least a device pixel: no column holds two bars' edges.
  std::vector<Bar> apart;
  for (int i = 0; i < 12; ++i) {
    const Paint fill = i % 3 == 0 ? kOrange : i % 3 == 1 ? kFade : kBlue;
    apart.push_back({20 + i * 30.17, 27.6, 40.0 + (i * 29) % 200, fill});
  }
  std::vector<Bar> oneColour = apart;
  for (Bar& bar : oneColour) bar.fill = kPurple;
  FontSet fonts;
  const CairoRenderer renderer(fonts);
  for (const auto* bars : {&apart, &oneColour}) {
    for (const Grid& grid : kGrids) {
      SCOPED_TRACE("scale " + std::to_string(grid.scale));
      const SurfaceHandle alone = render(renderer, *stageOf(*bars, Held::Alone), grid);
      for (const Held held : {Held::Strip, Held::Siblings}) {
        EXPECT_TRUE(
            testing::samePixels(alone.get(), render(renderer, *stageOf(*bars, held), grid).get()));
      }
    }
  }
}

}  // namespace
}  // namespace chartview
