// A thousand bars streamed onto a chart of a hundred thousand, one appendData at a time.

#include <benchmark/benchmark.h>

#include <string>

#include "app/app.h"
#include "bench/screen.h"

namespace chartview {
namespace {

constexpr const char* kTypes[] = {"usual", "sleep", "percent"};

std::string colouredEvent(const char* type, int bars) {
  std::string json = std::string(R"({"otherKey":{"chartType":")") + type + R"(","bars":[)";
  for (int i = 0; i < bars; ++i) {
    if (i) json += ',';
    json += R"({"xLabel":)" + std::to_string(i + 1) + R"(,"y":)" +
            std::to_string(1 + (i * 37) % 500) + R"(,"color1":[)" + std::to_string(i % 3 * 80) +
            ",100,200]}";
  }
  return json + "]}}";
}

// Each iteration builds a chart of `bars` bars of the type, untimed, then times `appends`
// appendData calls of the values `valueOf(k)` gives.
template <class ValueOf>
void appendOntoChart(benchmark::State& state, const char* type, int bars, int appends,
                     ValueOf&& valueOf) {
  const auto payload = makePayload(colouredEvent(type, bars));
  App app(bench::screenOf(1080, 1920));
  app.start();
  for (auto _ : state) {
    state.PauseTiming();
    app.platform().events.dispatch({kBarChartSetData, payload});
    app.platform().timers.advanceTo(app.platform().timers.now() + 200);
    state.ResumeTiming();
    for (int k = 0; k < appends; ++k) app.barChart().appendData(valueOf(k));
  }
  if (app.barChart().state().bars->size() != static_cast<std::size_t>(bars + appends)) {
    state.SkipWithError("the appends were not taken");
  }
  state.counters["s_per_append"] = benchmark::Counter(
      appends, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double underTheTop(int k) {
  return 1.0 + (k * 13) % 480;
}

// range(0): the chart type; range(1): 1 when every bar appended is a new highest value, which
// changes the scale and so builds the chart whole each time (fifty of those, not a thousand).
void BM_AppendOntoBarChart(benchmark::State& state) {
  const char* type = kTypes[state.range(0)];
  const bool rising = state.range(1) != 0;
  if (rising) {
    appendOntoChart(state, type, 100'000, 50, [](int k) { return 1000.0 + k; });
  } else {
    appendOntoChart(state, type, 100'000, 1000, underTheTop);
  }
  state.SetLabel(std::string(type) + (rising ? ", each a new top" : ", under the top"));
}
BENCHMARK(BM_AppendOntoBarChart)
    ->ArgsProduct({{0, 1, 2}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_AppendOntoBarChart)->Args({0, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

// What one append under the top costs as the chart grows: range(0) the chart type, range(1)
// the bars before the appends. The bars move as a row whatever their count; what is left in
// proportion to the chart is the column axis (a line and a label for every fourth bar, each
// an object of its own that moves) or the sleep chart's time labels (every 36th bar).
void BM_AppendCostByChartSize(benchmark::State& state) {
  const char* type = kTypes[state.range(0)];
  appendOntoChart(state, type, static_cast<int>(state.range(1)), 200, underTheTop);
  state.SetLabel(type);
}
BENCHMARK(BM_AppendCostByChartSize)
    ->ArgsProduct({{0, 1}, {1'000, 10'000, 100'000, 1'000'000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace chartview
