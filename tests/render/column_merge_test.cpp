// Bars thinner than a pixel: the picture of a chart must not fade away as its bars get
// thinner, and bars of a pixel or wider must come out as they would without the merge.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
#include "tests/render/bar_stage.h"
#include "tests/support/pixels.h"

namespace chartview {
namespace {

using testing::heightOf;
using testing::Pixel;
using testing::pixelAt;
using testing::samePixels;
using testing::widthOf;

constexpr int kWidth = 400, kHeight = 300;
constexpr double kBaseline = 280;

// A chart of `count` bars side by side over the whole width, anchored at their bottom-left
// corner on the baseline like the bar chart's. Its shape does not depend on the count: eight
// blocks of 50 pixels, each of one height and colour.
std::unique_ptr<Group> blockChart(int count, double gap = 0) {
  auto stage = std::make_unique<Group>();
  Group& bars = testing::barGroupOn(*stage, kWidth, kHeight, kBaseline);
  const double slot = static_cast<double>(kWidth) / count;
  for (int i = 0; i < count; ++i) {
    const int block = static_cast<int>((i + 0.5) * slot / 50);
    auto bar = std::make_unique<Rect>(slot - gap, 40 + 30 * ((block * 5) % 8));
    bar->setAnchorX(0);
    bar->setAnchorY(1);
    bar->setX(i * slot);
    bar->setFill(Paint::solid(block % 2 ? Color{1, 0.8f, 0, 1} : Color{0.2f, 0.1f, 0.9f, 1}));
    bars.insert(std::move(bar));
  }
  return stage;
}

class ThinBars : public ::testing::Test {
 protected:
  SurfaceHandle render(const CairoRenderer& with, const Group& stage) const {
    return renderToImage(with, stage, 0, kWidth, kHeight);
  }

  FontSet fonts;
  CairoRenderer renderer{fonts};
  CairoRenderer unmerged{fonts, RenderOptions{.mergeThinRects = false}};
};

TEST_F(ThinBars, HundredThousandBarsLookLikeTheSameChartWithFewBars) {
  const SurfaceHandle few = render(renderer, *blockChart(200));  // 2 pixels each
  const SurfaceHandle many = render(renderer, *blockChart(100'000));
  int inked = 0, expectedInk = 0;
  double difference = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Pixel p = pixelAt(few.get(), x, y), q = pixelAt(many.get(), x, y);
      expectedInk += p.a > 0;
      inked += q.a > 0;
      difference += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
  }
  ASSERT_GT(expectedInk, kWidth * 40);
  EXPECT_NEAR(inked, expectedInk, expectedInk / 100) << "the thin bars' chart is blank or smeared";
  EXPECT_LT(difference / (3.0 * kWidth * kHeight), 1.0) << "mean difference per channel";
  // Inside a block, the thin bars show the block's own colour, not a faded one.
  const Pixel inside = pixelAt(many.get(), 75, static_cast<int>(kBaseline) - 10);
  EXPECT_EQ(inside.a, 255);
  EXPECT_EQ(inside.r, pixelAt(few.get(), 75, static_cast<int>(kBaseline) - 10).r);
}

TEST_F(ThinBars, GapsBetweenThinBarsShowAsLighterColumns) {
  // Bars covering 40% of the width: the columns are drawn at 40% opacity.
  const SurfaceHandle image = render(renderer, *blockChart(4000, 0.06));
  const Pixel p = pixelAt(image.get(), 25, static_cast<int>(kBaseline) - 10);
  EXPECT_NEAR(p.a, 0.4 * 255, 2);
}

TEST_F(ThinBars, BarsOfAPixelOrWiderDrawAsWithoutMerging) {
  for (const int count : {400, 200, 7}) {
    SCOPED_TRACE(count);
    const auto stage = blockChart(count);
    const SurfaceHandle merged = render(renderer, *stage);
    EXPECT_TRUE(samePixels(merged.get(), render(unmerged, *stage).get()));
  }
  // Gradients and a lone thin bar among wide ones too.
  auto stage = blockChart(100);
  auto& bars = static_cast<Group&>(static_cast<Group&>(stage->at(0)).at(0));
  static_cast<Rect&>(bars.at(3)).setFill(Paint::gradient({1, 0, 0, 1}, {0, 0, 1, 1}));
  static_cast<Rect&>(bars.at(5)).setWidth(0.3);
  EXPECT_TRUE(samePixels(render(renderer, *stage).get(), render(unmerged, *stage).get()));
}

TEST_F(ThinBars, ThinBarsOutsideTheClipAddNothing) {
  // Thin bars far outside the clip must not reach the picture or break it.
  auto stage = blockChart(10'000);
  auto& bars = static_cast<Group&>(static_cast<Group&>(stage->at(0)).at(0));
  for (std::size_t i = 0; i < bars.size(); i += 2) bars.at(i).setX(bars.at(i).x + 1e6);
  const SurfaceHandle image = render(renderer, *stage);
  EXPECT_EQ(widthOf(image.get()), kWidth);
  EXPECT_EQ(heightOf(image.get()), kHeight);
  // Every other bar remains, 12 or 13 of the 25 a column held: about half opacity.
  EXPECT_NEAR(pixelAt(image.get(), 75, static_cast<int>(kBaseline) - 10).a, 0.5 * 255, 8);
}

TEST_F(ThinBars, MergedColumnsTakeThePixelsCairoWouldFillThemWith) {
  // The whole rows of the merged columns reach an image target as one image of their own;
  // elsewhere, as a rectangle each. Replayed onto an image, the second gives Cairo's own
  // pixels for them, which the first must match exactly: colours of every kind, partial
  // cover, a gradient, a strip's opacity and the bars' own.
  auto stage = blockChart(30'000, 0.004);
  auto& bars = static_cast<Group&>(static_cast<Group&>(stage->at(0)).at(0));
  for (std::size_t i = 0; i < bars.size(); ++i) {
    auto& bar = static_cast<Rect&>(bars.at(i));
    const auto v = static_cast<float>(i % 977) / 977;
    bar.setFill(i % 5000 < 300 ? Paint::gradient({v, 0.3f, 1 - v, 1}, {1, v, 0.2f, 0.5f})
                               : Paint::solid({v, 1 - v, 0.37f, i % 7000 < 2000 ? 0.8f : 1}));
    bar.setAlpha(i % 11000 < 3000 ? 0.55f : 1);
    bar.setHeight(bar.height + static_cast<double>(i % 13) * 0.37);
  }
  const SurfaceHandle direct = render(renderer, *stage);
  const SurfaceHandle replayed(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  {
    const SurfaceHandle recording(
        cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    const ContextHandle recorder(cairo_create(recording.get()));
    renderer.draw(recorder.get(), *stage, 0);
    const ContextHandle cr(cairo_create(replayed.get()));
    cairo_set_source_surface(cr.get(), recording.get(), 0, 0);
    cairo_paint(cr.get());
  }
  cairo_surface_flush(replayed.get());
  EXPECT_TRUE(samePixels(direct.get(), replayed.get()));
}

}  // namespace
}  // namespace chartview
