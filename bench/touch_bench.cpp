// A finger sliding over a chart of a million bars: one "moved" event through the platform's
// touch input (dispatch, hit test, pointer line, host message), and the hit test alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "barchart/bar_chart.h"
#include "barchart/bar_hit.h"
#include "bench/million_bar_chart.h"

namespace chartview {
namespace {

constexpr double kWidth = MillionBarChart::kWidth;

MillionBarChart& sharedChart() {
  return MillionBarChart::shared();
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
