// Drawing and encoding cost of a chart-sized frame: 144 gradient bars in a 640 x 960
// clipping container, the size of a full usual chart at its default bar count.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <vector>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/output.h"
#include "render/cairo/renderer.h"

namespace {

using namespace chartview;

constexpr int kWidth = 640, kHeight = 960, kBars = 144;

// Bars are placed from the container's centre, hence the -kWidth / 2 and kHeight / 2 - 50: they
// stand 50 above its bottom edge.
std::unique_ptr<Group> gradientBars() {
  auto stage = std::make_unique<Group>();
  auto& container = stage->insert(std::make_unique<Container>(kWidth, kHeight));
  container.setAnchorX(0);
  container.setAnchorY(0);
  const double step = static_cast<double>(kWidth) / kBars;
  for (int i = 0; i < kBars; ++i) {
    // A step is 640 / 144 = 4.44, so a bar is 3.56 wide with a gap of 0.89. Heights vary between
    // 100 and 799: bar 1 gets 137, bar 19 gets 100 + 703 % 700 = 103.
    auto bar = std::make_unique<Rect>(step * 0.8, 100 + (i * 37) % 700);
    bar->setAnchorX(0);
    bar->setAnchorY(1);
    bar->setX(-kWidth / 2.0 + i * step);
    bar->setY(kHeight / 2.0 - 50);
    // For i up to 143 each component stays within 0..255; with more bars, 50 + i would be the
    // first to leave it, at i = 206.
    bar->setFill(Paint::gradient(Color::rgb255(50 + i, 0, 180 - i / 2),
                                 Color::rgb255(255 - i, 0, 50 + i / 2)));
    container.insert(std::move(bar));
  }
  return stage;
}

// Stage, surface and context are made once, so the loop times drawing alone.
void BM_RenderGradientBars(benchmark::State& state) {
  const FontSet fonts;
  const CairoRenderer renderer(fonts);
  const auto stage = gradientBars();
  const SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  const ContextHandle cr(cairo_create(image.get()));
  for (auto _ : state) {
    renderer.draw(cr.get(), *stage, 0);
    // Cairo requires a flush before a surface's pixels are read directly.
    cairo_surface_flush(image.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(image.get()));
  }
}
BENCHMARK(BM_RenderGradientBars)->Unit(benchmark::kMillisecond);

// Cairo hands over the PNG in pieces; a status other than success would stop the writing.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto& bytes = *static_cast<std::vector<unsigned char>*>(closure);
  bytes.insert(bytes.end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// The temporary stage lives until renderToImage() returns; the loop then needs only the image.
void BM_EncodeGradientBarsPng(benchmark::State& state) {
  const FontSet fonts;
  const CairoRenderer renderer(fonts);
  const SurfaceHandle image = renderToImage(renderer, *gradientBars(), 0, kWidth, kHeight);
  std::vector<unsigned char> png;
  for (auto _ : state) {
    // Without this the pieces would pile up across iterations and png_bytes would count them all.
    // The capacity is kept.
    png.clear();
    if (cairo_surface_write_to_png_stream(image.get(), appendBytes, &png) != CAIRO_STATUS_SUCCESS) {
      state.SkipWithError("PNG encoding failed");
      break;
    }
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_EncodeGradientBarsPng)->Unit(benchmark::kMillisecond);

}  // namespace
