// A screen reader exploring a chart of a million bars: the node under a finger and one node's
// JSON, as chartview_view_accessible_at and chartview_view_accessible_node give them, beside
// the summary, which passes over every bar for the value range.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/accessible_screen.h"
#include "bench/million_bar_chart.h"

namespace chartview {
namespace {

constexpr std::size_t kBars = MillionBarChart::kBars;
constexpr double kWidth = MillionBarChart::kWidth, kHeight = MillionBarChart::kHeight;

MillionBarChart& sharedChart() {
  return MillionBarChart::shared();
}

// Points anywhere over the chart, bars, gaps and padding alike.
std::vector<Point> scatteredPoints() {
  std::mt19937_64 engine(11);
  std::uniform_real_distribution<double> x(0, kWidth), y(0, kHeight);
  std::vector<Point> points(4096);
  for (Point& p : points) p = {x(engine), y(engine)};
  return points;
}

void BM_AccessibleAt(benchmark::State& state) {
  const BarChart& chart = sharedChart().chart;
  const std::vector<Point> points = scatteredPoints();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    // The model is made afresh each call, as the C interface makes it.
    const auto hit = AccessibleScreen::of(chart).nodeAt(points[i++ % points.size()]);
    hits += hit.has_value();
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hit share"] =
      static_cast<double>(hits) / static_cast<double>(std::max<std::size_t>(1, i));
}
BENCHMARK(BM_AccessibleAt);

void BM_AccessibleNodeJson(benchmark::State& state) {
  const BarChart& chart = sharedChart().chart;
  std::mt19937_64 engine(5);
  std::uniform_int_distribution<std::size_t> index(0, kBars - 1);
  for (auto _ : state) {
    std::optional<std::string> json = AccessibleScreen::of(chart).nodeJson(index(engine));
    benchmark::DoNotOptimize(json);
  }
}
BENCHMARK(BM_AccessibleNodeJson);

void BM_AccessibleSummaryJson(benchmark::State& state) {
  const BarChart& chart = sharedChart().chart;
  for (auto _ : state) {
    std::string json = AccessibleScreen::of(chart).summaryJson();
    benchmark::DoNotOptimize(json);
  }
}
BENCHMARK(BM_AccessibleSummaryJson)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chartview
