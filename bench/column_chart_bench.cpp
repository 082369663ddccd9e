// Usual and percent charts at scale on a phone-sized screen (1080 x 1920): a build with the
// first frame after it, and a zoom step with its frame. Every fourth bar carries a column
// line and a label, so at 100,000 bars the column axis holds 25,000 of each.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "barchart/bar_chart.h"
#include "bench/frame_image.h"
#include "bench/screen.h"
#include "fonts/font_set.h"
#include "platform/platform.h"
#include "render/cairo/renderer.h"

namespace chartview {
namespace {

constexpr int kWidth = bench::FrameImage::kWidth, kHeight = bench::FrameImage::kHeight;

// Bar i labelled i + 1, its value from the generator bench/compare uses.
ChartParams columnChart(const char* type, std::size_t count) {
  const int top = std::string(type) == "percent" ? 100 : 999;
  std::string payload;
  std::vector<Bar> list(count);
  std::uint64_t seed = 7;
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 16807 % 2147483647;
    Bar& bar = list[i];
    bar.y = static_cast<double>(seed % static_cast<std::uint64_t>(top + 1));
    bar.xLabel = Scalar::ofNumber(static_cast<double>(i + 1));
    bar.color1 = 0;
    const std::string source = "{\"xLabel\":" + std::to_string(i + 1) +
                               ",\"y\":" + std::to_string(static_cast<int>(bar.y)) + "}";
    bar.source = {static_cast<std::uint32_t>(payload.size()),
                  static_cast<std::uint32_t>(source.size())};
    payload += source;
  }
  ChartParams params;
  params.chartType = chartTypeNamed(type);
  params.bars =
      std::make_shared<const BarList>(shareText(std::move(payload)), std::string(), std::move(list),
                                      std::vector<BarColour>{{0, 100, 255}});
  return params;
}

struct ChartScreen {
  ChartScreen()
      : platform(bench::screenOf(kWidth, kHeight), fonts), chart(platform), renderer(fonts) {}
  void build(const ChartParams& params) {
    if (std::unique_ptr<Container> built = chart.getBarChart(&params)) {
      platform.stage.insert(std::move(built));
    }
  }
  void frame() { image.draw(renderer, platform.stage); }
  FontSet fonts;
  Platform platform;
  BarChart chart;
  CairoRenderer renderer;
  bench::FrameImage image;
};

const char* typeOf(const benchmark::State& state) {
  return state.range(1) ? "percent" : "usual";
}

// The chart built again from its record, then drawn.
void BM_ColumnChartBuildAndFirstFrame(benchmark::State& state) {
  const ChartParams params = columnChart(typeOf(state), static_cast<std::size_t>(state.range(0)));
  ChartScreen screen;
  screen.build(params);
  for (auto _ : state) {
    screen.build(params);
    screen.frame();
  }
  state.SetLabel(typeOf(state));
  state.counters["bars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ColumnChartBuildAndFirstFrame)
    ->Args({144, 0})
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->Unit(benchmark::kMillisecond);

// A zoomIn with its frame, then the zoomOut back with its frame: one iteration is two zoom
// steps (the items).
void BM_ColumnChartZoomFrame(benchmark::State& state) {
  const ChartParams params = columnChart(typeOf(state), static_cast<std::size_t>(state.range(0)));
  ChartScreen screen;
  screen.build(params);
  screen.frame();
  for (auto _ : state) {
    screen.chart.zoomIn();
    screen.frame();
    screen.chart.zoomOut();
    screen.frame();
  }
  state.SetItemsProcessed(2 * static_cast<std::int64_t>(state.iterations()));
  state.SetLabel(typeOf(state));
  state.counters["bars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ColumnChartZoomFrame)->Args({100'000, 0})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chartview
