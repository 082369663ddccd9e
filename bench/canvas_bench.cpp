// A million-bar sleep chart's frame through the C interface, 1080 x 1920: drawn as calls on a
// host's canvas that only counts them, against rendered into pixels; and a usual and a percent
// chart's, whose column lines reach the canvas merged per device column.

#include <benchmark/benchmark.h>
#include <chartview/chartview.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/sleep_event.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

struct CView {
  chartview_view* view = nullptr;
  explicit CView(int bars) : CView(chartview::sleepStagesEvent(bars)) {}
  explicit CView(const std::string& event) {
    chartview_view_create(kWidth, kHeight, CHARTVIEW_ENVIRONMENT_DEVICE, 160, 1417794600, &view);
    chartview_view_start(view);
    chartview_view_send_event(view, "barChartSetData", event.c_str());
    chartview_view_advance(view, 300);
  }
  ~CView() { chartview_view_destroy(view); }
  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;
};

chartview_canvas countingCanvas() {
  chartview_canvas c{};
  c.save = [](void* u) { ++*static_cast<long*>(u); };
  c.restore = [](void* u) { ++*static_cast<long*>(u); };
  c.clip_rect = [](void* u, double, double, double, double) { ++*static_cast<long*>(u); };
  c.fill_rect = [](void* u, double, double, double, double, const float*) {
    ++*static_cast<long*>(u);
  };
  c.fill_rect_gradient = [](void* u, double, double, double, double, const float*, const float*) {
    ++*static_cast<long*>(u);
  };
  c.stroke_line = [](void* u, double, double, double, double, double, const float*) {
    ++*static_cast<long*>(u);
  };
  c.stroke_polyline = [](void* u, const double*, size_t, double, const float*) {
    ++*static_cast<long*>(u);
  };
  c.draw_text = [](void* u, const char*, size_t, double, double, double, double, double, int,
                   const float*) { ++*static_cast<long*>(u); };
  c.draw_image = [](void* u, const unsigned char*, int, int, size_t, double, double, double,
                    double) { ++*static_cast<long*>(u); };
  return c;
}

void drawOnCountingCanvas(benchmark::State& state, const CView& v) {
  const chartview_canvas canvas = countingCanvas();
  long calls = 0;
  for (auto _ : state) {
    calls = 0;
    chartview_view_draw(v.view, kWidth, kHeight, &canvas, &calls);
    benchmark::DoNotOptimize(calls);
  }
  state.counters["calls"] = static_cast<double>(calls);
}

void BM_DrawSleepChartOnCountingCanvas(benchmark::State& state) {
  drawOnCountingCanvas(state, CView(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DrawSleepChartOnCountingCanvas)->Arg(144)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A frame drawn whole each time, as a draw is: the view's kept layer is let go by a buffer of
// another size in between.
void renderWholeFrames(benchmark::State& state, const CView& v, int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (auto _ : state) {
    chartview_view_render(v.view, pixels.data(), width, height, static_cast<std::size_t>(width) * 4,
                          CHARTVIEW_PIXEL_BGRA8888);
    benchmark::DoNotOptimize(pixels.data());
    state.PauseTiming();
    chartview_view_render(v.view, pixels.data(), 1, 1, 4, CHARTVIEW_PIXEL_BGRA8888);
    state.ResumeTiming();
  }
}

void BM_RenderSleepChartThroughCInterface(benchmark::State& state) {
  renderWholeFrames(state, CView(static_cast<int>(state.range(0))), kWidth, kHeight);
}
BENCHMARK(BM_RenderSleepChartThroughCInterface)
    ->Arg(144)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// Argument 0 a usual chart, 1 a percent one.
void BM_DrawColumnChartOnCountingCanvas(benchmark::State& state) {
  const char* type = state.range(0) ? "percent" : "usual";
  drawOnCountingCanvas(state,
                       CView(chartview::numberedBarsEvent(type, static_cast<int>(state.range(1)))));
}
BENCHMARK(BM_DrawColumnChartOnCountingCanvas)
    ->ArgsProduct({{0, 1}, {144, 1000000}})
    ->Unit(benchmark::kMillisecond);

// A usual chart rendered letterboxed into 700 x 900, where its column lines are thinner than
// a pixel and are stroked one by one.
void BM_RenderUsualChartLetterboxed(benchmark::State& state) {
  renderWholeFrames(state,
                    CView(chartview::numberedBarsEvent("usual", static_cast<int>(state.range(0)))),
                    700, 900);
}
BENCHMARK(BM_RenderUsualChartLetterboxed)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
