// The Cairo canvas fills gradients through the shape's coverage rather than with one
// cairo_fill (see fillThroughCoverage): each case here is held, byte for byte, to the pixels
// of that one cairo_fill, which is what every picture and sample was drawn with.

#include "render/cairo/cairo_canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/cairo/cairo_handles.h"

namespace chartview {
namespace {

constexpr int kWidth = 120, kHeight = 90;

struct GradientCase {
  std::string name;
  double scale;
  bool onClearTarget;  // nothing drawn before the fill
  Box clip;            // empty: no clip of the canvas's own
  double fade;         // below 1: the fill is drawn inside a fade
  std::vector<Box> boxes;
  Box gradientBox;
  Box origin;
  double opacity;
};

const Paint kPaint = Paint::gradient({0.95f, 0.55f, 0.1f, 1}, {0.2f, 0.1f, 0.7f, 0.8f});

// The fill as Cairo's own: the boxes as one path, the pattern placed as the canvas places it.
void plainGradientFill(cairo_t* cr, const GradientCase& c) {
  for (const Box& b : c.boxes) cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
  const PatternHandle gradient(cairo_pattern_create_linear(0, c.gradientBox.yMin - c.origin.yMin, 0,
                                                           c.gradientBox.yMax - c.origin.yMin));
  cairo_matrix_t fromUser;
  cairo_matrix_init_translate(&fromUser, -c.origin.xMin, -c.origin.yMin);
  cairo_pattern_set_matrix(gradient.get(), &fromUser);
  const auto stop = [&](double at, const Color& k) {
    cairo_pattern_add_color_stop_rgba(gradient.get(), at, k.r, k.g, k.b, k.a * c.opacity);
  };
  stop(0, kPaint.top);
  stop(1, kPaint.bottom);
  cairo_set_source(cr, gradient.get());
  cairo_fill(cr);
}

// The case drawn around the fill that `fill` makes, with the canvas's clip and fade.
std::vector<unsigned char> picture(const GradientCase& c,
                                   const std::function<void(CairoCanvas&, cairo_t*)>& fill) {
  const SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  const ContextHandle cr(cairo_create(image.get()));
  if (!c.onClearTarget) {
    // Something under the fill, with stripes that are not on whole pixels, so that the
    // fill's blending over it shows.
    cairo_set_source_rgba(cr.get(), 0.3, 0.8, 0.4, 0.6);
    for (double x = 0.5; x < kWidth; x += 7.3) cairo_rectangle(cr.get(), x, 0, 3.1, kHeight);
    cairo_fill(cr.get());
  }
  cairo_scale(cr.get(), c.scale, c.scale);
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
  FontSet fonts;
  TextPainter text(fonts);
  const TextPainter::FrameHandle textFrame = text.startFrame();
  ImageSheets sheets;
  CairoCanvas canvas(cr.get(), text, *textFrame, sheets);
  canvas.save();
  if (!c.clip.empty()) canvas.clipRect(c.clip);
  if (c.fade < 1) canvas.beginFade(c.fade);
  fill(canvas, cr.get());
  if (c.fade < 1) canvas.endFade();
  canvas.restore();
  EXPECT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(image.get());
  const unsigned char* data = cairo_image_surface_get_data(image.get());
  return {data,
          data + static_cast<std::size_t>(cairo_image_surface_get_stride(image.get())) * kHeight};
}

void PrintTo(const GradientCase& c, std::ostream* out) {
  *out << c.name;
}

class GradientFill : public testing::TestWithParam<GradientCase> {};

TEST_P(GradientFill, GivesThePixelsOfCairosOwnFill) {
  const GradientCase& c = GetParam();
  const std::vector<unsigned char> plain =
      picture(c, [&](CairoCanvas&, cairo_t* cr) { plainGradientFill(cr, c); });
  const std::vector<unsigned char> drawn = picture(c, [&](CairoCanvas& canvas, cairo_t*) {
    canvas.fillBoxes(c.boxes, Fill{&kPaint, c.opacity, c.gradientBox, c.origin});
  });
  const std::vector<unsigned char> untouched = picture(c, [](CairoCanvas&, cairo_t*) {});
  EXPECT_NE(plain, untouched) << "a case whose fill draws nothing shows nothing";
  ASSERT_EQ(plain.size(), drawn.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    if (plain[i] != drawn[i] && differing++ < 8) {
      ADD_FAILURE() << "pixel " << (i / 4) % kWidth << "," << i / 4 / kWidth << " byte " << i % 4
                    << ": " << int(plain[i]) << " against " << int(drawn[i]);
    }
  }
  EXPECT_EQ(differing, 0u) << "bytes that differ from Cairo's own fill";
}

const Box kBar{10.3, 8.6, 50.45, 70.2};

INSTANTIATE_TEST_SUITE_P(
    Cases, GradientFill,
    testing::Values(
        GradientCase{"FractionalEdges", 1, false, {}, 1, {kBar}, kBar, kBar, 1},
        GradientCase{"OnAClearTarget", 1, true, {}, 1, {kBar}, kBar, kBar, 1},
        GradientCase{"Scaled", 1.6875, false, {}, 1, {kBar}, kBar, kBar, 0.85},
        // Bars that share a pixel column: their coverage adds up there.
        GradientCase{"AbuttingBoxes",
                     1.3,
                     false,
                     {},
                     1,
                     {{10.3, 20.2, 20.55, 60}, {20.55, 30.7, 31.1, 60}, {31.1, 10, 40.8, 60}},
                     {10.3, 10, 40.8, 60},
                     {10.3, 10, 40.8, 60},
                     1},
        // A container's clip that cuts the bar within pixels (Cairo then fills through a mask
        // of the clip), and one that cuts off one of two boxes wholly, so that the painted
        // box is not the boxes' own.
        GradientCase{
            "FractionalClip", 1.5, false, {12.25, 15.4, 40.6, 50.3}, 1, {kBar}, kBar, kBar, 1},
        GradientCase{"ClipLeavesOneBox",
                     1,
                     false,
                     {30.5, 0, 80, 80},
                     1,
                     {{5, 5, 20, 70}, {40.2, 30.3, 60.7, 62.9}},
                     {5, 5, 60.7, 70},
                     {5, 5, 60.7, 70},
                     1},
        // A clip within pixels that holds the bar's pixels whole.
        GradientCase{"InAFade", 1.25, false, {5.25, 4.4, 60.6, 75.3}, 0.6, {kBar}, kBar, kBar, 1},
        GradientCase{"PartlyOffTheTarget",
                     2,
                     false,
                     {},
                     1,
                     {{-20.3, -10.7, 20.2, 30.1}},
                     {-20.3, -10.7, 20.2, 30.1},
                     {-20.3, -10.7, 20.2, 30.1},
                     1},
        // A gradient that runs on above and below the bar, placed from its own corner.
        GradientCase{"TallerGradient",
                     1,
                     false,
                     {},
                     1,
                     {kBar},
                     {10.3, -30, 50.45, 80},
                     {10.3, -30, 50.45, 80},
                     1}),
    [](const testing::TestParamInfo<GradientCase>& each) { return each.param.name; });

}  // namespace
}  // namespace chartview
