// Frames on a phone-sized screen (1080 x 1920): a full frame of a million-bar sleep chart, a
// full frame of the 144-bar sleep chart beside the same rectangles drawn straight with
// Cairo, and a finger's "moved" event turned into a frame composed from the kept chart layer,
// on a usual chart of seven bars and on one of a million.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "app/chart_layer.h"
#include "bench/screen.h"
#include "bench/sleep_event.h"
#include "render/cairo/cairo_handles.h"
#include "render/cairo/layered_frame.h"
#include "render/cairo/renderer.h"

namespace chartview {
namespace {

constexpr int kWidth = 1080, kHeight = 1920;

Environment phone() {
  return bench::screenOf(kWidth, kHeight, 1417794600);
}

std::string usualEvent(int bars) {
  std::string json = R"({"otherKey":{"bars":[)";
  for (int i = 0; i < bars; ++i) {
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(i + 1) + R"(,"y":)" + std::to_string(1 + i % 13) +
            R"(,"color1":[40,90,250]})";
  }
  return json + "]}}";
}

// An app showing the chart of one event, and a screen-sized image to draw it into.
struct Screen {
  explicit Screen(const std::string& event) : app(phone()), renderer(app.fonts()) {
    app.start();
    app.platform().events.dispatch({kBarChartSetData, makePayload(event)});
    app.platform().timers.advanceTo(200);
  }
  App app;
  CairoRenderer renderer;
  SurfaceHandle image{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight)};
  ContextHandle cr{cairo_create(image.get())};
};

void BM_PhoneFrameOfSleepChart(benchmark::State& state) {
  Screen screen(sleepStagesEvent(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    screen.renderer.draw(screen.cr.get(), screen.app.platform().stage, 300);
    cairo_surface_flush(screen.image.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(screen.image.get()));
  }
  state.counters["bars"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PhoneFrameOfSleepChart)
    ->Arg(144)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

// The yardstick for the frame above: white, then each bar's rectangle filled in its colour,
// straight with Cairo, from the boxes the chart's build laid out.
void BM_SameRectanglesStraightWithCairo(benchmark::State& state) {
  Screen screen(sleepStagesEvent(144));
  struct Filled {
    Box box;
    Color colour;
  };
  std::vector<Filled> rects;
  const RectStrip& bars = screen.app.barChart().bars();
  for (std::size_t i = 0; i < bars.size(); ++i) {
    rects.push_back({contentBounds(bars, i), bars.at(i).fill.top});
  }
  cairo_t* cr = screen.cr.get();
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Filled& r : rects) {
      cairo_set_source_rgba(cr, r.colour.r, r.colour.g, r.colour.b, r.colour.a);
      cairo_rectangle(cr, r.box.xMin, r.box.yMin, r.box.width(), r.box.height());
      cairo_fill(cr);
    }
    cairo_surface_flush(screen.image.get());
    benchmark::DoNotOptimize(cairo_image_surface_get_data(screen.image.get()));
  }
  state.counters["bars"] = static_cast<double>(rects.size());
}
BENCHMARK(BM_SameRectanglesStraightWithCairo)->Unit(benchmark::kMillisecond);

// A finger sliding over a usual chart: each "moved" event, then the frame it needs, composed
// from the kept chart layer and the pointer line.
void BM_TouchMovedToComposedFrame(benchmark::State& state) {
  Screen screen(usualEvent(static_cast<int>(state.range(0))));
  ChartLayer layer(screen.app);
  LayeredFrame frame(screen.renderer);
  const Group& stage = screen.app.platform().stage;
  screen.app.platform().touch(TouchPhase::Began, {300, 1000});
  frame.draw(screen.cr.get(), stage, 300, layer.revision(), layer.childCount());
  double x = 60;
  std::size_t reused = 0, frames = 0;
  for (auto _ : state) {
    x = x > kWidth - 60 ? 60 : x + 3.7;
    screen.app.platform().touch(TouchPhase::Moved, {x, 1000});
    frame.draw(screen.cr.get(), stage, 300, layer.revision(), layer.childCount());
    cairo_surface_flush(screen.image.get());
    reused += frame.reusedLayer();
    ++frames;
  }
  screen.app.platform().touch(TouchPhase::Ended, {x, 1000});
  state.counters["bars"] = static_cast<double>(state.range(0));
  state.counters["layer_reused"] = static_cast<double>(reused) / static_cast<double>(frames);
}
BENCHMARK(BM_TouchMovedToComposedFrame)->Arg(7)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chartview
