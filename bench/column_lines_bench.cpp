// A usual chart of a million bars drawn into a 1080 x 1920 Cairo image, its column lines (a
// quarter of a million, a few thousandths of a pixel apart) merged per device column against
// stroked one by one.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "barchart/bar_chart.h"
#include "bench/numbered_bars.h"
#include "bench/screen.h"
#include "fonts/font_set.h"
#include "platform/platform.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/renderer.h"

namespace {

using namespace chartview;

constexpr int kWidth = 1080, kHeight = 1920;

// Argument 0: the lines stroked one by one, 1: merged.
void BM_UsualChartFrameOnCairo(benchmark::State& state) {
  const FontSet fonts;
  Platform platform(bench::screenOf(kWidth, kHeight), fonts);
  BarChart chart(platform);
  ChartParams params;
  params.bars = numberedBarList(static_cast<std::size_t>(state.range(1)));
  platform.stage.insert(chart.getBarChart(&params));
  const CairoRenderer renderer(fonts, RenderOptions{.mergeColumnLines = state.range(0) != 0});
  const SurfaceHandle image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight));
  const ContextHandle cr(cairo_create(image.get()));
  renderer.draw(cr.get(), platform.stage, 0);  // the labels' shapes kept, as after a first frame
  for (auto _ : state) {
    renderer.draw(cr.get(), platform.stage, 0);
    cairo_surface_flush(image.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(image.get()));
  }
}
BENCHMARK(BM_UsualChartFrameOnCairo)
    ->ArgsProduct({{0, 1}, {144, 1000000}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
