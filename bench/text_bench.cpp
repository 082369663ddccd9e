// What shaping costs a chart's labels: a label shaped anew, one the font set kept, and a
// view's first build, which shapes every label it shows.

#include <benchmark/benchmark.h>

#include <string>

#include "app/app.h"
#include "bench/screen.h"
#include "bench/sleep_event.h"

namespace chartview {
namespace {

void BM_MeasureKeptLabel(benchmark::State& state) {
  const FontSet fonts;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fonts.measure("10:40pm", FontKind::Bold, 35));
  }
}
BENCHMARK(BM_MeasureKeptLabel);

// Distinct number texts, more of them than the font set keeps: each is shaped.
void BM_MeasureNewLabel(benchmark::State& state) {
  const FontSet fonts;
  std::vector<std::string> texts;
  for (int i = 0; i < 100000; ++i) texts.push_back(std::to_string(100000 + i * 7));
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fonts.measure(texts[next], FontKind::Regular, 35));
    next = (next + 1) % texts.size();
  }
}
BENCHMARK(BM_MeasureNewLabel);

// A new view, started, and the 144-bar sleep chart built in it.
void BM_FirstBuildOfSleepChart(benchmark::State& state) {
  const auto payload = makePayload(oneColourSleepEvent(144));
  const Environment env = bench::screenOf(640, 960);
  for (auto _ : state) {
    App app(env);
    app.start();
    app.platform().events.dispatch({kBarChartSetData, payload});
    app.platform().timers.advanceTo(200);
    benchmark::DoNotOptimize(app.platform().stage.size());
  }
}
BENCHMARK(BM_FirstBuildOfSleepChart)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chartview
