// A screen reader exploring a chart of a million bars: the node under a finger and one node's
// JSON, as chartview_view_accessible_at and chartview_view_accessible_node give them, beside
// the summary, which passes over every bar for the value range.

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/accessible_screen.h"
#include "fonts/font_set.h"

namespace chartview {
namespace {

constexpr std::size_t kBars = 1'000'000;
// Wide enough that every bar keeps a positive width: (4e6 - 2e6 - 100) / 1e6.
constexpr double kWidth = 4'000'000, kHeight = 600;

std::shared_ptr<const BarList> millionBars() {
  std::vector<Bar> bars(kBars);
  for (std::size_t i = 0; i < kBars; ++i) {
    bars[i].y = static_cast<double>(1 + i % 100);
    bars[i].xLabel = Scalar::ofNumber(static_cast<double>(i + 1));
    bars[i].color1 = {0, 0, 255};
    bars[i].hasColor1 = true;
  }
  return std::make_shared<const BarList>(std::make_shared<const std::string>(), std::string(),
                                         std::move(bars));
}

Environment wideScreen() {
  Environment env;
  env.contentWidth = env.viewableContentWidth = kWidth;
  env.contentHeight = env.viewableContentHeight = kHeight;
  return env;
}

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
