// A finger sliding over a chart of a million bars: one "moved" event through the platform's
// touch input (dispatch, hit test, pointer line, host message), and the hit test alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "barchart/bar_chart.h"
#include "barchart/bar_hit.h"
#include "fonts/font_set.h"

namespace chartview {
namespace {

constexpr std::size_t kBars = 1'000'000;
// Wide enough that every bar keeps a positive width: (4e6 - 2e6 - 100) / 1e6.
constexpr double kWidth = 4'000'000, kHeight = 600;

std::shared_ptr<const BarList> millionBars() {
  auto payload = std::make_shared<std::string>();
  std::vector<Bar> bars(kBars);
  for (std::size_t i = 0; i < kBars; ++i) {
    Bar& bar = bars[i];
    bar.y = static_cast<double>(1 + i % 100);
    bar.xLabel = Scalar::ofNumber(static_cast<double>(i + 1));
    bar.color1 = {0, 0, 255};
    bar.hasColor1 = true;
    const std::string source =
        "{\"xLabel\":" + std::to_string(i + 1) + ",\"y\":" + std::to_string(1 + i % 100) + "}";
    bar.source = {static_cast<std::uint32_t>(payload->size()),
                  static_cast<std::uint32_t>(source.size())};
    *payload += source;
  }
  return std::make_shared<const BarList>(std::move(payload), std::string(), std::move(bars));
}

Environment wideScreen() {
  Environment env;
  env.contentWidth = env.viewableContentWidth = kWidth;
  env.contentHeight = env.viewableContentHeight = kHeight;
  return env;
}

// One chart for all benchmarks: building a million bars takes a while. No log sink, no host
// sink, no listener: what is measured is the view's own work.
struct MillionBarChart {
  MillionBarChart() : platform(wideScreen(), fonts), chart(platform) {
    ChartParams params;
    params.bars = millionBars();
    platform.stage.insert(chart.getBarChart(&params));
  }
  FontSet fonts;
  Platform platform;
  BarChart chart;
};

MillionBarChart& sharedChart() {
  static MillionBarChart chart;
  return chart;
}

// Finger positions anywhere on the chart, from the padding to the last bar and beyond.
std::vector<double> scatteredXs() {
  std::mt19937_64 engine(7);
  std::uniform_real_distribution<double> x(0, kWidth);
  std::vector<double> xs(4096);
  for (double& v : xs) v = x(engine);
  return xs;
}

void BM_MovedEventScattered(benchmark::State& state) {
  Platform& platform = sharedChart().platform;
  const std::vector<double> xs = scatteredXs();
  platform.touch(TouchPhase::Began, {xs[0], 300});
  std::size_t i = 0;
  for (auto _ : state) {
    platform.touch(TouchPhase::Moved, {xs[i++ % xs.size()], 300});
  }
  platform.touch(TouchPhase::Ended, {xs[0], 300});
}
BENCHMARK(BM_MovedEventScattered);

void BM_MovedEventSliding(benchmark::State& state) {
  Platform& platform = sharedChart().platform;
  double x = 1000;
  platform.touch(TouchPhase::Began, {x, 300});
  for (auto _ : state) {
    x = x > kWidth - 1000 ? 1000 : x + 3.7;  // a few bars a frame
    platform.touch(TouchPhase::Moved, {x, 300});
  }
  platform.touch(TouchPhase::Ended, {x, 300});
}
BENCHMARK(BM_MovedEventSliding);

void BM_HitTestAlone(benchmark::State& state) {
  const BarChart& chart = sharedChart().chart;
  const RectStrip& bars = chart.bars();
  const BarChartState& s = chart.state();
  const BarRow row = BarRow::of(s, bars.size());
  const auto boxOf = [&](std::size_t i) {
    const RectShape bar = bars.at(i);
    return Box{bar.x, -bar.y, bar.x + bar.width, -bar.y + s.containerHeight};
  };
  const std::vector<double> xs = scatteredXs();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    const auto hit = firstBarHolding(row, boxOf, {xs[i++ % xs.size()] - 50, 250});
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit share"] =
      static_cast<double>(hits) / static_cast<double>(std::max<std::size_t>(1, i));
}
BENCHMARK(BM_HitTestAlone);

}  // namespace
}  // namespace chartview
