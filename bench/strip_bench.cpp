// A chart's bars alone, drawn into a phone-sized frame (1080 x 1920): the strip of a sleep
// chart, with no labels or grid around it, so that the figures are those of the bars'
// drawing. A million bars are the column merge's work; 144 gapless ones, the seams between
// neighbours.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

#include "fonts/font_set.h"
#include "platform/display.h"
#include "platform/rect_strip.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/renderer.h"

namespace chartview {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// Gapless bars between the sleep chart's paddings, rising from 50 above the bottom. With
// `stages` 1, they take turns between four colours in stretches of 10 to 49 bars, as the
// stages of a night do; with 2, each has a colour of its own; else they are all one colour.
std::unique_ptr<Group> barStage(int count, int stages) {
  static const Color kStageColours[] = {Color::rgb255(255, 170, 60), Color::rgb255(120, 170, 255),
                                        Color::rgb255(60, 90, 220), Color::rgb255(30, 30, 140)};
  auto stage = std::make_unique<Group>();
  auto& container = stage->insert(std::make_unique<Container>(kWidth, kHeight));
  container.setAnchorX(0);
  container.setAnchorY(0);
  auto& bars = container.insert(std::make_unique<Group>());
  bars.setX(75 - kWidth / 2.0);
  bars.setY(kHeight / 2.0 - 50);
  auto& strip = bars.insert(std::make_unique<RectStrip>());
  strip.setAnchorX(0);
  strip.setAnchorY(1);
  const double width = 930.0 / count;
  unsigned seed = 7;
  int colour = 0, left = 0;
  strip.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (left-- == 0) {
      seed = seed * 1103515245 + 12345;
      colour = stages == 1 ? static_cast<int>((seed >> 16) % 4) : 0;
      left = 10 + static_cast<int>((seed >> 8) % 40);
    }
    const Color each = Color::rgb255(i & 255, (i >> 8) & 255, 128);
    strip.append(i * width, width, 1845.0 * (colour + 1) / 4,
                 Paint::solid(stages == 2 ? each : kStageColours[colour]));
  }
  return stage;
}

void BM_DrawBarStrip(benchmark::State& state) {
  const FontSet fonts;
  const CairoRenderer renderer(fonts);
  const auto stage = barStage(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  const ContextHandle cr(cairo_create(image.get()));
  for (auto _ : state) {
    renderer.draw(cr.get(), *stage, 0);
    cairo_surface_flush(image.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(image.get()));
  }
  state.counters["bars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_DrawBarStrip)
    ->ArgNames({"bars", "stages"})
    ->Args({144, 0})
    ->Args({144, 1})
    ->Args({1'000'000, 0})
    ->Args({1'000'000, 1})
    ->Args({1'000'000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chartview
