// The line graph at scale on a phone-sized screen (1080 x 1920): a zoom step with the frame
// it needs, a finger's "moved" drag with its frame, and points appended one at a time.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "bench/frame_image.h"
#include "bench/screen.h"
#include "fonts/font_set.h"
#include "linegraph/line_graph.h"
#include "platform/platform.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/renderer.h"

namespace chartview {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;

// Point i at x = 10 i, on a slow wave: every label differs from every other.
std::array<double, 2> pointAt(std::size_t i) {
  return {10.0 * static_cast<double>(i), 300 * std::sin(static_cast<double>(i) / 40)};
}

std::vector<double> wavePoints(std::size_t count) {
  std::vector<double> points;
  points.reserve(2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [x, y] = pointAt(i);
    points.push_back(x);
    points.push_back(y);
  }
  return points;
}

// A graph of `count` points on the stage, and a screen-sized image to draw it into.
struct GraphScreen {
  explicit GraphScreen(std::vector<double> points)
      : platform(bench::screenOf(kWidth, kHeight), fonts), graph(platform), renderer(fonts) {
    LineParams params;
    params.points = std::move(points);
    platform.stage.insert(graph.build(&params));
  }
  void frame() { image.draw(renderer, platform.stage); }
  FontSet fonts;
  Platform platform;
  LineGraph graph;
  CairoRenderer renderer;
  bench::FrameImage image;
};

// zoomIn and zoomOut in turn, each followed by its frame.
void BM_LineGraphZoomFrame(benchmark::State& state) {
  GraphScreen screen(wavePoints(static_cast<std::size_t>(state.range(0))));
  screen.frame();
  bool in = true;
  for (auto _ : state) {
    in ? screen.graph.zoomIn() : screen.graph.zoomOut();
    in = !in;
    screen.frame();
  }
  state.counters["points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LineGraphZoomFrame)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond);

// A finger dragging the graph left and right over the middle of the screen.
void BM_LineGraphDragFrame(benchmark::State& state) {
  GraphScreen screen(wavePoints(static_cast<std::size_t>(state.range(0))));
  Platform& platform = screen.platform;
  const Point start{700, 900};
  platform.touch(TouchPhase::Began, start);
  screen.frame();
  double offset = 0, step = -7;
  for (auto _ : state) {
    offset += step;
    if (offset < -500 || offset > 0) step = -step;
    platform.touch(TouchPhase::Moved, {start.x + offset, start.y + offset / 10});
    screen.frame();
  }
  platform.touch(TouchPhase::Ended, start);
  state.counters["points"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LineGraphDragFrame)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// `count` points appended one at a time onto the graph of six points a build makes.
void BM_LineGraphAppends(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = std::make_unique<GraphScreen>(LineSettings{}.points);
    state.ResumeTiming();
    for (std::size_t i = 0; i < count; ++i) {
      const auto point = pointAt(i + 200);
      screen->graph.appendData(point);
    }
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
  state.counters["points"] = static_cast<double>(count);
}
BENCHMARK(BM_LineGraphAppends)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace chartview
