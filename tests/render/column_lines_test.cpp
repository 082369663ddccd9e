// A column axis's lines worked out per pixel column must give the very pixels they give
// stroked one by one, from a few bars to a million, with the labels among them, on whole
// and on letterboxed pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "barchart/bar_chart.h"
#include "bench/numbered_bars.h"
#include "fonts/font_set.h"
#include "platform/platform.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"
#include "tests/support/pixels.h"

namespace chartview {
namespace {

using testing::Pixel;
using testing::pixelAt;

struct ChartCase {
  std::size_t bars;
  ChartType type;
  bool zones;
  double fontSize;
  double width, height;
  int imageWidth = 0, imageHeight = 0;  // the content's own size when 0
};

// The stage scaled to fit the image and centred in it, as a window shows content of another
// shape.
SurfaceHandle renderFitted(const CairoRenderer& renderer, const Group& stage, double width,
                           double height, int imageWidth, int imageHeight) {
  SurfaceHandle surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, imageWidth, imageHeight));
  cairo_t* cr = cairo_create(surface.get());
  const double scale = std::min(imageWidth / width, imageHeight / height);
  cairo_translate(cr, (imageWidth - width * scale) / 2, (imageHeight - height * scale) / 2);
  cairo_scale(cr, scale, scale);
  renderer.draw(cr, stage, 0);
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

// Where two images first differ, or an empty text.
std::string firstDifference(cairo_surface_t* a, cairo_surface_t* b) {
  for (int y = 0; y < testing::heightOf(a); ++y) {
    for (int x = 0; x < testing::widthOf(a); ++x) {
      const Pixel p = pixelAt(a, x, y), q = pixelAt(b, x, y);
      if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) {
        return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(p.r) + " " +
               std::to_string(p.g) + " " + std::to_string(p.b) + " " + std::to_string(p.a) +
               " against " + std::to_string(q.r) + " " + std::to_string(q.g) + " " +
               std::to_string(q.b) + " " + std::to_string(q.a);
      }
    }
  }
  return {};
}

TEST(ColumnLines, MergedGiveThePixelsOfTheLinesStrokedOneByOne) {
  const ChartCase cases[] = {
      {144, ChartType::Usual, false, 35, 540, 960},
      {144, ChartType::Percent, true, 20, 540, 960},
      {1000, ChartType::Usual, true, 35, 540, 960},
      {10'000, ChartType::Percent, false, 35, 540, 960},
      {10'000, ChartType::Usual, false, 20, 1080, 1920},
      {100'000, ChartType::Usual, false, 35, 1080, 1920},
      {100'000, ChartType::Percent, true, 20, 540, 960},
      {1'000'000, ChartType::Usual, true, 35, 540, 960},
      {300'000, ChartType::Percent, false, 35, 1080, 1920},
      {1'000'000, ChartType::Usual, false, 35, 1080, 1920},
      // Letterboxed: the content scaled to fit, its edges within pixels.
      {100'000, ChartType::Usual, true, 20, 1080, 1920, 640, 960},
      {2'000, ChartType::Percent, false, 35, 540, 960, 413, 777},
      // Lines thinner than a pixel there: the run is drawn line by line, in one pass.
      {100'000, ChartType::Usual, false, 35, 1080, 1920, 300, 500},
  };
  FontSet fonts;
  const CairoRenderer merged{fonts};
  const CairoRenderer unmerged{fonts, RenderOptions{.mergeColumnLines = false}};
  for (const ChartCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bars) + " bars, font " + std::to_string(c.fontSize) +
                 (c.zones ? ", zones" : "") + (c.type == ChartType::Percent ? ", percent" : ""));
    Environment env;
    env.contentWidth = env.viewableContentWidth = c.width;
    env.contentHeight = env.viewableContentHeight = c.height;
    Platform platform(env, fonts);
    BarChart chart(platform);
    ChartParams params;
    params.bars = numberedBarList(c.bars);
    params.chartType = c.type;
    params.isColoredBackground = c.zones;
    params.historyLabelFontSize = c.fontSize;
    platform.stage.insert(chart.getBarChart(&params));
    const auto w = static_cast<int>(c.width), h = static_cast<int>(c.height);
    const SurfaceHandle a = c.imageWidth ? renderFitted(merged, platform.stage, c.width, c.height,
                                                        c.imageWidth, c.imageHeight)
                                         : renderToImage(merged, platform.stage, 0, w, h);
    const SurfaceHandle b = c.imageWidth ? renderFitted(unmerged, platform.stage, c.width, c.height,
                                                        c.imageWidth, c.imageHeight)
                                         : renderToImage(unmerged, platform.stage, 0, w, h);
    EXPECT_EQ(firstDifference(a.get(), b.get()), "");
  }
}

}  // namespace
}  // namespace chartview
